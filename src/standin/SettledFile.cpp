// SPDX-License-Identifier: MIT
#include "standin/SettledFile.h"

#include <sys/stat.h>

#include <ctime>

namespace cad {

namespace {
long long Ns(const timespec &time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}
} // namespace

std::int64_t SettledFile::RealTimeNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

bool SettledFile::Unchanged(const std::string &path) {
    const std::int64_t now = now_();
    struct stat st {};
    std::optional<Status> status;
    if (::stat(path.c_str(), &st) == 0)
        status = Status{path, st.st_dev, st.st_ino, st.st_size, Ns(st.st_ctim), Ns(st.st_mtim)};
    const bool unchanged = status && status == taken_;
    taken_ = std::move(status);
    settled_ = taken_ && taken_->Changed + SettledNs < now;
    return unchanged;
}

void SettledFile::Forget() {
    taken_.reset();
    settled_ = false;
}

} // namespace cad
