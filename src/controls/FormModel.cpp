// SPDX-License-Identifier: MIT
#include "controls/FormModel.h"

namespace controls {

// Stores the caption and relays requests to the observers; PopupMenu and RequestClose change
// nothing in the model and leave the work to the observers.
void FormModel::SetCaption(const std::string &caption) {
    caption_ = caption;
    observers_.Notify([](FormObserver &o) { o.OnCaptionChanged(); });
}

void FormModel::PopupMenu(const std::string &menuName) {
    observers_.Notify([&menuName](FormObserver &o) { o.OnPopupMenu(menuName); });
}

void FormModel::RequestClose() {
    observers_.Notify([](FormObserver &o) { o.OnCloseRequested(); });
}

} // namespace controls
