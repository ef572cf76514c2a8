// SPDX-License-Identifier: MIT
#pragma once
// Every port composed (LocalTestPorts: the real stand-ins and the stand-in server) and a
// session in a temporary platform home, with scripted dialogs and a recorded mouse pointer.
// PENNAROC_PLATFORM_HOME points at the home while the object lives.
#include <memory>
#include <string>
#include <vector>

#include "shell/Ports.h"
#include "shell/Session.h"
#include "standin/ServerState.h"
#include "support/ScopedEnvironment.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPorts.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

class PlatformApp {
  public:
    PlatformApp();
    PlatformApp(const PlatformApp &) = delete;
    PlatformApp &operator=(const PlatformApp &) = delete;

    // The server's settings as another process sees them: read from the file at each call.
    cad::ServerState Server() const { return cad::ServerState(home); }
    std::string ServerSetting(const std::string &key) const;
    void SetServerSetting(const std::string &key, const std::string &value) const;
    // Writes a project file of that kind at path and registers it with the server.
    std::string XmlProject(const std::string &path, const std::string &kind) const;
    std::string IniProject(const std::string &path, const std::string &kind) const;
    std::string DefaultProject() const;

    TempFolder temp;
    const std::string home = temp / "home";
    ScopedEnvironment platformHome{"PENNAROC_PLATFORM_HOME", home};
    const std::string projects = temp / "projects";
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<RecordedPointer> pointer = std::make_shared<RecordedPointer>();
    Ports ports = LocalTestPorts(home);
    Session session;
};
