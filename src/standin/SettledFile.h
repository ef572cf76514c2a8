// SPDX-License-Identifier: MIT
#pragma once
// Whether what was read from a file may still be used without reading it again: the file's
// status (path, device, inode, size, change and modification times) is the one taken before
// that reading, and the file had settled by then. A file changed within SettledNs before its
// status was taken may change again without the status showing it (time stamps move in ticks;
// a replaced file's inode number comes back). The status is the platform's: posix/FileStatus.cpp,
// win32/FileStatus.cpp.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace cad {

class SettledFile {
  public:
    // Nanoseconds of the real-time clock, the clock of file time stamps.
    using Clock = std::function<std::int64_t()>;
    static constexpr std::int64_t SettledNs = 2'000'000'000;
    static std::int64_t RealTimeNs();

    explicit SettledFile(Clock now = RealTimeNs) : now_(std::move(now)) {}

    // Takes path's status now; true when it is the status of the last take, so what was read
    // after that take still holds.
    bool Unchanged(const std::string &path);
    // Whether the file was there and settled at the last take: what is read now may be kept.
    bool Settled() const { return settled_; }
    // The next take counts as a change.
    void Forget();

  private:
    struct Status {
        std::string Path;
        unsigned long long Device = 0, Inode = 0;      // the volume and the file's number on it
        long long Size = 0, Changed = 0, Modified = 0; // times in ns of the real-time clock
        bool operator==(const Status &) const = default;
    };
    // nullopt when nothing is at path.
    static std::optional<Status> StatusOf(const std::string &path);

    Clock now_;
    std::optional<Status> taken_;
    bool settled_ = false;
};

} // namespace cad
