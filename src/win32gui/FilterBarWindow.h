// SPDX-License-Identifier: MIT
#pragma once
// The filter bar above the list: the words, the reservation choice and the age in days. It
// shows and hides with the bar's model and hands every change of the criteria to the form.
#include <functional>

#include "form/frmMain.h"
#include "win32gui/PixelScale.h"
#include "win32gui/Win32Gui.h"

class FilterBarWindow : private FilterBarObserver {
  public:
    // visibleChanged: the window lays itself out again.
    FilterBarWindow(frmMain &form, HWND parent, int id, const PixelScale &scale,
                    std::function<void()> visibleChanged);
    ~FilterBarWindow() override;
    FilterBarWindow(const FilterBarWindow &) = delete;
    FilterBarWindow &operator=(const FilterBarWindow &) = delete;

    HWND Handle() const { return bar_; }
    HWND Words() const { return words_; }
    HWND Reservation() const { return reservation_; }
    HWND Days() const { return days_; }
    // Its controls' font; the height the bar needs for it, in pixels.
    int SetFont(HFONT font);

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Arrange();
    int TextWidth(HWND control) const;
    void CriteriaChanged();
    void OnVisibleChanged() override;

    frmMain &form_;
    const PixelScale &scale_;
    std::function<void()> visibleChanged_;
    HWND bar_ = nullptr;
    HWND wordsLabel_ = nullptr;
    HWND words_ = nullptr;
    HWND reservation_ = nullptr;
    HWND daysLabel_ = nullptr;
    HWND days_ = nullptr;
    HWND daysSpin_ = nullptr;
    HWND daysUnit_ = nullptr;
    HFONT font_ = nullptr;
    bool building_ = true; // the controls' first texts are no change of the criteria
};
