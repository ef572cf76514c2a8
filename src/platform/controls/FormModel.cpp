/*
 * Stores a new caption before notifying the observers, even when the text is unchanged.
 */
#include "platform/controls/FormModel.h"

namespace platform::controls {

void FormModel::SetCaption(const std::string &caption) {
    caption_ = caption;
    observers_.Notify([](FormObserver &o) { o.OnCaptionChanged(); });
}

} // namespace platform::controls
