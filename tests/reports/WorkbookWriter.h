// SPDX-License-Identifier: MIT
#pragma once
// The spreadsheet application that the report cases drive: the platform's workbook writer
// (tests/reports/<platform>). None is built for Windows yet; there the application cannot be
// started, as on a machine without one, and the cases that need a workbook stay on Linux.
#include <memory>

#include "platform/FileSystem.h"
#include "platform/Spreadsheet.h"

extern const bool WorkbooksWritten;

// Failure 429 where no writer is built.
std::shared_ptr<platform::SpreadsheetApplication>
NewWorkbookApplication(std::shared_ptr<platform::FileSystem> files);
