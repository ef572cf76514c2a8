// SPDX-License-Identifier: MIT
#include "ProgramArguments.h"

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <shellapi.h>

// Element 0 is the program's name and is skipped. If CommandLineToArgvW fails, it returns null and
// the result is empty.
std::vector<std::string> ProgramArguments(int, char **) {
    int count = 0;
    LPWSTR *wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(platform::Narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}
