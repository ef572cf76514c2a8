// SPDX-License-Identifier: MIT
#pragma once
// Module error reporting: the one uniform error box, for permission failures alone.
#include "shell/App.h"

// Shows the box naming app.ErrorModule when err is a permission failure (70), then clears err
// whatever its number. Never fails towards its caller.
void ShowError(App &app, platform::ErrorRecord &err);
