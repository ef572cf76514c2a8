// SPDX-License-Identifier: MIT
#pragma once
// The walk's "let pending events run" over the thread's message queue: every message waiting
// is delivered as the program's loop delivers it. How often it runs is the walk's time budget.
#include "platform/MessagePump.h"
#include "win32gui/MessageLoop.h"

class Win32MessagePump : public platform::MessagePump {
  public:
    // The window's accelerators and keys, once the window exists.
    void SetFilter(MessageFilter *filter) { filter_ = filter; }
    void DoEvents() override;
    void PaintNow() override;

  private:
    MessageFilter *filter_ = nullptr;
};
