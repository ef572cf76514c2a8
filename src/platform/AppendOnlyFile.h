// SPDX-License-Identifier: MIT
#pragma once
// A file that is only ever appended to, by several processes (and machines sharing its
// folder) at once: the audit log. The Linux form in platform/posix, the Windows one (the same
// rules, the lock by LockFileEx on a byte past any data, so readers are never blocked) in
// platform/win32.
#include <chrono>
#include <functional>
#include <string>

namespace platform {

// Appends bytes (whole lines) to the file at path with one write, under an exclusive lock on
// the file itself, and syncs it before returning: batches of two writers never mix, and a
// batch that returned is on disk. A last line left unterminated by a killed writer is ended
// first, so it cannot join the new first line; a write that fails midway is cut off again.
// The file is made when missing (on Linux group-writable when its folder is), never through a
// link.
// Failure 76 when the folder is missing, 70 when the file or folder cannot be written (by
// their mode bits, for root too; the read-only attribute on Windows), or the lock is not had within
// lockTimeout, 61 disk full.
void AppendDurably(const std::string &path, const std::string &bytes,
                   std::chrono::milliseconds lockTimeout);

// Calls line for each line of the file that ends in a line break, in order, without it. A
// last piece without one is a write still under way (or cut by a kill) and is left out. A
// missing file has no lines; a missing folder is Failure 76. Failure 70 when the file cannot
// be read or is not a regular file.
void ForEachLine(const std::string &path, const std::function<void(const std::string &)> &line);

} // namespace platform
