// SPDX-License-Identifier: MIT
#pragma once
// The one text form of a date and time in the program: the user's short date, a blank and
// the long time, from the locale of the environment (LC_ALL, LC_TIME, LANG); a time of
// exactly midnight gives the date alone.
#include <string>

#include "cad/Server.h"

std::string DateText(const cad::DateTime &time);
