// SPDX-License-Identifier: MIT
#pragma once
// The hourglass pointer for the life of a scope, the default pointer again on every way out.
#include "shell/App.h"

class Hourglass {
  public:
    explicit Hourglass(App &app) : pointer_(app.Pointer.get()) {
        if (pointer_)
            pointer_->Set(platform::Pointer::Hourglass);
    }
    ~Hourglass() {
        if (pointer_)
            pointer_->Set(platform::Pointer::Default);
    }
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;

  private:
    platform::MousePointer *pointer_;
};
