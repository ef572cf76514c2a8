// SPDX-License-Identifier: MIT
#include "documents/clsFiles.h"

#include <algorithm>
#include <functional>

#include "platform/Error.h"

namespace {
using KeyView = std::pair<std::string_view, std::string_view>;

// Below this many vacated slots compaction is not worth its pass.
constexpr std::uint32_t MinVacatedToCompact = 1024;

// The key must be present, as found is not checked. Dropping a set once it is empty lets the
// searches take begin() of an entry they find.
template <class Map, class Key> void EraseSlot(Map &map, const Key &key, std::uint32_t slot) {
    auto found = map.find(key);
    found->second.erase(slot);
    if (found->second.empty())
        map.erase(found);
}
} // namespace

std::size_t clsFiles::KeyHash::operator()(std::string_view text) const {
    return std::hash<std::string_view>{}(text);
}

std::size_t clsFiles::KeyHash::operator()(const KeyView &key) const {
    const std::size_t folder = std::hash<std::string_view>{}(key.first);
    // The shifts and the constant make the order of the two parts count; a plain xor would give
    // the same hash for folder and name swapped, and 0 whenever they are equal.
    return folder ^ (std::hash<std::string_view>{}(key.second) + 0x9e3779b97f4a7c15ULL +
                     (folder << 6) + (folder >> 2));
}

// Goes through the view form, so that a stored key and a view of the same texts hash alike;
// lookups that build no strings depend on it.
std::size_t clsFiles::KeyHash::operator()(const FolderAndName &key) const {
    return (*this)(KeyView(key.first, key.second));
}

bool clsFiles::KeyEqual::operator()(const FolderAndName &a, const KeyView &b) const {
    return a.first == b.first && a.second == b.second;
}

bool clsFiles::KeyEqual::operator()(const KeyView &a, const FolderAndName &b) const {
    return (*this)(b, a);
}

// Records are shared and may outlive the collection, so they must drop their pointer to it first.
clsFiles::~clsFiles() {
    Clear();
}

void clsFiles::Add(std::shared_ptr<clsFile> record) {
    // Asked before Append, which enters the record in slotsOf_. A record added twice has two slots
    // but lists this collection once in holders_, so a changed name is reported once.
    const bool known = slotsOf_.contains(record.get());
    clsFile &target = *record;
    Append(std::move(record));
    if (!known)
        target.holders_.push_back(this);
}

// The slot number must equal the record's index in records_, so both grow by one here. holders_ is
// left to Add, because CompactWhenSparse appends records that are already registered.
clsFiles::Slot clsFiles::Append(std::shared_ptr<clsFile> record) {
    const Slot slot = positions_.Append();
    Index(slot, record->FilePath(), record->FileName());
    slotsOf_[record.get()].push_back(slot);
    records_.push_back(std::move(record));
    return slot;
}

std::int32_t clsFiles::Search(const std::string &name) const {
    const auto found = byName_.find(std::string_view(name));
    // The index stores slots, not positions, so a removal elsewhere needs no change to it; the
    // position is worked out at the time of the call.
    return found == byName_.end() ? -1 : positions_.PositionOf(*found->second.begin());
}

std::int32_t clsFiles::SearchFolderAndName(const std::string &folder,
                                           const std::string &name) const {
    const auto found = byFolderAndName_.find(KeyView(folder, name));
    return found == byFolderAndName_.end() ? -1 : positions_.PositionOf(*found->second.begin());
}

std::shared_ptr<clsFile> clsFiles::Item(std::int32_t index) const {
    return records_[SlotAt(index)];
}

void clsFiles::Remove(std::int32_t index) {
    const Slot slot = SlotAt(index);
    // The move leaves a null pointer in records_, by which CompactWhenSparse knows a vacated slot,
    // and the local pointer keeps the record alive through the steps below.
    std::shared_ptr<clsFile> record = std::move(records_[slot]);
    Unindex(slot, record->FilePath(), record->FileName());
    positions_.Vacate(slot);
    auto &slots = slotsOf_[record.get()];
    slots.erase(std::find(slots.begin(), slots.end(), slot));
    // The record may still occupy another slot here; it is unregistered only with its last one.
    if (slots.empty()) {
        slotsOf_.erase(record.get());
        Unregister(*record);
    }
    CompactWhenSparse();
}

void clsFiles::Clear() {
    // Comes before the clearing, because slotsOf_ holds plain pointers and records_ may be the
    // last owner of the records.
    for (auto &[record, slots] : slotsOf_)
        Unregister(*record);
    slotsOf_.clear();
    byName_.clear();
    byFolderAndName_.clear();
    positions_.Clear();
    records_.clear();
}

void clsFiles::KeysChanged(clsFile &record, const std::string &oldFolder,
                           const std::string &oldName) {
    // The record already has its new texts, so the old ones are needed to find its entries. Index
    // and Unindex leave slotsOf_ alone, which keeps this loop valid.
    for (Slot slot : slotsOf_.at(&record)) {
        Unindex(slot, oldFolder, oldName);
        Index(slot, record.FilePath(), record.FileName());
    }
}

void clsFiles::Index(Slot slot, const std::string &folder, const std::string &name) {
    byName_[name].insert(slot);
    byFolderAndName_[FolderAndName(folder, name)].insert(slot);
}

void clsFiles::Unindex(Slot slot, const std::string &folder, const std::string &name) {
    EraseSlot(byName_, std::string_view(name), slot);
    EraseSlot(byFolderAndName_, KeyView(folder, name), slot);
}

clsFiles::Slot clsFiles::SlotAt(std::int32_t index) const {
    // The tree does not check the position itself, so 0 and Count() + 1 must be stopped here.
    if (index < 1 || index > Count())
        platform::Raise(platform::ErrIndexOutOfRange);
    return positions_.SlotAt(index);
}

void clsFiles::Unregister(clsFile &record) {
    auto &holders = record.holders_;
    // This collection must be in holders, since erasing at end() is undefined; Add and Remove keep
    // that in step with slotsOf_.
    holders.erase(std::find(holders.begin(), holders.end(), this));
}

// Vacated slots cost a little memory and lookup depth; once they outnumber the live ones the
// live records are moved together again (amortised O(log n) per removal).
void clsFiles::CompactWhenSparse() {
    const std::uint32_t vacated = positions_.Slots() - static_cast<std::uint32_t>(Count());
    // With 3000 slots, 1600 vacated exceed both 1024 and the half, so the records are moved; 1400
    // do not. An empty collection goes on at any size, which resets its slots to none.
    if (Count() != 0 && (vacated < MinVacatedToCompact || vacated <= positions_.Slots() / 2))
        return;
    std::vector<std::shared_ptr<clsFile>> live;
    live.reserve(static_cast<std::size_t>(Count()));
    for (auto &record : records_)
        if (record)
            live.push_back(std::move(record));
    records_.clear();
    positions_.Clear();
    byName_.clear();
    byFolderAndName_.clear();
    slotsOf_.clear();
    records_.reserve(live.size());
    // Appending in the old order keeps each record's position, though its slot number may change.
    for (auto &record : live)
        Append(std::move(record));
}
