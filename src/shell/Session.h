// SPDX-License-Identifier: MIT
#pragma once
// The program's state while it runs: the server it works with, the projects and users it
// found and set, the values it owes back, the records of the list and the pending error.
#include <cstdint>
#include <memory>
#include <string>

#include "cad/Server.h"
#include "platform/Error.h"

class clsFiles;

struct Session {
    std::shared_ptr<cad::Server> Server; // empty before start-up and after release
    std::shared_ptr<clsFiles> Files;     // the records of the list
    std::string StartProjectPath;
    std::string CurrentProjectPath;
    std::string StartReservationUser;
    std::string CurrentReservationUser;
    std::string ProjectKindName;
    bool SavedServerSwitch = false;
    std::int32_t SavedSemiIsolatedCreate = 0; // 32 bits, so any value found is given back
    bool InfoLogWritten = false;
    bool StopSearch = false;

    // The pending error (number 0 and "" when none) and the module it is reported under.
    platform::ErrorRecord Err;
    std::string ErrorModule;

    // Set by the composition before start-up.
    std::string LogFolder;                  // "Pennaroc.err" and "Info.log" live here
    std::string ProgramFolder;              // the executable's; the save dialog opens here
    std::string PlatformHome;               // the stand-in platform's per-user state
    int ReservationLockTimeoutSeconds = 30; // wait for another run's temporary files
};

// Continue past failures on the session's pending error.
template <class Step> bool ContinuePast(Session &session, Step &&step) {
    return platform::ContinuePast(session.Err, std::forward<Step>(step));
}
