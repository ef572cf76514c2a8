// SPDX-License-Identifier: MIT
#pragma once
// The spreadsheet port of the Windows program: the application registered under its ProgID
// where there is one; where none is (as under Wine), the workbook written by the program
// itself, with the same writer as on Linux. What is registered is looked up at each use, so
// each save finds what is there then, and tells the user nothing different.
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Spreadsheet.h"

namespace platform {

// What the spreadsheet application of the platform registers.
inline constexpr const char *DefaultSpreadsheetProgId = "Excel.Application";

std::shared_ptr<SpreadsheetAutomation> MakeWindowsSpreadsheet(std::shared_ptr<FileSystem> files,
                                                              const std::string &progId);

} // namespace platform
