// SPDX-License-Identifier: MIT
#pragma once
// A fresh platform home with a stand-in server, and small writers for documents and project
// files of the stand-in's formats.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/Error.h"
#include "standin/ServerPaths.h"
#include "standin/StandInServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

inline std::string DocumentText(const std::string &lines = "") {
    return "CorvaneDocument 1\n" + lines;
}

inline std::string XmlProjectText(const std::string &kind, const std::string &paths = "") {
    return "<?xml version=\"1.0\"?>\n<Project>\n  <ProjectType>" + kind +
           "</ProjectType>\n  <IncludedProject/>\n" + paths + "</Project>\n";
}

inline std::string IniProjectText(const std::string &kind) {
    return "[Project Defaults]\r\nMultiUser=" + kind + "\r\n";
}

// The failure that step throws; fails the test when it throws none.
inline platform::Failure FailureOf(const std::function<void()> &step) {
    try {
        step();
    } catch (const platform::Failure &failure) {
        return failure;
    }
    ADD_FAILURE() << "no failure";
    return platform::Failure(0, "");
}

class ServerFixture : public ::testing::Test {
  protected:
    ServerFixture() {
        SetEnvironment("PENNAROC_PLATFORM_HOME", Home());
        server = std::make_unique<cad::StandInServer>(Home());
    }

    // In the platform's own form, as the server gives paths back.
    std::string Home() const { return cad::AbsolutePath(temp / "home"); }
    std::string Data(const std::string &relative) const {
        return cad::AbsolutePath(temp / ("data/" + relative));
    }

    // Writes a document below data/ and gives its path.
    std::string Document(const std::string &relative, const std::string &lines = "") {
        WriteTestFile(Data(relative), DocumentText(lines));
        return Data(relative);
    }

    // Makes a project of the kind (XML form) the active one.
    void ActivateProject(const std::string &kind) {
        std::string path = Data("projects/" + kind + ".kpj");
        WriteTestFile(path, XmlProjectText(kind));
        server->ProjectManager()->SetActiveProjectPath(path);
    }

    TempFolder temp;
    std::unique_ptr<cad::StandInServer> server;
};
