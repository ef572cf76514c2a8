// SPDX-License-Identifier: MIT
#pragma once
// A form over an App whose dialogs are scripted; no server unless a test gives one.
#include <memory>

#include "form/frmMain.h"
#include "shell/App.h"
#include "support/ScriptedDialogs.h"

struct FormFixture {
    FormFixture() { app.Dialogs = dialogs; }

    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    App app;
    frmMain form{app};
};
