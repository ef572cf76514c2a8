// SPDX-License-Identifier: MIT
#pragma once
// The window of a view test over its form and session: every port composed over the platform
// home (LocalTestPorts) with the dialogs scripted here. set runs before the form is made, for
// the ports the test examines and the state it starts from. Shown when the test says so.
// The only App the view tests make is this one, and they never name its type, so it can
// become ports and session here alone.
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "form/frmMain.h"
#include "gui/MainWindow.h"
#include "shell/App.h"
#include "support/ScriptedDialogs.h"
#include "support/TestPorts.h"

struct ViewFixture {
    using Set = std::function<void(App &)>;

    ViewFixture(const std::string &platformHome, const std::string &logFolder, const Set &set = {})
        : app{LocalTestPorts(platformHome), {}},
          form(Composed(app, dialogs, platformHome, logFolder, set)) {}
    ViewFixture(const ViewFixture &) = delete;
    ViewFixture &operator=(const ViewFixture &) = delete;

    // As a first run shows it: nothing remembered. False when it never showed.
    bool Show() {
        window.Restore({});
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    App app;
    frmMain form;
    MainWindow window{form};

  private:
    static App &Composed(App &app, const std::shared_ptr<ScriptedDialogs> &dialogs,
                         const std::string &platformHome, const std::string &logFolder,
                         const Set &set) {
        app.Dialogs = dialogs;
        app.PlatformHome = platformHome;
        app.LogFolder = logFolder;
        if (set) {
            set(app);
        }
        return app;
    }
};
