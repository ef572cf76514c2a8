// SPDX-License-Identifier: MIT
// The contract tables run against the Linux implementations.
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "contract/ContractFolder.h"
#include "contract/ContractPorts.h"
#include "platform/posix/DirFileSearch.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "platform/posix/RegFileHive.h"
#include "platform/xlsx/XlsxSpreadsheet.h"

// Supplies the contract tests with the implementations to check on Linux, along with the system
// calls the cases need around them. The factories hand out a new object on each call, and those
// that store data in files get a LocalFileSystem of their own. The remaining functions take a file
// lock, set variables, name the user and make or recognize links.
Platform CheckedPlatform() {
    return Platform::Linux;
}

std::unique_ptr<platform::FileSystem> MakeFileSystem() {
    return std::make_unique<platform::LocalFileSystem>();
}

std::unique_ptr<platform::FileSearch> MakeFileSearch() {
    return std::make_unique<platform::DirFileSearch>();
}

std::unique_ptr<platform::XmlDom> MakeXmlDom() {
    return std::make_unique<platform::PugiXmlDom>();
}

// 0 means no limit, which makes the depth test load its 100000 levels.
int XmlDomDepthLimit() {
    return 0;
}

bool XmlDomLoadsNestedEntities() {
    return true;
}

std::unique_ptr<platform::PrivateProfile> MakePrivateProfile() {
    return std::make_unique<platform::ProfileFile>(std::make_shared<platform::LocalFileSystem>());
}

namespace {
class FileHive : public ContractHive {
  public:
    platform::RegistryHive &Hive() override { return hive_; }
    std::string Root() const override { return "Software\\Pennaroc Contract"; }

  private:
    // Declared before hive_, whose path is built from it; members are also destroyed in reverse,
    // so the folder outlasts the hive.
    ContractFolder folder_;
    platform::RegFileHive hive_{folder_ / "registry/HKCU.reg",
                                std::make_shared<platform::LocalFileSystem>()};
};
} // namespace

std::unique_ptr<ContractHive> MakeRegistryHive() {
    return std::make_unique<FileHive>();
}

// The file must exist already, as open is not told to create it. The exclusive flock waits for
// other holders and lasts until the returned pointer's last copy is gone. O_CLOEXEC keeps a
// program started meanwhile from inheriting the descriptor and with it the lock.
std::shared_ptr<void> HoldAsWriter(const std::string &path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        return nullptr;
    struct Held {
        explicit Held(int held) : fd(held) {}
        ~Held() { ::close(fd); }
        // A copy would close the same descriptor twice.
        Held(const Held &) = delete;
        Held &operator=(const Held &) = delete;
        int fd;
    };
    return std::make_shared<Held>(fd);
}

void SetVariable(const std::string &name, const std::string &value) {
    // An empty value removes the variable instead of setting it to "".
    if (value.empty())
        ::unsetenv(name.c_str());
    else
        ::setenv(name.c_str(), value.c_str(), 1);
}

std::string UserOfThisProcess() {
    // The effective user is asked for; a user without an account entry gives a null pointer.
    const passwd *entry = ::getpwuid(::geteuid());
    return entry ? entry->pw_name : "<unknown>";
}

bool LinksCanBeMade() {
    return true;
}

bool MakeLink(const std::string &target, const std::string &link, bool) {
    // The target need not exist, and a link to a folder is made the same way as one to a file.
    return ::symlink(target.c_str(), link.c_str()) == 0;
}

bool IsLink(const std::string &path) {
    struct stat st {};
    // lstat looks at the link itself, so a link whose target is missing still counts.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {
// The workbook writer, read back with openpyxl.
class WrittenWorkbooks : public ContractSpreadsheet {
  public:
    platform::SpreadsheetAutomation &Automation() override { return writer_; }
    std::optional<XlsxBook> Saved(const std::string &path) override {
        // A missing file is an expected result, so it is sorted out before the reader is started.
        if (::access(path.c_str(), F_OK) != 0)
            return std::nullopt;
        return ReadXlsx(path);
    }

  private:
    platform::XlsxSpreadsheetAutomation writer_{std::make_shared<platform::LocalFileSystem>()};
};
} // namespace

// One application, so the index is always 0 and the functions below ignore it.
int SpreadsheetCount() {
    return 1;
}

std::string SpreadsheetName(int) {
    return "XlsxWriter";
}

std::unique_ptr<ContractSpreadsheet> MakeSpreadsheet(int) {
    return std::make_unique<WrittenWorkbooks>();
}
