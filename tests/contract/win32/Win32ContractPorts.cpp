// SPDX-License-Identifier: MIT
// The contract tables run against the Win32 implementations.
#include <atomic>
#include <cstdlib>
#include <vector>

#include "contract/ContractPorts.h"
#include "platform/win32/MsxmlDom.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32FileSearch.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32PrivateProfile.h"
#include "platform/win32/Win32RegistryHive.h"
#include "platform/win32/WindowsSpreadsheet.h"
#include "support/win32/RecordingSpreadsheet.h"

Platform CheckedPlatform() {
    return Platform::Windows;
}

std::unique_ptr<platform::FileSystem> MakeFileSystem() {
    return std::make_unique<platform::Win32FileSystem>();
}

std::unique_ptr<platform::XmlDom> MakeXmlDom() {
    return std::make_unique<platform::MsxmlDom>();
}

namespace {
bool UnderWine() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
} // namespace

// Wine's own MSXML parses with libxml2, which takes 256 elements below the document element at
// most and refuses an entity made of entities; the platform's MSXML takes both.
int XmlDomDepthLimit() {
    return UnderWine() ? 257 : 0;
}

bool XmlDomLoadsNestedEntities() {
    return !UnderWine();
}

std::unique_ptr<platform::FileSearch> MakeFileSearch() {
    return std::make_unique<platform::Win32FileSearch>();
}

std::unique_ptr<platform::PrivateProfile> MakePrivateProfile() {
    return std::make_unique<platform::Win32PrivateProfile>();
}

namespace {
// The keys of one case in the user's own hive, deleted with the object.
class UserHive : public ContractHive {
  public:
    UserHive() {
        static std::atomic<unsigned> made{0};
        root_ = "Software\\Pennaroc Contract\\" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(made.fetch_add(1));
    }
    ~UserHive() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, platform::Wide(root_).c_str()); }
    platform::RegistryHive &Hive() override { return hive_; }
    std::string Root() const override { return root_; }

  private:
    std::string root_;
    platform::Win32RegistryHive hive_;
};
} // namespace

std::unique_ptr<ContractHive> MakeRegistryHive() {
    return std::make_unique<UserHive>();
}

std::shared_ptr<void> HoldAsWriter(const std::string &path) {
    const HANDLE file =
        ::CreateFileW(platform::WidePath(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    return std::make_shared<platform::Handle>(file);
}

void SetVariable(const std::string &name, const std::string &value) {
    ::SetEnvironmentVariableW(platform::Wide(name).c_str(),
                              value.empty() ? nullptr : platform::Wide(value).c_str());
    ::_putenv_s(name.c_str(), value.c_str()); // for getenv too
}

std::string UserOfThisProcess() {
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    ::CloseHandle(token);
    wchar_t name[256], domain[256];
    DWORD nameSize = 256, domainSize = 256;
    SID_NAME_USE use;
    if (!::LookupAccountSidW(nullptr, reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, name,
                             &nameSize, domain, &domainSize, &use))
        return "<unknown>";
    return platform::Narrow(name);
}

// Wine 8's CreateSymbolicLinkW is a stub, and Windows lets only administrators or developer
// mode make links: the link cases run where the Linux stand-ins are checked.
bool LinksCanBeMade() {
    return false;
}

bool MakeLink(const std::string &target, const std::string &link, bool toFolder) {
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                        (toFolder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    return ::CreateSymbolicLinkW(platform::WidePath(link).c_str(),
                                 platform::WidePath(target).c_str(), flags) != 0 &&
           IsLink(link);
}

bool IsLink(const std::string &path) {
    const DWORD attributes = ::GetFileAttributesW(platform::WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

namespace {
// The program's own writer, which the port is where no application is registered; read back
// with Linux's openpyxl from under Wine.
class WrittenWorkbooks : public ContractSpreadsheet {
  public:
    platform::SpreadsheetAutomation &Automation() override { return *port_; }
    std::optional<XlsxBook> Saved(const std::string &path) override {
        if (::GetFileAttributesW(platform::WidePath(path).c_str()) == INVALID_FILE_ATTRIBUTES)
            return std::nullopt;
        return ReadXlsx(path);
    }

  private:
    std::shared_ptr<platform::SpreadsheetAutomation> port_ = platform::MakeWindowsSpreadsheet(
        std::make_shared<platform::Win32FileSystem>(), "Pennaroc.NoSuchSpreadsheet");
};

// Automation of an application registered for this process, which models what it is asked.
class AutomatedApplication : public ContractSpreadsheet {
  public:
    platform::SpreadsheetAutomation &Automation() override { return *port_; }
    std::optional<XlsxBook> Saved(const std::string &path) override {
        return server_.WasSaved(path) ? std::optional(server_.Saved(path)) : std::nullopt;
    }

  private:
    RecordingSpreadsheet server_;
    std::shared_ptr<platform::SpreadsheetAutomation> port_ = platform::MakeWindowsSpreadsheet(
        std::make_shared<platform::Win32FileSystem>(), server_.ProgId());
};
} // namespace

int SpreadsheetCount() {
    return 2;
}

std::string SpreadsheetName(int which) {
    return which == 0 ? "XlsxWriter" : "Automation";
}

std::unique_ptr<ContractSpreadsheet> MakeSpreadsheet(int which) {
    if (which == 0)
        return std::make_unique<WrittenWorkbooks>();
    return std::make_unique<AutomatedApplication>();
}
