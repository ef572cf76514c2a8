// SPDX-License-Identifier: MIT
#pragma once
// DateText in a named Windows locale ("en-US"; LOCALE_NAME_USER_DEFAULT for the user's own),
// so that the forms can be checked for a locale whatever the machine's settings are.
#include <string>

#include "cad/Server.h"

std::string DateTextIn(const wchar_t *locale, const cad::DateTime &time);
