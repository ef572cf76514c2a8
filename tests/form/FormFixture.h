// SPDX-License-Identifier: MIT
#pragma once
// A form over every port, its dialogs scripted, and a session; no server unless a test gives
// one.
#include <memory>

#include "form/frmMain.h"
#include "shell/Ports.h"
#include "shell/Session.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

struct FormFixture {
    FormFixture() { ports.Dialogs = dialogs; }

    TempFolder temp;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    Ports ports = LocalTestPorts(temp / "home");
    Session session;
    frmMain form{ports, session};
};
