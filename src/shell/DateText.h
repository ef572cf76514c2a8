// SPDX-License-Identifier: MIT
#pragma once
// The one text form of a date and time in the program: the user's short date, a blank and
// the long time; a time of exactly midnight gives the date alone. The forms are the platform's:
// on Linux those of the environment's locale (LC_ALL, LC_TIME, LANG, posix/DateText.cpp), on
// Windows those of the user's regional settings (win32/DateText.cpp).
#include <string>

#include "cad/Server.h"

std::string DateText(const cad::DateTime &time);
