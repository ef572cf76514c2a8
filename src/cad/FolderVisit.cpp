/*
 * Keeps one folder's admitted names and a copy of its reservations, so that look-ups share one
 * store read until the change counter differs or the copy reaches MaxAge.
 */
#include "cad/FolderVisit.h"

#include <utility>

namespace cad {

FolderVisit::FolderVisit(std::string folder, std::string canonical, Clock::time_point started)
    : folder_(std::move(folder)), canonical_(std::move(canonical)), started_(started) {}

bool FolderVisit::Admit(const std::string &name, Clock::time_point now) {
    // Age runs from the start of the visit; at exactly MaxAge even a new name is refused.
    if (now - started_ >= MaxAge)
        return false;
    return opened_.insert(name).second;
}

std::optional<Reservation> FolderVisit::ReservationOf(ReservationStore &store,
                                                      const std::string &canonicalPath,
                                                      Clock::time_point now) {
    const std::optional<std::uint32_t> change = store.ChangeCounter();
    // Without a counter value the copy is never current, and each look-up reads the store.
    const bool current = read_ && change && change == readAtChange_ && now - readAt_ < MaxAge;
    if (!current) {
        std::unordered_map<std::string, Reservation> reservations;
        for (Reservation &reservation : store.InFolder(canonical_)) {
            std::string key = reservation.Path;
            reservations.emplace(std::move(key), std::move(reservation));
        }
        reservations_ = std::move(reservations);
        read_ = true;
        // This counter was fetched before the read, so a change made meanwhile causes another read
        // next time.
        readAtChange_ = change;
        readAt_ = now;
    }
    auto found = reservations_.find(canonicalPath);
    if (found == reservations_.end())
        return std::nullopt;
    return found->second;
}

} // namespace cad
