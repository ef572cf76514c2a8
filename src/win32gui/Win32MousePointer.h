// SPDX-License-Identifier: MIT
#pragma once
// The application's mouse pointer: the hourglass is set at once and kept over every window of
// the program (each asks through WM_SETCURSOR, which the main window answers from Current()).
#include "platform/MousePointer.h"

class Win32MousePointer : public platform::MousePointer {
  public:
    void Set(platform::Pointer pointer) override;
    platform::Pointer Current() const override { return current_; }

  private:
    platform::Pointer current_ = platform::Pointer::Default;
};
