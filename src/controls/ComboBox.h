// SPDX-License-Identifier: MIT
#pragma once
// The list-only drop-down: entries, the selected index (0-based, -1 when none) and whether
// it is enabled. A change of the selection is announced the same way whether code or the
// user made it; setting the index it already has announces nothing.
#include <string>
#include <vector>

#include "controls/Control.h"
#include "controls/Observers.h"

namespace controls {

class ComboBoxObserver {
  public:
    virtual ~ComboBoxObserver() = default;
    virtual void OnEntriesChanged() {}
    virtual void OnSelectionChanged() {}
    virtual void OnEnabledChanged() {}
};

class ComboBox : public Control {
  public:
    int ListCount() const { return static_cast<int>(entries_.size()); }
    // 0 to ListCount - 1; raises error 9 otherwise.
    const std::string &List(int index) const;
    void AddItem(const std::string &entry);
    // Removes every entry; the selection becomes -1 (announced when it was not).
    void Clear();

    int ListIndex() const { return listIndex_; }
    // -1 to ListCount - 1; raises error 9 otherwise.
    void SetListIndex(int index);
    // The selected entry, "" when none.
    std::string Text() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    void AddObserver(ComboBoxObserver *observer) { observers_.Add(observer); }
    void RemoveObserver(ComboBoxObserver *observer) { observers_.Remove(observer); }

  private:
    std::vector<std::string> entries_;
    int listIndex_ = -1;
    bool enabled_ = true;
    Observers<ComboBoxObserver> observers_;
};

} // namespace controls
