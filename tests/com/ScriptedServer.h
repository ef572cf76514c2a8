// SPDX-License-Identifier: MIT
#pragma once
// A document server of the tests: values and failures set by each test, the calls that change
// something recorded, and a count of its objects still alive, so a test sees what a client
// left unreleased.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cad/Server.h"
#include "platform/Error.h"

struct ScriptedDocumentValues {
    bool IsReserved = false;
    std::string ReservedByName;
    cad::DateTime ReservedSince;
    std::int32_t ReservedAtVersion = 0;
    bool ReservationHeld = false;
    bool IsModified = false;
    std::int32_t HealthCode = 0;
    cad::ReleaseRecord CreatedRelease, SavedRelease;
    std::string BrowserLabel;
    std::string FullPath;
    // Paths of other scripted documents; a path no document has is an empty member.
    std::vector<std::string> References;
};

struct ScriptedServerState {
    cad::ReleaseRecord ReleaseInfo{12, "R2008"};
    std::string ReservationUser;
    std::int32_t ProjectKind = cad::KindSingleUser;
    bool ServerSwitch = false;
    std::string ActiveProjectPath;
    std::vector<std::string> Projects;
    std::vector<std::string> SearchNames, SearchFolders;
    std::string WorkspacePath;
    std::map<std::string, ScriptedDocumentValues> Documents;
    // Operation name (as the interface names it, "Start" for making the server) -> the
    // failure it raises.
    std::map<std::string, platform::Failure> Failures;
    // "Operation argument", in order.
    std::vector<std::string> Calls;
    // Objects of the server (documents and project managers) alive now.
    int LiveObjects = 0;
};

// Every object it gives shares state with it. Raises the failure of "Start", if any.
std::shared_ptr<cad::Server> MakeScriptedServer(std::shared_ptr<ScriptedServerState> state);
