// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Lets a caller set the pointer shape and read the current one back.
enum class Pointer { Default, Hourglass };

class MousePointer {
  public:
    virtual ~MousePointer() = default;
    virtual void Set(Pointer pointer) = 0;
    virtual Pointer Current() const = 0;
};

} // namespace platform
