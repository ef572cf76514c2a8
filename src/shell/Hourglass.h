// SPDX-License-Identifier: MIT
#pragma once
// The hourglass pointer for the life of a scope, the default pointer again on every way out.
#include "platform/MousePointer.h"

class Hourglass {
  public:
    explicit Hourglass(platform::MousePointer &pointer) : pointer_(pointer) {
        pointer_.Set(platform::Pointer::Hourglass);
    }
    ~Hourglass() { pointer_.Set(platform::Pointer::Default); }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

  private:
    platform::MousePointer &pointer_;
};
