// SPDX-License-Identifier: MIT
#pragma once
// The native view of frmMain: a top-level window with the form's menus, the project
// drop-down, the document list and the status bar. It renders the form's control models and
// hands each window event to the form's entry; layout values come from the form, in twips.
#include <memory>
#include <optional>

#include "form/RememberedWindow.h"
#include "form/frmMain.h"
#include "win32gui/DocumentListView.h"
#include "win32gui/FilterBarWindow.h"
#include "win32gui/MenuCommands.h"
#include "win32gui/MessageLoop.h"
#include "win32gui/PixelScale.h"
#include "win32gui/StatusPanels.h"
#include "win32gui/Win32Gui.h"

class MainWindow : public MessageFilter,
                   private controls::FormObserver,
                   private controls::ComboBoxObserver {
  public:
    // Made hidden; Show shows it.
    explicit MainWindow(frmMain &form);
    ~MainWindow() override;
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // Before the window shows: its frame and column widths as the user left them where they
    // fit the screens, the first ones otherwise; its dialogs' folders as last used.
    void Restore(const RememberedWindow &remembered);
    void Show(int how);
    // What the next run restores: the window as it was when it closed, or as it is.
    RememberedWindow Remembered() const;

    bool PreTranslate(MSG &message) override;

    HWND Handle() const { return window_; }
    HWND ProjectBox() const { return combo_; }
    const DocumentListView &List() const { return *list_; }
    const StatusPanels &Status() const { return *status_; }
    const FilterBarWindow &FilterBar() const { return *filterBar_; }
    const MenuCommands &Commands() const { return *commands_; }

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(WPARAM wParam, LPARAM lParam);
    void Close();
    void DpiChanged(int dpi, const RECT &suggested);
    void ApplyFonts();
    void FormResized();
    void ApplyLayout();
    RememberedWindow Current() const;
    TwipsRect ToTwips(const RECT &pixels) const;
    RECT ToPixels(const TwipsRect &twips) const;

    void OnCaptionChanged() override;
    void OnPopupMenu(const std::string &menuName) override;
    void OnCloseRequested() override;
    void OnEntriesChanged() override;
    void OnSelectionChanged() override;
    void OnEnabledChanged() override;

    frmMain &form_;
    PixelScale scale_{USER_DEFAULT_SCREEN_DPI};
    HWND window_ = nullptr;
    HWND label_ = nullptr;
    HWND combo_ = nullptr;
    HFONT font_ = nullptr;
    HFONT boldFont_ = nullptr;
    std::unique_ptr<MenuCommands> commands_;
    std::unique_ptr<DocumentListView> list_;
    std::unique_ptr<FilterBarWindow> filterBar_;
    std::unique_ptr<StatusPanels> status_;
    // Taken while the window still exists: once closed, its place is no longer known.
    std::optional<RememberedWindow> closedAs_;
};
