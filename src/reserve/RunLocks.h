// SPDX-License-Identifier: MIT
#pragma once
// Reservation runs of several instances of the program (several users on one share) write
// temporary project files of fixed names; two runs in one folder at once would overwrite and
// delete each other's copies. A run therefore locks every folder that receives one of its
// temporary files, the folder itself (nothing is left among the user's files), for the whole
// run.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "shell/Ports.h"

// The temporary files that a run for projectPath will make: "Temp$$$00.kpj" beside it and,
// when it includes a project, "Temp$$$01.kpj" beside that. An unreadable project file gives
// only the first; an empty path gives none.
std::vector<std::string> TemporaryFilesOfRun(const Ports &ports, const std::string &projectPath);

class RunLocks {
  public:
    // Locks the folders of these files, each once, in the order of their canonical paths so
    // that two runs never wait for each other crosswise; waits up to timeout in all. nullptr
    // when the time passes (nothing stays locked), with busyFolder naming the folder. waiting
    // (may be empty) hears of each folder another run holds before the wait for it begins.
    static std::unique_ptr<RunLocks>
    Acquire(platform::FileSystem &fileSystem, const std::vector<std::string> &files,
            std::chrono::milliseconds timeout, std::string &busyFolder,
            const std::function<void(const std::string &)> &waiting = {});

  private:
    RunLocks() = default;

    std::vector<std::unique_ptr<platform::FolderLock>> locks_;
};
