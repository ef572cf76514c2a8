// SPDX-License-Identifier: MIT
#pragma once
// "&Info...": the program's name and version, the server's release and its active project.
#include <string>

#include "shell/App.h"

std::string InfoText(App &app);
void ShowInfo(App &app);
