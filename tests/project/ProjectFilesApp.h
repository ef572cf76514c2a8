// SPDX-License-Identifier: MIT
#pragma once
// An App over the real file-system and private-profile stand-ins, with scripted dialogs, in a
// fresh temporary folder that also holds the platform home.
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "shell/App.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

struct ProjectFilesApp {
    TempFolder temp;
    App app;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();

    ProjectFilesApp() {
        app.PlatformHome = temp / "platform";
        ::setenv("PENNAROC_PLATFORM_HOME", app.PlatformHome.c_str(), 1);
        app.FileSystem = std::make_shared<platform::LocalFileSystem>();
        app.Xml = std::make_shared<platform::PugiXmlDom>();
        app.Profile = std::make_shared<platform::ProfileFile>(app.FileSystem);
        app.Dialogs = dialogs;
    }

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
