// SPDX-License-Identifier: MIT
#include "support/PlatformApp.h"

// Joins the members, already built in their declaration order, into one session and set of ports.
// The helpers go through Server(), which makes a new ServerState on the home folder at each call,
// so no settings are kept here between calls.
PlatformApp::PlatformApp() {
    WriteTestFile(temp / "logs/.keep", "");
    session.PlatformHome = home;
    session.LogFolder = temp / "logs";
    // The doubles replace what LocalTestPorts supplied; being shared, they stay open to the test
    // for scripting and checking.
    ports.Dialogs = dialogs;
    ports.Pointer = pointer;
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
