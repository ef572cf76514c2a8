// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "controls/Control.h"

namespace controls {

struct Label : Control {
    std::string Caption;
};

} // namespace controls
