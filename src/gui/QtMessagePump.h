// SPDX-License-Identifier: MIT
#pragma once
#include "platform/MessagePump.h"

// Serves the message pump port with Qt's event queue and repaints.
class QtMessagePump : public platform::MessagePump {
  public:
    void DoEvents() override;
    void PaintNow() override;
};
