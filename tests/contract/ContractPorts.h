// SPDX-License-Identifier: MIT
#pragma once
// What the contract tables check and the few set-up steps that differ between platforms:
// each contract program links the makers of one platform (contract/posix, contract/win32).
#include <memory>
#include <optional>
#include <string>

#include "platform/FileSearch.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "platform/RegistryHive.h"
#include "platform/Spreadsheet.h"
#include "platform/XmlDocument.h"
#include "support/XlsxReader.h"

// The platform the program checks, for the noted differences of a table.
enum class Platform { Linux, Windows };
Platform CheckedPlatform();

std::unique_ptr<platform::FileSystem> MakeFileSystem();
std::unique_ptr<platform::PrivateProfile> MakePrivateProfile();
std::unique_ptr<platform::FileSearch> MakeFileSearch();
std::unique_ptr<platform::XmlDom> MakeXmlDom();
// Where the platform's XML DOM refuses a document that the port takes, as a whole and never
// half read: the deepest nesting of elements it loads (0: any), and whether it loads entities
// made of entities.
int XmlDomDepthLimit();
bool XmlDomLoadsNestedEntities();

// The hive of one case: its keys are under Root(), and go with the object.
class ContractHive {
  public:
    virtual ~ContractHive() = default;
    virtual platform::RegistryHive &Hive() = 0;
    virtual std::string Root() const = 0;
};
std::unique_ptr<ContractHive> MakeRegistryHive();

// One spreadsheet application of the platform, and what it saved, read back.
class ContractSpreadsheet {
  public:
    virtual ~ContractSpreadsheet() = default;
    virtual platform::SpreadsheetAutomation &Automation() = 0;
    // The workbook saved under path as a spreadsheet program sees it; none when none was.
    virtual std::optional<XlsxBook> Saved(const std::string &path) = 0;
};
// The platform's spreadsheet applications, by number from 0.
int SpreadsheetCount();
std::string SpreadsheetName(int which);
std::unique_ptr<ContractSpreadsheet> MakeSpreadsheet(int which);

// Holds the file at path open as a live writer holds its temporary, until the result goes.
std::shared_ptr<void> HoldAsWriter(const std::string &path);

// Sets a variable of this process's environment; "" removes it.
void SetVariable(const std::string &name, const std::string &value);
// Who runs this process: the name of its user's account (of its token on Windows).
std::string UserOfThisProcess();

// Whether symbolic links can be made here (Wine 8 reports success and makes none).
bool LinksCanBeMade();
// A link at link to the file (or folder) target; false when none was made.
bool MakeLink(const std::string &target, const std::string &link, bool toFolder = false);
bool IsLink(const std::string &path);
