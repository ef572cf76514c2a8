// SPDX-License-Identifier: MIT
#include "standin/FolderVisit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "standin/ServerPaths.h"

namespace cad {

FolderVisit::FolderVisit(std::string folder, Clock::time_point started)
    : folder_(std::move(folder)),
      descriptor_(::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      canonical_(CanonicalPathOf(descriptor_, folder_)), started_(started) {}

FolderVisit::~FolderVisit() {
    CloseFolder();
}

void FolderVisit::CloseFolder() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
    descriptor_ = -1;
}

bool FolderVisit::IsLink(const std::string &name) const {
    struct stat st {};
    const int found = descriptor_ >= 0
                          ? ::fstatat(descriptor_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW)
                          : ::lstat((folder_ + '/' + name).c_str(), &st);
    return found == 0 && S_ISLNK(st.st_mode);
}

bool FolderVisit::Admit(const std::string &name, Clock::time_point now) {
    if (now - started_ >= MaxAge)
        return false;
    return opened_.insert(name).second;
}

std::optional<Reservation> FolderVisit::ReservationOf(ReservationStore &store,
                                                      const std::string &canonicalPath,
                                                      Clock::time_point now) {
    const std::optional<std::uint32_t> change = store.ChangeCounter();
    if (read_ && change && change != readAtChange_)
        FollowOwnCommit(store, *change);
    const bool current = read_ && change && change == readAtChange_ && now - readAt_ < MaxAge;
    if (!current) {
        std::unordered_map<std::string, Reservation> reservations;
        for (Reservation &reservation : store.InFolder(canonical_)) {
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
    if (!own || own->Before != readAtChange_ || own->After != change)
        return;
    const std::string prefix = canonical_.ends_with('/') ? canonical_ : canonical_ + '/';
    for (const auto &[path, reservation] : own->Changes) {
        if (!path.starts_with(prefix) || path.find('/', prefix.size()) != std::string::npos)
            continue;
        if (reservation)
            reservations_.insert_or_assign(path, *reservation);
        else
            reservations_.erase(path);
    }
    readAtChange_ = change;
}

} // namespace cad
