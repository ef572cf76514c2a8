// SPDX-License-Identifier: MIT
// The composition: the stand-in platform, the Qt ports, the form and its view.
#include <QApplication>
#include <QIcon>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "form/RememberedWindow.h"
#include "form/frmMain.h"
#include "gui/GuardedApplication.h"
#include "gui/MainWindow.h"
#include "gui/QtDialogs.h"
#include "gui/QtMessagePump.h"
#include "gui/QtMousePointer.h"
#include "gui/QtText.h"
#include "gui/RuntimeFolder.h"
#include "platform/Error.h"
#include "platform/PlatformHome.h"
#include "platform/SingleInstance.h"
#include "platform/posix/DirFileSearch.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "platform/posix/RegFileHive.h"
#include "platform/xlsx/XlsxSpreadsheet.h"
#include "shell/Ports.h"
#include "shell/Session.h"
#include "standin/ServerSettings.h"
#include "standin/StandInServer.h"

namespace {

// A variable that is set but empty counts as not set. QT_QPA_PLATFORM is accepted as well, so a
// run with Qt's offscreen plugin passes without a display server.
bool HasDisplay() {
    constexpr std::array<const char *, 3> Names = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    return std::ranges::any_of(Names, [](const char *name) {
        const char *value = std::getenv(name);
        return value != nullptr && *value != '\0';
    });
}

} // namespace

int main(int argc, char *argv[]) try {
    // Has to come before the application object: Qt ends the process itself when it cannot reach a
    // display, and no handler here would see that.
    if (!HasDisplay()) {
        std::cerr << "Pennaroc needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n";
        return 1;
    }
    // Made before the application, because Qt looks up XDG_RUNTIME_DIR from then on, and so
    // destroyed after it, when Qt no longer uses the folder.
    const PrivateRuntimeFolder runtimeFolder;
    GuardedApplication application(argc, argv);
    QApplication::setApplicationName("Pennaroc");
    QApplication::setApplicationVersion(PENNAROC_VERSION);
    // Boxes shown before the window, and without it, carry the program's icon too.
    QApplication::setWindowIcon(QIcon(":/pennaroc/pennaroc.png"));

    // Made ahead of the other ports so that the two refusals below can be shown in a box; the same
    // object later serves the form through Ports.
    auto dialogs = std::make_shared<QtDialogs>();
    Session session;
    session.PlatformHome = platform::PlatformHomeFolder();
    // Before anything is read or switched: a second instance would restore the wrong values.
    std::unique_ptr<platform::SingleInstance> instance;
    try {
        // Two ways to fail: a Failure means the lock could not be tried and its text is shown,
        // while nullptr means that another instance holds it. The result stays in main's scope, so
        // the lock lasts past the last registry write and goes only after the window, the form and
        // the ports.
        instance = platform::SingleInstance::Acquire(session.PlatformHome);
    } catch (const platform::Failure &failure) {
        dialogs->MessageBox(failure.Text(), "Corvane Pennaroc", platform::Buttons::OK,
                            platform::Icon::Critical);
        return 1;
    }
    if (!instance) {
        dialogs->MessageBox("Corvane Pennaroc is already running for " + session.PlatformHome + ".",
                            "Corvane Pennaroc", platform::Buttons::OK, platform::Icon::Exclamation);
        return 1;
    }
    // applicationDirPath needs the application object to exist, so this cannot move above it.
    session.ProgramFolder = PlatformFileName(QCoreApplication::applicationDirPath());
    session.LogFolder = platform::LogFolderOf(session.PlatformHome);
    auto files = std::make_shared<platform::LocalFileSystem>();
    auto profile = std::make_shared<platform::ProfileFile>(files);
    // The registry, the profile, the spreadsheet port and the audit folder lookup are all given
    // the one files object. The designated initializers must keep the order in which Ports
    // declares its members.
    const Ports ports{
        .FileSystem = files,
        .Registry = std::make_shared<platform::RegFileHive>(
            session.PlatformHome + "/registry/HKCU.reg", files),
        .Profile = profile,
        .Search = std::make_shared<platform::DirFileSearch>(),
        .Dialogs = dialogs,
        .Pump = std::make_shared<QtMessagePump>(),
        .Pointer = std::make_shared<QtMousePointer>(),
        .Spreadsheet = std::make_shared<platform::XlsxSpreadsheetAutomation>(files),
        .Xml = std::make_shared<platform::PugiXmlDom>(),
        .CreateServer =
            [home = session.PlatformHome] { return std::make_shared<cad::StandInServer>(home); },
        .AuditFolder = cad::AuditFolderLookup(session.PlatformHome, files, profile),
    };

    // ports lives until main is left, so the dialogs reference stays good for the whole event
    // loop.
    application.ReportFailuresTo(*ports.Dialogs);
    frmMain form(ports, session);
    MainWindow window(form);
    // Set before Form_Load, so that boxes opened while loading already have the window as parent.
    dialogs->SetParent(&window);
    form.Form_Load();
    // Form_Load can decide to end the program; main then leaves before the window is shown, and
    // the remembered placement in the registry stays as it was.
    if (form.EndProgram) {
        return 1;
    }
    // Restored before show, so the window first appears in its old place instead of jumping there.
    window.Restore(ReadRememberedWindow(*ports.Registry));
    window.show();
    const int exitCode = QApplication::exec();
    // Runs after the event loop but while the window still exists to be asked. A failure thrown
    // here reaches the handler below, and the program then returns 1 instead of exitCode.
    WriteRememberedWindow(*ports.Registry, window.Remembered());
    return exitCode;
} catch (...) {
    // What fails outside the event loop, which GuardedApplication guards, ends here once the
    // window and the application are gone: the reason goes to standard error, and the runtime
    // folder and the instance lock are still cleaned up.
    const platform::Failure failure = platform::CurrentFailure(std::current_exception());
    std::cerr << "Pennaroc: " << failure.Text() << " (error " << failure.Number() << ")\n";
    return 1;
}
