#pragma once
// The two append-only logs in the App's log folder: "Pennaroc.err" for documents the folder
// walk cannot read, "Info.log" for a picked document that cannot be opened. Each line is
// appended (the file made when missing) and ends with CR LF. A log that cannot be written
// never stops the caller: the writers say whether the line got there.
#include <string>

#include "shell/Declarations.h"

bool AppendErrorLog(App &app, const std::string &fullPath);
bool AppendInfoLog(App &app, const std::string &path);
