// SPDX-License-Identifier: MIT
#include "platform/win32/WindowsSpreadsheet.h"

#include <utility>

#include "platform/win32/AutomationSpreadsheet.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"
#include "platform/xlsx/XlsxSpreadsheet.h"
// after windows.h, which it needs
#include <objbase.h>

namespace platform {

namespace {

// Forwards Attach and Create to one of two backends held side by side: automation of the
// registered application, or the workbook writer. Chosen decides afresh for each call, so an
// Attach and the Create after it can reach different backends if the registration changes in
// between.
class RegisteredOrOwnSpreadsheet : public SpreadsheetAutomation {
  public:
    RegisteredOrOwnSpreadsheet(std::shared_ptr<FileSystem> files, const std::string &progId)
        : automation_(progId), writer_(std::move(files)), progId_(Wide(progId)) {}

    std::shared_ptr<SpreadsheetApplication> Attach() override { return Chosen().Attach(); }
    std::shared_ptr<SpreadsheetApplication> Create() override { return Chosen().Create(); }

  private:
    SpreadsheetAutomation &Chosen() {
        CLSID id;
        // Success means only that the ProgID maps to a class id. Nothing is started here, and the
        // id itself is not used further.
        if (SUCCEEDED(::CLSIDFromProgID(progId_.c_str(), &id)))
            return automation_;
        return writer_;
    }

    AutomationSpreadsheet automation_;
    XlsxSpreadsheetAutomation writer_;
    std::wstring progId_;
};

} // namespace

std::shared_ptr<SpreadsheetAutomation> MakeWindowsSpreadsheet(std::shared_ptr<FileSystem> files,
                                                              const std::string &progId) {
    return std::make_shared<RegisteredOrOwnSpreadsheet>(std::move(files), progId);
}

} // namespace platform
