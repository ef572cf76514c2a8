// SPDX-License-Identifier: MIT
#pragma once
// The stand-in server's settings, <platform home>/server/server.ini, read and written through
// the private-profile layer: section "Server" (ReleaseMajor, ReleaseText, ServerSwitch,
// ReservationUser, ActiveProject, Store, AuditFolder) and section "Projects" (the known project
// files). Every change goes to the file at once; a put of the value the file already holds
// writes nothing. Values of "Server" are kept as read while the file's status shows that
// nobody has written it since, so other processes' changes are seen at the next read.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin/SettledFile.h"

namespace platform {
class FileLock;
class FileSystem;
class PrivateProfile;
} // namespace platform

namespace cad {

class ServerSettings {
  public:
    ServerSettings(std::string platformHome, std::shared_ptr<platform::FileSystem> files,
                   std::shared_ptr<platform::PrivateProfile> profile,
                   SettledFile::Clock now = SettledFile::RealTimeNs);

    // Gives a platform home what it lacks: the server folder, the settings with their
    // defaults, the default project. Safe when two processes start at once.
    void EnsureInitialised();

    std::string ServerFolder() const;
    std::string SettingsPath() const;
    std::string DefaultProjectPath() const;
    std::string DefaultStorePath() const;

    // Section "Server".
    std::string Get(const std::string &key);
    // Writes unless the file holds value already; Failure naming the settings file when the
    // write is refused.
    void Set(const std::string &key, const std::string &value);

    // The store the settings name, or the default store when they name none.
    std::string StorePath();
    bool StoreIsExplicit();

    // The folder of the audit log the settings name (AuditFolder), else logFolder.
    std::string AuditFolder(const std::string &logFolder);

    // Section "Projects", in file order.
    std::vector<std::string> KnownProjects();
    // Appends path unless it is known already.
    void AddProject(const std::string &path);

  private:
    // Serialises the read-modify-write steps that span several keys.
    std::unique_ptr<platform::FileLock> LockSettings();
    void Write(const std::string &section, const std::string &key, const std::string &value);
    // Forgets the kept values when the settings file is not the one they were read from.
    void CheckKeptValues();

    std::string home_;
    std::shared_ptr<platform::FileSystem> files_;
    std::shared_ptr<platform::PrivateProfile> profile_;

    // The settings file as its values were kept, and the values by lower-case key.
    SettledFile file_;
    std::map<std::string, std::string> kept_;
};

// For the program's composition: the audit folder of a run, the settings read as they stand
// then, else the log folder given.
std::function<std::string(const std::string &logFolder)>
AuditFolderLookup(std::string platformHome, std::shared_ptr<platform::FileSystem> files,
                  std::shared_ptr<platform::PrivateProfile> profile);

} // namespace cad
