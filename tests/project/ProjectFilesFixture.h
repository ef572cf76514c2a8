// SPDX-License-Identifier: MIT
#pragma once
// Every port composed over a fresh temporary folder that also holds the platform home, with
// scripted dialogs, and a session for the procedures that keep state.
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "platform/XmlDocument.h"
#include "shell/Ports.h"
#include "shell/Session.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

struct ProjectFilesFixture {
    TempFolder temp;
    const std::string home = temp / "platform";
    ScopedEnvironment platformHome{"PENNAROC_PLATFORM_HOME", home};
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    Ports ports = LocalTestPorts(home);
    platform::FileSystem &files = *ports.FileSystem;
    platform::PrivateProfile &profile = *ports.Profile;
    const platform::XmlDom &xml = *ports.Xml;
    Session session;

    ProjectFilesFixture() { ports.Dialogs = dialogs; }

    // A copy of the named file of tests/project/fixtures in the temporary folder.
    std::string Fixture(const std::string &name, const std::string &relative = {}) {
        const std::string path = temp / (relative.empty() ? name : relative);
        WriteTestFile(path, ReadTestFile(std::string(PENNAROC_FIXTURES) + "/" + name));
        return path;
    }

    std::string Write(const std::string &relative, const std::string &bytes) {
        const std::string path = temp / relative;
        WriteTestFile(path, bytes);
        return path;
    }
};
