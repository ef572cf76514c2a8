// SPDX-License-Identifier: MIT
#include "standin/FolderVisit.h"

#include <utility>

#include "standin/ServerPaths.h"

namespace cad {

// Tracks one pass over a folder: which documents it has opened, and a cached map of the folder's
// reservations. ReservationOf compares the store's change counter with the one noted at the last
// reading, and then uses the map as it stands, patches it with the store's own last commit, or
// reads the folder again.
FolderVisit::FolderVisit(std::string folder, Clock::time_point started)
    : folder_(std::move(folder)), started_(started) {}

bool FolderVisit::Admit(const std::string &name, Clock::time_point now) {
    if (now - started_ >= MaxAge)
        return false;
    return opened_.insert(name).second;
}

std::optional<Reservation> FolderVisit::ReservationOf(ReservationStore &store,
                                                      const std::string &canonicalPath,
                                                      Clock::time_point now) {
    // Taken before the rows are read: a commit landing in between leaves an older counter noted
    // here, so the next call reads again. Without a counter, every call reads.
    const std::optional<std::uint32_t> change = store.ChangeCounter();
    if (read_ && change && change != readAtChange_)
        FollowOwnCommit(store, *change);
    const bool current = read_ && change && change == readAtChange_ && now - readAt_ < MaxAge;
    if (!current) {
        std::unordered_map<std::string, Reservation> reservations;
        for (Reservation &reservation : store.InFolder(Canonical())) {
            std::string key = reservation.Path;
            reservations.emplace(std::move(key), std::move(reservation));
        }
        reservations_ = std::move(reservations);
        read_ = true;
        readAtChange_ = change;
        readAt_ = now;
    }
    auto found = reservations_.find(canonicalPath);
    if (found == reservations_.end())
        return std::nullopt;
    return found->second;
}

void FolderVisit::FollowOwnCommit(ReservationStore &store, std::uint32_t change) {
    const std::optional<ReservationStore::OwnCommit> &own = store.LastOwnCommit();
    // The commit must span exactly from the noted counter to the present one; otherwise somebody
    // else's changes lie between and the map must be read again.
    if (!own || own->Before != readAtChange_ || own->After != change)
        return;
    const char separator = PathSeparator();
    const std::string &canonical = Canonical();
    const std::string prefix = canonical.ends_with(separator) ? canonical : canonical + separator;
    for (const auto &[path, reservation] : own->Changes) {
        // The same rule as InFolder: for "/a/", "/a/x" is taken and "/a/b/x" is not.
        if (!path.starts_with(prefix) || path.find(separator, prefix.size()) != std::string::npos)
            continue;
        if (reservation)
            reservations_.insert_or_assign(path, *reservation);
        else
            reservations_.erase(path);
    }
    // readAt_ stays as it was, so patching does not prolong the map's life beyond MaxAge.
    readAtChange_ = change;
}

} // namespace cad
