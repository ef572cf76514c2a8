// SPDX-License-Identifier: MIT
#include "reports/WorkbookWriter.h"

#include "platform/Error.h"

// Marks workbooks as unavailable and answers a request for the application with an exception,
// never a null pointer.
const bool WorkbooksWritten = false;

std::shared_ptr<platform::SpreadsheetApplication>
NewWorkbookApplication(std::shared_ptr<platform::FileSystem>) {
    throw platform::Failure(429, "No spreadsheet application in the Windows test build");
}
