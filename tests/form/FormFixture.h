// SPDX-License-Identifier: MIT
#pragma once
// A form over an App whose dialogs are scripted; no server unless a test gives one.
#include <memory>

#include "form/frmMain.h"
#include "shell/App.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

struct FormFixture {
    FormFixture() { app.Dialogs = dialogs; }

    TempFolder temp;
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    App app{LocalTestPorts(temp / "home"), {}};
    frmMain form{app};
};
