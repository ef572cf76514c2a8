// SPDX-License-Identifier: MIT
#pragma once
// One item of a menu: its control name, caption ("&" before the access key, "-" for a
// separator), shortcut as the user reads it ("Ctrl+S", "Del", or ""), and its states.
#include <string>
#include <utility>

#include "controls/Observers.h"

namespace controls {

class MenuItem;

class MenuItemObserver {
  public:
    virtual ~MenuItemObserver() = default;
    virtual void OnMenuItemChanged(const MenuItem &item) = 0;
};

class MenuItem {
  public:
    MenuItem(std::string name, std::string caption, std::string shortcut = {})
        : name_(std::move(name)), caption_(std::move(caption)), shortcut_(std::move(shortcut)) {}
    MenuItem(const MenuItem &) = delete;
    MenuItem &operator=(const MenuItem &) = delete;

    const std::string &Name() const { return name_; }
    const std::string &Caption() const { return caption_; }
    const std::string &Shortcut() const { return shortcut_; }
    bool IsSeparator() const { return caption_ == "-"; }

    bool Enabled() const { return enabled_; }
    bool Checked() const { return checked_; }
    bool Visible() const { return visible_; }
    void SetCaption(const std::string &caption);
    void SetEnabled(bool enabled);
    void SetChecked(bool checked);
    void SetVisible(bool visible);

    void AddObserver(MenuItemObserver *observer) { observers_.Add(observer); }
    void RemoveObserver(MenuItemObserver *observer) { observers_.Remove(observer); }

  private:
    void Changed();

    std::string name_;
    std::string caption_;
    std::string shortcut_;
    bool enabled_ = true;
    bool checked_ = false;
    bool visible_ = true;
    Observers<MenuItemObserver> observers_;
};

} // namespace controls
