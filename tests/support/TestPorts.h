// SPDX-License-Identifier: MIT
#pragma once
// Every port composed, for tests to replace the ones they examine: the platform's file system,
// private-profile functions, file search, registry hive and XML DOM (on Linux the stand-ins, the
// hive and the document server those of the platform home; on Windows, support/win32, the Win32
// ones and the user's own hive), scripted dialogs and pump, a recorded pointer, and the
// spreadsheet writer.
#include <string>

#include "shell/Ports.h"

Ports LocalTestPorts(const std::string &platformHome);
