// SPDX-License-Identifier: MIT
#pragma once
// The ordered collection of the list's records, positions from 1. Records are shared by
// reference; the same record may be held twice. Both lookups are indexed (O(log n)) and the
// records tell the collection when their FileName or FilePath changes, so a name set
// through Item is found at once.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "documents/PositionTree.h"
#include "documents/clsFile.h"

class clsFiles {
  public:
    clsFiles() = default;
    ~clsFiles();
    clsFiles(const clsFiles &) = delete;
    clsFiles &operator=(const clsFiles &) = delete;

    std::int32_t Count() const { return positions_.Live(); }
    void Add(std::shared_ptr<clsFile> record);
    // Position of the first record whose FileName is name (exact), -1 when none.
    std::int32_t Search(const std::string &name) const;
    // Position of the first record with this FilePath and FileName, -1 when none.
    std::int32_t SearchFolderAndName(const std::string &folder, const std::string &name) const;
    // Item and Remove fail with error 9 outside 1 to Count and then change nothing.
    std::shared_ptr<clsFile> Item(std::int32_t index) const;
    void Remove(std::int32_t index);
    void Clear();

  private:
    friend class clsFile;
    using Slot = std::uint32_t;
    using Slots = std::set<Slot>; // ordered: the first is the first in position
    using FolderAndName = std::pair<std::string, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const;
        std::size_t operator()(const std::pair<std::string_view, std::string_view> &key) const;
        std::size_t operator()(const FolderAndName &key) const;
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A &a, const B &b) const { return a == b; }
        bool operator()(const FolderAndName &a,
                        const std::pair<std::string_view, std::string_view> &b) const;
        bool operator()(const std::pair<std::string_view, std::string_view> &a,
                        const FolderAndName &b) const;
    };

    void KeysChanged(clsFile &record, const std::string &oldFolder, const std::string &oldName);
    void Index(Slot slot, const std::string &folder, const std::string &name);
    void Unindex(Slot slot, const std::string &folder, const std::string &name);
    Slot SlotAt(std::int32_t index) const;
    Slot Append(std::shared_ptr<clsFile> record);
    void Unregister(clsFile &record);
    void CompactWhenSparse();

    std::vector<std::shared_ptr<clsFile>> records_; // by slot; empty where removed
    PositionTree positions_;
    std::unordered_map<std::string, Slots, KeyHash, KeyEqual> byName_;
    std::unordered_map<FolderAndName, Slots, KeyHash, KeyEqual> byFolderAndName_;
    std::unordered_map<clsFile *, std::vector<Slot>> slotsOf_;
};
