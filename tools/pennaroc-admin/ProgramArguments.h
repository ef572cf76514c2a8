// SPDX-License-Identifier: MIT
#pragma once
// The arguments after the program's name, as UTF-8: as given on Linux; on Windows from the
// wide command line, since main's narrow arguments are in the code page and lose what it
// cannot hold (posix/ProgramArguments.cpp, win32/ProgramArguments.cpp).
#include <string>
#include <vector>

std::vector<std::string> ProgramArguments(int argc, char **argv);
