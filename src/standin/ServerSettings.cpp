// SPDX-License-Identifier: MIT
#include "standin/ServerSettings.h"

#include <algorithm>
#include <chrono>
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
#include "standin/ServerPorts.h"

namespace cad {

namespace {
// Reads and writes server.ini through the profile port and keeps single values of section "Server"
// in kept_. Get first compares the file's status through file_ and keeps a value only when the
// file had settled before the value was read. Write drops both the status and the kept values
// before it touches the file, so the next Get reads again. EnsureInitialised and AddProject hold
// the lock file from their first look at the settings to their last write. Section "Projects" is
// not kept: each call reads it from the file.
const char *const ServerSection = "Server";
const char *const ProjectsSection = "Projects";
constexpr std::size_t ValueSize = 32767;
constexpr std::chrono::seconds SettingsLockTimeout{30};

const char *const DefaultProject = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<Project>\n"
                                   "  <ProjectType>Single User</ProjectType>\n"
                                   "  <IncludedProject></IncludedProject>\n"
                                   "</Project>\n";

// The profile layer drops blanks around a value and one pair of quotes around it; quoting
// such a value keeps it as it was written.
std::string Verbatim(const std::string &value) {
    // front and back below need at least one character.
    if (value.empty())
        return value;
    auto special = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    // Only the two ends matter: a value with a blank in front gets quotes, while "a b" with its
    // blank inside is written as it is. A value already in quotes gets a second pair, and the
    // profile layer takes off just the outer one.
    return special(value.front()) || special(value.back()) ? '"' + value + '"' : value;
}

} // namespace

ServerSettings::ServerSettings(std::string platformHome,
                               std::shared_ptr<platform::FileSystem> files,
                               std::shared_ptr<platform::PrivateProfile> profile,
                               SettledFile::Clock now)
    : home_(std::move(platformHome)), files_(std::move(files)), profile_(std::move(profile)),
      file_(std::move(now)) {}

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
    // The lock file lies in the server folder, so the folder has to exist before LockSettings is
    // called.
    CreateFolderTree(*files_, ServerFolder());
    auto lock = LockSettings();

    // Where an empty profile file has bytes of its own, such as a byte order mark, they must be in
    // place before the first key is written. An existing file is left alone.
    if (!files_->FileExists(SettingsPath()))
        if (const std::string empty = ProfileFileBytes(""); !empty.empty())
            files_->WriteFile(SettingsPath(), empty);
    // Keys are compared in lower case, so "store" in the file counts as "Store". A key that is
    // there with an empty value counts as present too and is not reset to its default.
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
    // Unchanged also takes the file's new status, so this has to run before a value is read. Taken
    // after the read, the status could belong to a newer file than the value does.
    if (!file_.Unchanged(SettingsPath()))
        kept_.clear();
}

std::string ServerSettings::Get(const std::string &key) {
    CheckKeptValues();
    const std::string lowerKey = platform::LowerCase(key);
    if (auto found = kept_.find(lowerKey); found != kept_.end())
        return found->second;
    std::string value = profile_->GetString(ServerSection, key, "", ValueSize, SettingsPath());
    // The status tested here was taken before the value was read. While the file is not settled,
    // the value is returned but not kept, because another write might leave the status as it is.
    if (file_.Settled())
        kept_[lowerKey] = value;
    return value;
}

void ServerSettings::Set(const std::string &key, const std::string &value) {
    // A missing key reads as an empty string, so setting it to an empty value writes nothing and
    // the key stays missing.
    if (Get(key) == value)
        return;
    Write(ServerSection, key, value);
}

void ServerSettings::Write(const std::string &section, const std::string &key,
                           const std::string &value) {
    // Whatever the outcome, the file is read afresh next time.
    file_.Forget();
    kept_.clear();
    // The kept values are already gone here, so a refused write cannot leave the new value behind
    // in memory.
    if (!profile_->WriteString(section, key, Verbatim(value), SettingsPath()))
        throw platform::Failure(ErrSettings,
                                "Server settings cannot be written: " + SettingsPath());
}

std::unique_ptr<platform::FileLock> ServerSettings::LockSettings() {
    auto lock = platform::FileLock::Acquire(files_->BuildPath(ServerFolder(), "server.lock"),
                                            SettingsLockTimeout);
    // No lock within the 30 seconds of SettingsLockTimeout is reported as a failure; the caller
    // never goes on without one.
    if (!lock)
        throw platform::Failure(ErrSettings, "Server settings are locked: " + SettingsPath());
    return lock;
}

std::string ServerSettings::StorePath() {
    std::string named = Get("Store");
    return named.empty() ? DefaultStorePath() : named;
}

bool ServerSettings::StoreIsExplicit() {
    // A setting that spells out the default store's path is still explicit. ServerState then
    // requires that store to exist instead of creating it.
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
        // Keys with an empty value give no project, though AddProject still counts them when it
        // looks for a free number.
        if (!path.empty())
            paths.push_back(path);
    }
    return paths;
}

void ServerSettings::AddProject(const std::string &path) {
    // Held until the method returns, so two processes adding projects cannot both find the same
    // number free and overwrite each other's entry.
    auto lock = LockSettings();
    std::vector<std::string> known = KnownProjects();
    // Paths are compared by their exact text, so callers must pass one spelling for one file.
    if (std::find(known.begin(), known.end(), path) != known.end())
        return;
    std::vector<std::string> keys;
    for (const auto &entry : ReadProfileSection(*profile_, ProjectsSection, SettingsPath()))
        keys.push_back(platform::LowerCase(entry.first));
    // The count is only a starting point, since keys may have gaps. With Project1 and Project3 the
    // search starts at 3, finds it taken and settles on 4. The keys were put in lower case above,
    // hence "project" in the comparison.
    std::size_t number = keys.size() + 1;
    while (std::find(keys.begin(), keys.end(), "project" + std::to_string(number)) != keys.end())
        ++number;
    Write(ProjectsSection, "Project" + std::to_string(number), path);
}

std::function<std::string(const std::string &logFolder)>
AuditFolderLookup(std::string platformHome, std::shared_ptr<platform::FileSystem> files,
                  std::shared_ptr<platform::PrivateProfile> profile) {
    // Copies of the returned function share this one object and its kept values. EnsureInitialised
    // is not called, so asking for the audit folder does not set up a platform home.
    auto settings = std::make_shared<ServerSettings>(std::move(platformHome), std::move(files),
                                                     std::move(profile));
    return [settings](const std::string &logFolder) { return settings->AuditFolder(logFolder); };
}

} // namespace cad
