#pragma once
// The commands of pennaroc-admin, on one platform home.
#include <iosfwd>
#include <string>

class CommandLine;

// Runs the command that the line names; output goes to out. UsageError for bad arguments,
// platform::Failure when the command fails.
void RunAdminCommand(const CommandLine &line, const std::string &platformHome, std::ostream &out);
