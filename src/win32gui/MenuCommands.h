// SPDX-License-Identifier: MIT
#pragma once
// The form's command table as native menus: the menu bar, the list's pop-up menu and the
// accelerators of the shortcuts, one command id per item; each item's caption, enabled and
// checked states follow its model.
#include <map>
#include <vector>

#include "form/frmMain.h"
#include "win32gui/Win32Gui.h"

class MenuCommands : private controls::MenuItemObserver {
  public:
    explicit MenuCommands(frmMain &form);
    ~MenuCommands() override;
    MenuCommands(const MenuCommands &) = delete;
    MenuCommands &operator=(const MenuCommands &) = delete;

    // Gives the menu bar to the window, which destroys it with itself.
    void AttachTo(HWND window);
    HMENU Popup() const { return popup_; }
    HACCEL Accelerators() const { return accelerators_; }

    // The command id of an item, 0 for a menu or a separator.
    UINT CommandOf(const controls::MenuItem &item) const;
    // Runs the entry of a command id; false when the id is none of these menus'.
    bool Run(UINT command);

  private:
    struct Place {
        HMENU Menu = nullptr;
        UINT Position = 0;
        bool InBar = false; // an item of the bar itself, redrawn with the bar
    };
    struct Binding {
        controls::MenuItem *Item = nullptr;
        void (frmMain::*Click)() = nullptr;
    };

    void AddItems(HMENU menu, const MenuNode &node, bool inBar);
    void Bind(const MenuNode &node, HMENU menu, UINT position, bool inBar);
    void Apply(const controls::MenuItem &item);
    void OnMenuItemChanged(const controls::MenuItem &item) override;

    frmMain &form_;
    HWND window_ = nullptr;
    HMENU bar_ = nullptr;
    HMENU popup_ = nullptr;
    HACCEL accelerators_ = nullptr;
    std::vector<ACCEL> accels_;
    std::map<const controls::MenuItem *, Place> places_;
    std::vector<controls::MenuItem *> observed_;
    std::map<const controls::MenuItem *, UINT> commands_;
    std::map<UINT, Binding> bindings_;
    UINT nextCommand_;
};
