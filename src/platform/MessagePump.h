// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// "Let pending events run once": the folder walk calls it between entries.
class MessagePump {
  public:
    virtual ~MessagePump() = default;
    virtual void DoEvents() = 0;
    // Paints what changed at once, letting no other event run: a reservation run keeps the
    // message loop stopped but still shows its progress. A pump without a window has nothing
    // to paint.
    virtual void PaintNow() {}
};

} // namespace platform
