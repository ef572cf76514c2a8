// SPDX-License-Identifier: MIT
#include "standin/SettledFile.h"

#include <chrono>

namespace cad {

// Compares a file's status with the one taken before, to tell whether content read in between
// still holds. Each call of Unchanged replaces the held status.
std::int64_t SettledFile::RealTimeNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool SettledFile::Unchanged(const std::string &path) {
    // Read before the status, so a delay between the two can only make the file look less settled.
    const std::int64_t now = now_();
    std::optional<Status> status = StatusOf(path);
    const bool unchanged = status && status == taken_;
    taken_ = std::move(status);
    // A file changed at 10 s is settled only once the clock has passed 12 s.
    settled_ = taken_ && taken_->Changed + SettledNs < now;
    return unchanged;
}

void SettledFile::Forget() {
    taken_.reset();
    settled_ = false;
}

} // namespace cad
