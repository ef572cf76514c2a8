// SPDX-License-Identifier: MIT
#pragma once
// The folders still to be walked, first in first out, each handed back as it was queued.
// It also remembers every folder it has queued by identity (device and inode), so that a
// folder reached again through a link is not queued twice and a link cycle ends.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/FileSearch.h"

class FolderQueue {
  public:
    // Appends folder unless a folder of the same identity was queued since the last Clear;
    // true when it was appended. A folder without an identity (gone, no access) is appended:
    // its listing will say so.
    bool Push(const std::string &folder, const std::optional<platform::FolderIdentity> &identity);
    bool Empty() const { return folders_.empty(); }
    std::size_t Size() const { return folders_.size(); }
    // The head; the queue must not be empty.
    const std::string &Front() const { return folders_.front(); }
    void PopFront() { folders_.pop_front(); }
    // Empties the queue and forgets the folders queued so far.
    void Clear();

  private:
    struct IdentityHash {
        std::size_t operator()(const platform::FolderIdentity &identity) const;
    };

    std::deque<std::string> folders_;
    std::unordered_set<platform::FolderIdentity, IdentityHash> queued_;
};
