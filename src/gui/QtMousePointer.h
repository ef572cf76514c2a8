// SPDX-License-Identifier: MIT
#pragma once
// The application's mouse pointer as an override cursor, so it shows over every widget.
#include "platform/MousePointer.h"

class QtMousePointer : public platform::MousePointer {
  public:
    ~QtMousePointer() override;
    void Set(platform::Pointer pointer) override;
    platform::Pointer Current() const override { return current_; }

  private:
    platform::Pointer current_ = platform::Pointer::Default;
};
