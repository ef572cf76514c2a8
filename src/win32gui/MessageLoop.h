// SPDX-License-Identifier: MIT
#pragma once
// How one message reaches its window, the same in the program's loop and in the walk's pump:
// the main window's accelerators first, then the keys of its dialog-like child controls.
#include "win32gui/Win32Gui.h"

class MessageFilter {
  public:
    virtual ~MessageFilter() = default;
    // True when the message was handled and must not be dispatched.
    virtual bool PreTranslate(MSG &message) = 0;
};

void DeliverMessage(MessageFilter *filter, MSG &message);
// Until WM_QUIT; its exit code.
int RunMessageLoop(MessageFilter *filter);
