// SPDX-License-Identifier: MIT
#pragma once
// The document server that the temporary project's cases activate projects on and read the
// copies back through: on Linux the stand-in server of home; on Windows, where that is not
// built, a server of the active project alone (a missing file refused, as the stand-in does)
// that reads project files with the stand-in's own reader over the ports.
#include <memory>
#include <string>

#include "cad/Server.h"
#include "shell/Ports.h"

std::shared_ptr<cad::Server> ProjectServer(const Ports &ports, const std::string &home);
