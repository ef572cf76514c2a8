// SPDX-License-Identifier: MIT
#include "standin/ServerSettings.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <utility>

#include "cad/ServerErrors.h"
#include "platform/Error.h"
#include "platform/FileLock.h"
#include "platform/FileSystem.h"
#include "platform/PlatformHome.h"
#include "platform/PrivateProfile.h"
#include "platform/Text.h"
#include "standin/ProfileSection.h"
#include "standin/ServerPaths.h"

namespace cad {

namespace {
const char *const ServerSection = "Server";
const char *const ProjectsSection = "Projects";
constexpr std::size_t ValueSize = 32767;
constexpr std::chrono::seconds SettingsLockTimeout{30};

const char *const DefaultProject = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<Project>\n"
                                   "  <ProjectType>Single User</ProjectType>\n"
                                   "  <IncludedProject></IncludedProject>\n"
                                   "</Project>\n";

// A file changed within this long before its status was taken may change again without its
// status showing it (time stamps move in ticks; a replaced file's inode number comes back).
constexpr long long SettledNs = 2'000'000'000;

long long Ns(const timespec &time) {
    return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The profile layer drops blanks around a value and one pair of quotes around it; quoting
// such a value keeps it as it was written.
std::string Verbatim(const std::string &value) {
    if (value.empty())
        return value;
    auto special = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    return special(value.front()) || special(value.back()) ? '"' + value + '"' : value;
}

} // namespace

ServerSettings::ServerSettings(std::string platformHome,
                               std::shared_ptr<platform::FileSystem> files,
                               std::shared_ptr<platform::PrivateProfile> profile)
    : home_(std::move(platformHome)), files_(std::move(files)), profile_(std::move(profile)) {}

std::string ServerSettings::ServerFolder() const {
    return files_->BuildPath(home_, "server");
}

std::string ServerSettings::SettingsPath() const {
    return files_->BuildPath(ServerFolder(), "server.ini");
}

std::string ServerSettings::DefaultProjectPath() const {
    return files_->BuildPath(ServerFolder(), "default.kpj");
}

std::string ServerSettings::DefaultStorePath() const {
    return files_->BuildPath(ServerFolder(), "reservations.sqlite");
}

void ServerSettings::EnsureInitialised() {
    CreateFolderTree(*files_, ServerFolder());
    auto lock = LockSettings();

    std::vector<std::string> present;
    for (const auto &entry : ReadProfileSection(*profile_, ServerSection, SettingsPath()))
        present.push_back(platform::LowerCase(entry.first));
    const std::pair<const char *, std::string> defaults[] = {
        {"ReleaseMajor", "12"}, {"ReleaseText", "R2008"},
        {"ServerSwitch", "1"},  {"ReservationUser", platform::LoginName()},
        {"ActiveProject", ""},  {"Store", ""},
        {"AuditFolder", ""},
    };
    for (const auto &[key, value] : defaults)
        if (std::find(present.begin(), present.end(), platform::LowerCase(key)) == present.end())
            Write(ServerSection, key, value);
    if (!files_->FileExists(DefaultProjectPath()))
        files_->WriteFile(DefaultProjectPath(), DefaultProject);
}

void ServerSettings::CheckKeptValues() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    std::optional<FileStatus> status;
    if (::stat(SettingsPath().c_str(), &st) == 0)
        status = FileStatus{st.st_dev, st.st_ino, st.st_size, Ns(st.st_ctim), Ns(st.st_mtim)};
    if (status != keptStatus_)
        kept_.clear();
    keptStatus_ = status;
    keeping_ = status && status->Changed + SettledNs < Ns(now);
}

std::string ServerSettings::Get(const std::string &key) {
    CheckKeptValues();
    const std::string lowerKey = platform::LowerCase(key);
    if (auto found = kept_.find(lowerKey); found != kept_.end())
        return found->second;
    std::string value = profile_->GetString(ServerSection, key, "", ValueSize, SettingsPath());
    if (keeping_)
        kept_[lowerKey] = value;
    return value;
}

void ServerSettings::Set(const std::string &key, const std::string &value) {
    if (Get(key) == value)
        return;
    Write(ServerSection, key, value);
}

void ServerSettings::Write(const std::string &section, const std::string &key,
                           const std::string &value) {
    // Whatever the outcome, the file is read afresh next time.
    keptStatus_.reset();
    kept_.clear();
    if (!profile_->WriteString(section, key, Verbatim(value), SettingsPath()))
        throw platform::Failure(ErrSettings,
                                "Server settings cannot be written: " + SettingsPath());
}

std::unique_ptr<platform::FileLock> ServerSettings::LockSettings() {
    auto lock = platform::FileLock::Acquire(files_->BuildPath(ServerFolder(), "server.lock"),
                                            SettingsLockTimeout);
    if (!lock)
        throw platform::Failure(ErrSettings, "Server settings are locked: " + SettingsPath());
    return lock;
}

std::string ServerSettings::StorePath() {
    std::string named = Get("Store");
    return named.empty() ? DefaultStorePath() : named;
}

bool ServerSettings::StoreIsExplicit() {
    return !Get("Store").empty();
}

std::string ServerSettings::AuditFolder(const std::string &logFolder) {
    std::string named = Get("AuditFolder");
    return named.empty() ? logFolder : named;
}

std::vector<std::string> ServerSettings::KnownProjects() {
    std::vector<std::string> paths;
    for (const auto &entry : ReadProfileSection(*profile_, ProjectsSection, SettingsPath())) {
        std::string path =
            profile_->GetString(ProjectsSection, entry.first, "", ValueSize, SettingsPath());
        if (!path.empty())
            paths.push_back(path);
    }
    return paths;
}

void ServerSettings::AddProject(const std::string &path) {
    auto lock = LockSettings();
    std::vector<std::string> known = KnownProjects();
    if (std::find(known.begin(), known.end(), path) != known.end())
        return;
    std::vector<std::string> keys;
    for (const auto &entry : ReadProfileSection(*profile_, ProjectsSection, SettingsPath()))
        keys.push_back(platform::LowerCase(entry.first));
    std::size_t number = keys.size() + 1;
    while (std::find(keys.begin(), keys.end(), "project" + std::to_string(number)) != keys.end())
        ++number;
    Write(ProjectsSection, "Project" + std::to_string(number), path);
}

} // namespace cad
