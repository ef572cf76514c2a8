// SPDX-License-Identifier: MIT
#include "controls/StatusBar.h"

#include "platform/Error.h"

namespace controls {

// Keeps panels numbered from 1 over a vector numbered from 0. Each setter changes its panel
// through At and then tells the observers the panel's number, so an observer that reads the panel
// back finds the new value. An index out of range raises before anything is changed or announced.
StatusBar::StatusBar(int panelCount) : panels_(static_cast<std::size_t>(panelCount)) {}

const Panel &StatusBar::Panels(int index) const {
    if (index < 1 || index > PanelCount()) {
        platform::Raise(platform::ErrIndexOutOfRange);
    }
    return panels_[static_cast<std::size_t>(index - 1)];
}

Panel &StatusBar::At(int index) {
    return const_cast<Panel &>(Panels(index));
}

void StatusBar::Changed(int index) {
    observers_.Notify([index](StatusBarObserver &o) { o.OnPanelChanged(index); });
}

void StatusBar::SetText(int index, const std::string &text) {
    At(index).Text = text;
    Changed(index);
}

void StatusBar::SetAutoSize(int index, PanelAutoSize autoSize) {
    At(index).AutoSize = autoSize;
    Changed(index);
}

void StatusBar::SetWidth(int index, int twips) {
    At(index).Width = twips;
    Changed(index);
}

} // namespace controls
