// SPDX-License-Identifier: MIT
#pragma once
// Every port composed, for tests to replace the ones they examine: the Linux file system,
// private-profile functions and file search, the registry hive and the stand-in server of the
// platform home, scripted dialogs and pump, a recorded pointer, the spreadsheet writer and the XML
// DOM.
#include <string>

#include "shell/Ports.h"

Ports LocalTestPorts(const std::string &platformHome);
