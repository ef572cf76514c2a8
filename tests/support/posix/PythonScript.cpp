// SPDX-License-Identifier: MIT
#include "support/PythonScript.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace {

// Runs a Python script on one file through the shell and returns all it printed, errors included;
// it throws when the script cannot be started or ends with a status other than zero.
std::string Quoted(const std::string &text) {
    std::string quoted = "'";
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string RunPython(const std::string &script, const std::string &path) {
    const std::string command =
        "/usr/bin/python3 -c " + Quoted(script) + " " + Quoted(path) + " 2>&1";
    std::string output;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run /usr/bin/python3");
    std::array<char, 4096> buffer;
    while (const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), got);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("python3 failed on " + path + ":\n" + output);
    return output;
}
