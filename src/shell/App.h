// SPDX-License-Identifier: MIT
#pragma once
// The App state: the program's global state, the pending error and the ports. One instance
// is passed by reference to every module; tests build their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cad/Server.h"
#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/FileSearch.h"
#include "platform/FileSystem.h"
#include "platform/MessagePump.h"
#include "platform/MousePointer.h"
#include "platform/PrivateProfile.h"
#include "platform/RegistryHive.h"
#include "platform/Spreadsheet.h"

class clsFiles;

struct App {
    // Ports, chosen by the composition (gui/main.cpp or a test fixture).
    std::shared_ptr<platform::FileSystem> FileSystem;
    std::shared_ptr<platform::RegistryHive> Registry; // HKEY_CURRENT_USER
    std::shared_ptr<platform::PrivateProfile> Profile;
    std::shared_ptr<platform::FileSearch> Search;
    std::shared_ptr<platform::Dialogs> Dialogs;
    std::shared_ptr<platform::MessagePump> Pump;
    std::shared_ptr<platform::MousePointer> Pointer;
    std::shared_ptr<platform::SpreadsheetAutomation> Spreadsheet;
    // Start-up creates Server through this.
    std::function<std::shared_ptr<cad::Server>()> CreateServer;

    // Global state.
    std::shared_ptr<cad::Server> Server;
    std::shared_ptr<clsFiles> Files;
    std::string StartProjectPath;
    std::string CurrentProjectPath;
    std::string StartReservationUser;
    std::string CurrentReservationUser;
    std::string ProjectKindName;
    bool SavedServerSwitch = false;
    std::int32_t SavedSemiIsolatedCreate = 0; // 32 bits, so any value found is given back
    bool InfoLogWritten = false;
    bool StopSearch = false;
    std::string ErrorModule;

    // The pending error (number 0 and "" when none).
    platform::ErrorRecord Err;

    // Settings.
    std::string LogFolder;                  // "Pennaroc.err" and "Info.log" live here
    std::string ProgramFolder;              // the executable's; the save dialog opens here
    std::string PlatformHome;               // the stand-in platform's per-user state
    int ReservationLockTimeoutSeconds = 30; // wait for another run's temporary files
};

// Continue past failures on the App's pending error.
template <class Step> bool ContinuePast(App &app, Step &&step) {
    return platform::ContinuePast(app.Err, std::forward<Step>(step));
}
