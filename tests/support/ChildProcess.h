// SPDX-License-Identifier: MIT
#pragma once
// Writers in other processes, for what a killed write leaves and what a live one holds.
#include <functional>
#include <sys/types.h>

// Runs work in a child process that may write files of 16 bytes at most, so that a real
// write kills it midway (SIGXFSZ, no core dump). Whether the child was killed.
bool KilledMidWrite(const std::function<void()> &work);

// Runs work in a child process. Work calls the hold it is given once it is at work; the child
// waits there until Finish or the object's end.
class ChildAtWork {
  public:
    using Hold = std::function<void()>;
    explicit ChildAtWork(const std::function<void(const Hold &)> &work);
    ~ChildAtWork();
    ChildAtWork(const ChildAtWork &) = delete;
    ChildAtWork &operator=(const ChildAtWork &) = delete;

    // Whether work reached its hold.
    bool AtWork() const { return atWork_; }
    // Lets the child go on from its hold and waits until it has ended.
    void Finish();

  private:
    pid_t child_ = -1;
    int release_ = -1;
    bool atWork_ = false;
};
