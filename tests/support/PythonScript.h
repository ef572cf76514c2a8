// SPDX-License-Identifier: MIT
#pragma once
// Debian's /usr/bin/python3 run on a script given as text, with one argument: the path of a
// file of this platform, handed over as Linux names it (a program under Wine runs the Linux
// one all the same).
#include <string>

// What the script wrote to its standard output; std::runtime_error with what it wrote to
// either when it failed.
std::string RunPython(const std::string &script, const std::string &path);
