// SPDX-License-Identifier: MIT
#pragma once
// Module error reporting: the one uniform error box, for permission failures alone.
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include <string>

// Shows the box naming app.ErrorModule when err is a permission failure (70), then clears err
// whatever its number. Never fails towards its caller.
void ShowError(platform::Dialogs &dialogs, const std::string &module, platform::ErrorRecord &err);
