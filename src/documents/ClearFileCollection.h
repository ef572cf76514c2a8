// SPDX-License-Identifier: MIT
#pragma once
#include "shell/Session.h"

// Removes every record from the session's Files; nothing when Files has been released.
void ClearFileCollection(Session &session);
