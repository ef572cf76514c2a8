// SPDX-License-Identifier: MIT
#pragma once
// The commands of pennaroc-admin, on one platform home.
#include <string>

#include "AdminStreams.h"

class CommandLine;

// Runs the command that the line names and gives the exit status: 0 done, 1 when a command
// over many paths did not do all of them. UsageError for bad arguments, platform::Failure
// when the command fails as a whole.
int RunAdminCommand(const CommandLine &line, const std::string &platformHome, AdminStreams streams);
