// SPDX-License-Identifier: MIT
#pragma once
// The text report: one line per list row, in the list's order, the ten texts joined by "|"
// exactly as shown (nothing quoted or escaped), lines ended by CR LF, no header.
#include <string>

#include "platform/FileSystem.h"
#include "reports/ReportForm.h"

// Replaces path only once the report is complete; a failure is raised and leaves the
// caption and any old file as they were.
void WriteTextReport(platform::FileSystem &files, ReportForm &form, const std::string &path);
