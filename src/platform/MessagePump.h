#pragma once

namespace platform {

// "Let pending events run once": the folder walk calls it between entries.
class MessagePump {
  public:
    virtual ~MessagePump() = default;
    virtual void DoEvents() = 0;
};

} // namespace platform
