// SPDX-License-Identifier: MIT
#include "support/HostileFiles.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Error.h"
#include "support/TempFolder.h"

// Makes files that are awkward to read and runs code on them in a forked child. OutcomeWithin has
// the child send its result or exception text through a pipe, while the parent gathers it until
// the pipe ends or the time is up. The parent then reaps the child and lets its exit status decide
// whether the text counts.
void MakeFifo(const std::string &path) {
    WriteTestFile(path, "");
    ::unlink(path.c_str());
    // mkfifo fails on a name that exists, hence the unlink before it.
    if (::mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("mkfifo " + path);
}

void MakeSparseFile(const std::string &path, std::uint64_t size) {
    WriteTestFile(path, "");
    if (::truncate(path.c_str(), static_cast<off_t>(size)) != 0)
        throw std::runtime_error("truncate " + path);
}

void MakeLink(const std::string &target, const std::string &link) {
    WriteTestFile(link, "");
    ::unlink(link.c_str());
    if (::symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("symlink " + link);
}

namespace {

// The cap is 1 GiB of address space. AddressSanitizer reserves far more than that for itself, so
// its build goes without.
void CapMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit{std::uint64_t(1) << 30, std::uint64_t(1) << 30};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
}

// One write may take only part of a long text, so the rest is offered again; an error drops it.
void WriteAll(int fd, const std::string &text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0)
            return;
        done += static_cast<std::size_t>(wrote);
    }
}

} // namespace

std::string OutcomeWithin(const std::function<std::string()> &run,
                          std::chrono::milliseconds limit) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork");
    if (child == 0) {
        ::setpgid(0, 0); // so that what it starts ends with it
        ::close(pipeFds[0]);
        CapMemory();
        std::string outcome;
        try {
            outcome = run();
        } catch (const platform::Failure &failure) {
            outcome = "Failure " + std::to_string(failure.Number()) + ": " + failure.Text();
        } catch (const std::exception &other) {
            outcome = std::string("exception: ") + other.what();
        }
        WriteAll(pipeFds[1], outcome);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string outcome;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool finished = false;
    while (!finished) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The deadline is fixed before the loop, so output arriving in small pieces cannot extend
        // the limit.
        if (left.count() <= 0)
            break;
        pollfd wait{pipeFds[0], POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the time left decides.
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
            outcome.append(buffer, static_cast<std::size_t>(got));
        else
            finished = true;
    }
    ::close(pipeFds[0]);
    // The negative number names the process group that the child made for itself. The kill must
    // come before waitpid, which would otherwise wait for the hung child.
    if (!finished)
        ::kill(-child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!finished)
        return "hung";
    // Text received from a child that then crashed is dropped in favour of "died".
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "died";
    return outcome;
}
