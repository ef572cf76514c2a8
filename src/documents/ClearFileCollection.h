// SPDX-License-Identifier: MIT
#pragma once
#include "shell/App.h"

// Removes every record from Files; nothing when Files has been released.
void ClearFileCollection(App &app);
