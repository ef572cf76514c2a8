// SPDX-License-Identifier: MIT
#include "reserve/RunLocks.h"

#include <algorithm>
#include <filesystem>

#include "platform/FileLock.h"
#include "project/IncludedProjectPath.h"
#include "project/ProjectFilesINI.h"
#include "project/ProjectFilesXML.h"
#include "project/TemporaryProject.h"
#include "shell/FileFunctions.h"

namespace {

std::string IncludedProjectOf(const Ports &ports, const std::string &projectPath) {
    platform::FileSystem &files = *ports.FileSystem;
    try {
        return ResolveIncludedProject(files, projectPath,
                                      IsXmlProjectFile(files, *ports.Xml, projectPath)
                                          ? XmlIncludedProject(files, *ports.Xml, projectPath)
                                          : IniIncludedProject(*ports.Profile, projectPath));
    } catch (...) {
        // The preparation reads the same file and reports what fails there.
        return {};
    }
}

// Earlier versions locked a file of this name in each folder and left it there; one that no
// process holds any more is removed once the folder is this run's.
void RemoveEarlierLockFile(platform::FileSystem &files, const std::string &folder) {
    const std::string path = files.BuildPath(folder, ".pennaroc-run.lock");
    try {
        if (!files.FileExists(path))
            return;
        if (const auto unused = platform::FileLock::Acquire(path, std::chrono::milliseconds(0)))
            files.DeleteFile(path);
    } catch (const platform::Failure &) {
        // It stays: a file that cannot be locked or deleted is no concern of the run.
    }
}

std::string CanonicalFolder(const std::string &folder) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
    return error ? folder : canonical.string();
}

} // namespace

std::vector<std::string> TemporaryFilesOfRun(const Ports &ports, const std::string &projectPath) {
    std::vector<std::string> files;
    if (projectPath.empty())
        return files;
    platform::FileSystem &fileSystem = *ports.FileSystem;
    files.push_back(fileSystem.BuildPath(ParentFolderOf(fileSystem, projectPath), FirstTempName));
    if (const std::string included = IncludedProjectOf(ports, projectPath); !included.empty())
        files.push_back(fileSystem.BuildPath(ParentFolderOf(fileSystem, included), SecondTempName));
    return files;
}

std::unique_ptr<RunLocks>
RunLocks::Acquire(platform::FileSystem &fileSystem, const std::vector<std::string> &files,
                  std::chrono::milliseconds timeout, std::string &busyFolder,
                  const std::function<void(const std::string &)> &waiting) {
    std::vector<std::string> folders;
    for (const std::string &file : files)
        if (const std::string folder = ParentFolderOf(fileSystem, file); folder.empty())
            folders.push_back(CanonicalFolder("."));
        else
            folders.push_back(CanonicalFolder(folder));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_ptr<RunLocks> locks(new RunLocks);
    for (const std::string &folder : folders) {
        const auto left = std::max(std::chrono::milliseconds(0),
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       deadline - std::chrono::steady_clock::now()));
        std::unique_ptr<platform::FolderLock> lock;
        try {
            lock = platform::FolderLock::Acquire(folder, std::chrono::milliseconds(0));
            if (!lock) {
                if (waiting)
                    waiting(folder);
                lock = platform::FolderLock::Acquire(folder, left);
            }
        } catch (const platform::Failure &) {
            // A folder that cannot be opened takes no temporary file either; the preparation
            // reports that failure itself.
            continue;
        }
        if (!lock) {
            busyFolder = folder;
            return nullptr;
        }
        locks->locks_.push_back(std::move(lock));
        RemoveEarlierLockFile(fileSystem, folder);
    }
    return locks;
}
