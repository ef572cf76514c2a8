// SPDX-License-Identifier: MIT
#pragma once
// "&Info...": the program's name and version, the server's release and its active project.
#include <string>

#include "shell/Ports.h"
#include "shell/Session.h"

std::string InfoText(platform::FileSystem &files, const Session &session);
void ShowInfo(const Ports &ports, const Session &session);
