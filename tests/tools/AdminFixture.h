// SPDX-License-Identifier: MIT
#pragma once
// Runs pennaroc-admin as its real executable on a fresh platform home whose audit log is in
// the test's own folder (temp/audit).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/TempFolder.h"

// Exit keeps its -1 when there is no exit status to report: the fork or the wait failed, or a
// signal ended the tool. A crash can thus not pass for an expected exit of 1 or 2.
struct AdminRun {
    int Exit = -1;
    std::string Out, Err;
};

class AdminFixture : public ::testing::Test {
  protected:
    AdminFixture() {
        ::setenv("PENNAROC_PLATFORM_HOME", Home().c_str(), 1);
        // Each run is a new process that knows only what is on disk, so the folder and server.ini
        // must be there before the first call of Admin.
        std::filesystem::create_directories(AuditFolder());
        WriteTestFile(Home() + "/server/server.ini",
                      "[Server]\r\nAuditFolder=" + AuditFolder() + "\r\n");
    }

    std::string Home() const { return temp / "home"; }
    std::string AuditFolder() const { return temp / "audit"; }

    // Runs the tool with PENNAROC_PLATFORM_HOME set to home and input on its standard input.
    AdminRun Admin(const std::vector<std::string> &arguments, const std::string &home = "",
                   const std::string &input = "") {
        // Output goes to files rather than pipes: a long output cannot fill a pipe and block the
        // tool while this process waits for its end.
        std::string in = temp / "stdin", out = temp / "stdout", err = temp / "stderr";
        WriteTestFile(in, input);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("PENNAROC_PLATFORM_HOME", (home.empty() ? Home() : home).c_str(), 1);
            int inFd = ::open(in.c_str(), O_RDONLY);
            int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(inFd, 0);
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            // The pointers stay valid because arguments lives until execv replaces the process.
            // execv returns only when it fails, which then shows as exit 127.
            std::vector<char *> argv = {const_cast<char *>(PENNAROC_ADMIN)};
            for (const std::string &argument : arguments)
                argv.push_back(const_cast<char *>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(PENNAROC_ADMIN, argv.data());
            ::_exit(127);
        }
        AdminRun run;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            run.Exit = WEXITSTATUS(status);
        run.Out = ReadTestFile(out);
        run.Err = ReadTestFile(err);
        return run;
    }

    // The path is relative to temp/data, and lines follow the header, each with its own newline,
    // as in "Version=4\n".
    std::string Document(const std::string &relative, const std::string &lines = "") {
        std::string path = temp / ("data/" + relative);
        WriteTestFile(path, "CorvaneDocument 1\n" + lines);
        return path;
    }

    TempFolder temp;
};

inline bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}
