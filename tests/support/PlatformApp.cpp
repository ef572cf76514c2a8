// SPDX-License-Identifier: MIT
#include "support/PlatformApp.h"

#include <cstdlib>

#include "platform/posix/DirFileSearch.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "platform/posix/RegFileHive.h"
#include "standin/StandInServer.h"

PlatformApp::PlatformApp() {
    if (const char *saved = std::getenv("PENNAROC_PLATFORM_HOME")) {
        hadHome_ = true;
        savedHome_ = saved;
    }
    ::setenv("PENNAROC_PLATFORM_HOME", home.c_str(), 1);
    WriteTestFile(temp / "logs/.keep", "");
    app.PlatformHome = home;
    app.LogFolder = temp / "logs";
    app.FileSystem = std::make_shared<platform::LocalFileSystem>();
    app.Xml = std::make_shared<platform::PugiXmlDom>();
    app.Registry =
        std::make_shared<platform::RegFileHive>(home + "/registry/HKCU.reg", app.FileSystem);
    app.Profile = std::make_shared<platform::ProfileFile>(app.FileSystem);
    app.Search = std::make_shared<platform::DirFileSearch>();
    app.Dialogs = dialogs;
    app.Pump = std::make_shared<ScriptedPump>();
    app.Pointer = pointer;
    app.CreateServer = [home = home] { return std::make_shared<cad::StandInServer>(home); };
}

PlatformApp::~PlatformApp() {
    if (hadHome_) {
        ::setenv("PENNAROC_PLATFORM_HOME", savedHome_.c_str(), 1);
    } else {
        ::unsetenv("PENNAROC_PLATFORM_HOME");
    }
}

std::string PlatformApp::ServerSetting(const std::string &key) const {
    return Server().Settings().Get(key);
}

void PlatformApp::SetServerSetting(const std::string &key, const std::string &value) const {
    Server().Settings().Set(key, value);
}

std::string PlatformApp::XmlProject(const std::string &path, const std::string &kind) const {
    WriteTestFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n  <ProjectType>" +
                            kind + "</ProjectType>\n</Project>\n");
    Server().Settings().AddProject(path);
    return path;
}

std::string PlatformApp::IniProject(const std::string &path, const std::string &kind) const {
    WriteTestFile(path, "[Project Defaults]\r\nMultiUser=" + kind + "\r\n");
    Server().Settings().AddProject(path);
    return path;
}

std::string PlatformApp::DefaultProject() const {
    return Server().Settings().DefaultProjectPath();
}
