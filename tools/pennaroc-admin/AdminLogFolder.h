#pragma once
#include <string>

// The log folder the program has on this machine, by the program's own rule: the folder of
// the executables when it can be written, else $XDG_STATE_HOME/pennaroc (made when missing).
// The audit log is there unless the server settings name an AuditFolder.
std::string AdminLogFolder();
