// SPDX-License-Identifier: MIT
#pragma once
// The status bar with the form's panels: each panel one part of the control, in order, as
// wide as its text or as its fixed width; an empty panel takes no room.
#include <vector>

#include "form/frmMain.h"
#include "win32gui/PixelScale.h"
#include "win32gui/Win32Gui.h"

class StatusPanels : private controls::StatusBarObserver {
  public:
    StatusPanels(frmMain &form, HWND parent, int id, const PixelScale &scale);
    ~StatusPanels() override;
    StatusPanels(const StatusPanels &) = delete;
    StatusPanels &operator=(const StatusPanels &) = delete;

    HWND Handle() const { return bar_; }
    // Its height as the control chose it for its font, in pixels.
    int Height() const;
    // After the parent's size changed.
    void Resize();

  private:
    void OnPanelChanged(int panel) override;
    int TextWidth(const std::wstring &text) const;
    void ApplyParts();

    frmMain &form_;
    const PixelScale &scale_;
    HWND bar_ = nullptr;
    std::vector<int> edges_; // the parts' right edges last given to the control
};
