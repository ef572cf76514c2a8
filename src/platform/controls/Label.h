// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/controls/Control.h"

namespace platform::controls {

struct Label : Control {
    std::string Caption;
};

} // namespace platform::controls
