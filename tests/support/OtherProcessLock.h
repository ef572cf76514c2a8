// SPDX-License-Identifier: MIT
#pragma once
// Folder locks as another process sees them: the run's own thread could take its locks again.
#include <string>
#include <sys/types.h>

// Whether another process could take the folder's lock now (it tries once).
bool AnotherProcessCanLock(const std::string &folder);

// Holds the folder's lock in a child process from construction until destruction.
class LockHeldElsewhere {
  public:
    explicit LockHeldElsewhere(const std::string &folder);
    ~LockHeldElsewhere();
    LockHeldElsewhere(const LockHeldElsewhere &) = delete;
    LockHeldElsewhere &operator=(const LockHeldElsewhere &) = delete;

    bool Held() const { return held_; }

  private:
    pid_t child_ = -1;
    int release_ = -1;
    bool held_ = false;
};
