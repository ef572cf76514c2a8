// SPDX-License-Identifier: MIT
#include "reports/WorkbookWriter.h"

#include "platform/posix/XlsxSpreadsheet.h"

// Supplies the Linux workbook writer: NewWorkbookApplication builds a new XlsxApplication and
// moves the file system pointer into it.
const bool WorkbooksWritten = true;

std::shared_ptr<platform::SpreadsheetApplication>
NewWorkbookApplication(std::shared_ptr<platform::FileSystem> files) {
    return std::make_shared<platform::XlsxApplication>(std::move(files));
}
