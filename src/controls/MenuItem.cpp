// SPDX-License-Identifier: MIT
#include "controls/MenuItem.h"

namespace controls {

// The setters store their value before calling this, so an observer reads the new state from the
// item; setting an unchanged value is announced too.
void MenuItem::Changed() {
    observers_.Notify([this](MenuItemObserver &o) { o.OnMenuItemChanged(*this); });
}

void MenuItem::SetCaption(const std::string &caption) {
    caption_ = caption;
    Changed();
}

void MenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
}

void MenuItem::SetChecked(bool checked) {
    checked_ = checked;
    Changed();
}

void MenuItem::SetVisible(bool visible) {
    visible_ = visible;
    Changed();
}

} // namespace controls
