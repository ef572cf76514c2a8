// SPDX-License-Identifier: MIT
#pragma once
// Every port composed over the real stand-ins (local file system, directory listing, stand-in
// server) in a temporary platform home, a session with that server and empty records, a tree
// folder for documents and a log folder.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "documents/FileProcessing.h"
#include "shell/Ports.h"
#include "shell/Session.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedPorts.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

class DocumentsFixture : public ::testing::Test {
  protected:
    DocumentsFixture();
    ~DocumentsFixture() override;

    // A document in the stand-in's format at tree/relative, with extra Key=Value lines.
    std::string Document(const std::string &relative, const std::string &lines = "");
    // Reserves the document at path in the store, as another user would have.
    void Reserve(const std::string &path, const std::string &user, const cad::DateTime &since,
                 std::int32_t version);
    // A walk whose clock is the fixture's.
    DocumentWalk NewWalk();
    // The walk over the ports and the session as they are now.
    WalkContext Context();
    // The walk as the search command drives it, from the folder picked.
    void Walk(const std::string &folder);
    // "FilePath/FileName" of each record, relative to the tree, in collection order.
    std::vector<std::string> Recorded() const;
    std::string ErrorLog() const;
    std::string InfoLog() const;

    TempFolder temp;
    const std::string home = temp / "home";
    const std::string tree = temp / "tree";
    std::shared_ptr<ScriptedPump> pump = std::make_shared<ScriptedPump>();
    std::shared_ptr<RecordedPointer> pointer = std::make_shared<RecordedPointer>();
    Ports ports = LocalTestPorts(home);
    Session session;
    std::int32_t unreadDocuments = 0;
    std::int32_t unwrittenLogLines = 0;
    std::string storeFailure; // of the last Walk
    // The walks' clock: each reading moves it on by step (none unless a test says).
    std::chrono::steady_clock::time_point now{};
    std::chrono::milliseconds step{0};

  private:
    ScopedEnvironment platformHome_{"PENNAROC_PLATFORM_HOME", home};
    // Dates in the C locale's short date and long time, whatever the machine's locale.
    ScopedEnvironment locale_{"LC_ALL", "C"};
};
