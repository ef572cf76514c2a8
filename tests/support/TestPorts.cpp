// SPDX-License-Identifier: MIT
#include "support/TestPorts.h"

#include <memory>

#include "platform/posix/DirFileSearch.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "platform/posix/RegFileHive.h"
#include "platform/xlsx/XlsxSpreadsheet.h"
#include "standin/ServerSettings.h"
#include "standin/StandInServer.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPorts.h"

// Builds the whole set of ports a test starts from, keeping its state under the platform home it
// is given. The file-backed ports share one file system object, while dialogs, pump and pointer
// are new scripted ones, so no test sees another's queues or records. The server is not built
// here: the port holds a function that makes one when called.
Ports LocalTestPorts(const std::string &platformHome) {
    auto files = std::make_shared<platform::LocalFileSystem>();
    // The same profile object goes into the set and into the audit folder lookup.
    auto profile = std::make_shared<platform::ProfileFile>(files);
    return Ports{
        .FileSystem = files,
        .Registry =
            std::make_shared<platform::RegFileHive>(platformHome + "/registry/HKCU.reg", files),
        .Profile = profile,
        .Search = std::make_shared<platform::DirFileSearch>(),
        .Dialogs = std::make_shared<ScriptedDialogs>(),
        .Pump = std::make_shared<ScriptedPump>(),
        .Pointer = std::make_shared<RecordedPointer>(),
        .Spreadsheet = std::make_shared<platform::XlsxSpreadsheetAutomation>(files),
        .Xml = std::make_shared<platform::PugiXmlDom>(),
        .CreateServer =
            [platformHome] { return std::make_shared<cad::StandInServer>(platformHome); },
        .AuditFolder = cad::AuditFolderLookup(platformHome, files, profile),
    };
}
