// SPDX-License-Identifier: MIT
#include "controls/ComboBox.h"

#include "platform/Error.h"

namespace controls {

// Holds the entries and the selected index, and notifies observers after the fields are set, so a
// handler reads the new state. AddItem appends, which leaves the selected index pointing at the
// same entry.
const std::string &ComboBox::List(int index) const {
    if (index < 0 || index >= ListCount()) {
        platform::Raise(platform::ErrIndexOutOfRange);
    }
    return entries_[static_cast<std::size_t>(index)];
}

void ComboBox::AddItem(const std::string &entry) {
    entries_.push_back(entry);
    observers_.Notify([](ComboBoxObserver &o) { o.OnEntriesChanged(); });
}

void ComboBox::Clear() {
    entries_.clear();
    // Read before the reset, which would hide the answer. The index is also reset before the first
    // notice, so no handler meets an index into the emptied list.
    const bool hadSelection = listIndex_ != -1;
    listIndex_ = -1;
    observers_.Notify([](ComboBoxObserver &o) { o.OnEntriesChanged(); });
    if (hadSelection) {
        observers_.Notify([](ComboBoxObserver &o) { o.OnSelectionChanged(); });
    }
}

void ComboBox::SetListIndex(int index) {
    if (index < -1 || index >= ListCount()) {
        platform::Raise(platform::ErrIndexOutOfRange);
    }
    if (index == listIndex_) {
        return;
    }
    listIndex_ = index;
    observers_.Notify([](ComboBoxObserver &o) { o.OnSelectionChanged(); });
}

std::string ComboBox::Text() const {
    return listIndex_ < 0 ? std::string() : List(listIndex_);
}

void ComboBox::SetEnabled(bool enabled) {
    enabled_ = enabled;
    // Unlike SetListIndex, this announces even when the value stays the same.
    observers_.Notify([](ComboBoxObserver &o) { o.OnEnabledChanged(); });
}

} // namespace controls
