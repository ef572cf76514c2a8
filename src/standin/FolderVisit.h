// SPDX-License-Identifier: MIT
#pragma once
// The folder work of the stand-in server, done once per folder instead of once per document:
// the folder's canonical path, and the reservations of its documents read in one query. A
// walk opens the documents of a folder one after the other; a visit of the folder lasts while
// it does. The next open starts a new visit, resolving and reading afresh, when it is in
// another folder, when it opens a document of the visit a second time (a new search, a run's
// next look) or when the visit is older than MaxAge. The reservations are read afresh, too,
// once the store's change counter shows a commit by anybody since they were read (a commit of
// the visit's own connection alone is followed in place), or they are older than MaxAge.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "standin/ReservationStore.h"
#include "standin/VisitedFolder.h"

namespace cad {

class FolderVisit {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds MaxAge{100};

    // folder as the document was reached (absolute); the folder is opened and resolved now,
    // and its documents are looked up in the folder opened then, whatever its path leads to
    // meanwhile.
    FolderVisit(std::string folder, Clock::time_point started);
    FolderVisit(const FolderVisit &) = delete;
    FolderVisit &operator=(const FolderVisit &) = delete;

    const std::string &Folder() const { return folder_.Folder(); }
    // With its links resolved.
    const std::string &Canonical() const { return folder_.Canonical(); }
    // Whether the document name of the folder is itself a link (false when it is not there).
    bool IsLink(const std::string &name) const { return folder_.IsLink(name); }
    std::string NameOnDisk(const std::string &name) const { return folder_.NameOnDisk(name); }
    // Closes the folder, once another visit is the current one: documents may keep a visit
    // long after (an assembly's references), and open folders are a scarce resource.
    void CloseFolder() { folder_.Close(); }

    // True when the document name may be opened in this visit (recording it); false when it
    // was opened in it already or the visit is too old: the open needs a new visit.
    bool Admit(const std::string &name, Clock::time_point now);

    // The reservation of the document canonicalPath (in this folder), from the folder's
    // reservations as last read from store.
    std::optional<Reservation>
    ReservationOf(ReservationStore &store, const std::string &canonicalPath, Clock::time_point now);

  private:
    // Takes in the store's own last commit when it is all that changed since the reading.
    void FollowOwnCommit(ReservationStore &store, std::uint32_t change);

    VisitedFolder folder_;
    Clock::time_point started_;
    std::unordered_set<std::string> opened_;

    bool read_ = false;
    std::optional<std::uint32_t> readAtChange_;
    Clock::time_point readAt_;
    std::unordered_map<std::string, Reservation> reservations_; // by canonical path
};

} // namespace cad
