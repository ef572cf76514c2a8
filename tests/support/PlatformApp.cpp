// SPDX-License-Identifier: MIT
#include "support/PlatformApp.h"

#include <cstdlib>

PlatformApp::PlatformApp() {
    if (const char *saved = std::getenv("PENNAROC_PLATFORM_HOME")) {
        hadHome_ = true;
        savedHome_ = saved;
    }
    ::setenv("PENNAROC_PLATFORM_HOME", home.c_str(), 1);
    WriteTestFile(temp / "logs/.keep", "");
    session.PlatformHome = home;
    session.LogFolder = temp / "logs";
    ports.Dialogs = dialogs;
    ports.Pointer = pointer;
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
