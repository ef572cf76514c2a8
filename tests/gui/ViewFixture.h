// SPDX-License-Identifier: MIT
#pragma once
// The window of a view test over its form and session: every port composed over the platform
// home (LocalTestPorts) with the dialogs scripted here. set runs before the form is made, for
// the ports the test examines and the state it starts from. Shown when the test says so.
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "form/frmMain.h"
#include "gui/MainWindow.h"
#include "shell/Ports.h"
#include "shell/Session.h"
#include "support/ScriptedDialogs.h"
#include "support/TestPorts.h"

struct ViewFixture {
    using Set = std::function<void(Ports &, Session &)>;

    ViewFixture(const std::string &platformHome, const std::string &logFolder, const Set &set = {})
        : ports(LocalTestPorts(platformHome)),
          form(Composed(ports, session, dialogs, platformHome, logFolder, set), session) {}
    ViewFixture(const ViewFixture &) = delete;
    ViewFixture &operator=(const ViewFixture &) = delete;

    // As a first run shows it: nothing remembered. False when it never showed.
    bool Show() {
        window.Restore({});
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    Ports ports;
    Session session;
    frmMain form;
    MainWindow window{form};

  private:
    static Ports &Composed(Ports &ports, Session &session,
                           const std::shared_ptr<ScriptedDialogs> &dialogs,
                           const std::string &platformHome, const std::string &logFolder,
                           const Set &set) {
        ports.Dialogs = dialogs;
        session.PlatformHome = platformHome;
        session.LogFolder = logFolder;
        if (set) {
            set(ports, session);
        }
        return ports;
    }
};
