// SPDX-License-Identifier: MIT
// The view during a document search: the walk runs Qt's pending events, so the stop action
// and a close of the window reach the form while the search runs.
#include <QAction>
#include <QTest>
#include <memory>

#include "documents/clsFiles.h"
#include "form/WindowStates.h"
#include "gui/MainWindow.h"
#include "gui/QtMessagePump.h"
#include "platform/posix/DirFileSearch.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "platform/posix/RegFileHive.h"
#include "standin/StandInServer.h"
#include "support/PlatformApp.h"

class SearchViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> temp_;
    std::shared_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<App> app_;
    std::unique_ptr<frmMain> form_;
    std::unique_ptr<MainWindow> window_;

    QAction *Action(const char *name) { return window_->findChild<QAction *>(name); }

    // The picked folder's first entry is a folder, so the first pump comes before any document.
    std::string Tree() {
        const std::string tree = *temp_ / "tree";
        for (const char *relative : {"sub/one.kpt", "sub/two.kam", "sub/deeper/three.kpt"}) {
            WriteTestFile(tree + "/" + relative, "CorvaneDocument 1\n");
        }
        return tree;
    }

    // Starts the search of tree; during its walk, work runs as one of Qt's pending events.
    void SearchWith(const std::string &tree, const std::function<void()> &work) {
        dialogs_->QueueAnswer(platform::Answer::OK);
        dialogs_->QueueFolder(tree);
        QMetaObject::invokeMethod(window_.get(), work, Qt::QueuedConnection);
        Action("mnuDocumentsSearch")->trigger();
    }

  private slots:
    void init() {
        temp_ = std::make_unique<TempFolder>();
        dialogs_ = std::make_shared<ScriptedDialogs>();
        app_ = std::make_unique<App>();
        App &app = *app_;
        app.Dialogs = dialogs_;
        app.PlatformHome = *temp_ / "home";
        app.LogFolder = temp_->Path();
        app.FileSystem = std::make_shared<platform::LocalFileSystem>();
        app.Xml = std::make_shared<platform::PugiXmlDom>();
        app.Profile = std::make_shared<platform::ProfileFile>(app.FileSystem);
        app.Registry =
            std::make_shared<platform::RegFileHive>(app.PlatformHome + "/HKCU.reg", app.FileSystem);
        app.Search = std::make_shared<platform::DirFileSearch>();
        app.Pump = std::make_shared<QtMessagePump>();
        app.Pointer = std::make_shared<RecordedPointer>();
        app.Server = std::make_shared<cad::StandInServer>(app.PlatformHome);
        app.Files = std::make_shared<clsFiles>();
        form_ = std::make_unique<frmMain>(app);
        window_ = std::make_unique<MainWindow>(*form_);
        ApplyWindowState(*form_, WindowState::StartUp);
        window_->Restore({});
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        window_.reset();
        form_.reset();
        app_.reset();
        temp_.reset();
    }

    // The stop action is enabled while the walk runs and its trigger ends the walk.
    void stopActionEndsTheWalk() {
        bool stopEnabled = false;
        SearchWith(Tree(), [this, &stopEnabled] {
            QAction *stop = Action("mnuStopDocumentsSearch");
            stopEnabled = stop->isEnabled();
            stop->trigger();
        });

        QVERIFY(stopEnabled);
        QVERIFY(app_->StopSearch);
        QCOMPARE(form_->ListViewFiles.Count(), 0);
        QCOMPARE(app_->Files->Count(), 0);
        QVERIFY(!Action("mnuStopDocumentsSearch")->isEnabled());
    }

    // A close during the walk waits for it; then the window closes and shut-down runs.
    void closeWaitsForTheWalk() {
        bool openDuringWalk = false;
        SearchWith(Tree(), [this, &openDuringWalk] {
            window_->close();
            openDuringWalk = window_->isVisible() && app_->Files && app_->Server;
        });
        QVERIFY(openDuringWalk);
        QVERIFY(!window_->isVisible());
        QVERIFY(!app_->Files);
        QVERIFY(!app_->Server);
    }
};

QTEST_MAIN(SearchViewTest)
#include "SearchViewTest.moc"
