// SPDX-License-Identifier: MIT
// Every port composed for the tests under Wine: the Win32 file system, private-profile
// functions, file search, the user's registry hive and MSXML, scripted dialogs and pump, a
// recorded pointer. No spreadsheet application and no document server are built for Windows yet:
// those two refuse as on a machine that lacks them, and the tests that need them stay on Linux.
#include "support/TestPorts.h"

#include <memory>

#include "platform/Error.h"
#include "platform/win32/MsxmlDom.h"
#include "platform/win32/Win32FileSearch.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32PrivateProfile.h"
#include "platform/win32/Win32RegistryHive.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPorts.h"

namespace {

class NoSpreadsheet : public platform::SpreadsheetAutomation {
  public:
    std::shared_ptr<platform::SpreadsheetApplication> Attach() override { Refuse(); }
    std::shared_ptr<platform::SpreadsheetApplication> Create() override { Refuse(); }

  private:
    [[noreturn]] static void Refuse() {
        throw platform::Failure(429, "No spreadsheet application in the Windows test build");
    }
};

} // namespace

Ports LocalTestPorts(const std::string &) {
    return Ports{
        .FileSystem = std::make_shared<platform::Win32FileSystem>(),
        .Registry = std::make_shared<platform::Win32RegistryHive>(),
        .Profile = std::make_shared<platform::Win32PrivateProfile>(),
        .Search = std::make_shared<platform::Win32FileSearch>(),
        .Dialogs = std::make_shared<ScriptedDialogs>(),
        .Pump = std::make_shared<ScriptedPump>(),
        .Pointer = std::make_shared<RecordedPointer>(),
        .Spreadsheet = std::make_shared<NoSpreadsheet>(),
        .Xml = std::make_shared<platform::MsxmlDom>(),
        .CreateServer = []() -> std::shared_ptr<cad::Server> {
            throw platform::Failure(429, "No document server in the Windows test build");
        },
        .AuditFolder = [](const std::string &logFolder) { return logFolder; },
    };
}
