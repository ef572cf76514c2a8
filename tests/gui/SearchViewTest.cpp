// SPDX-License-Identifier: MIT
// The view during a document search: the walk runs Qt's pending events, so the stop action
// and a close of the window reach the form while the search runs.
#include <QAction>
#include <QTest>
#include <memory>

#include "ViewFixture.h"
#include "documents/clsFiles.h"
#include "form/WindowStates.h"
#include "gui/MainWindow.h"
#include "gui/QtMessagePump.h"
#include "support/TempFolder.h"

class SearchViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> temp_;
    std::unique_ptr<ViewFixture> view_;

    QAction *Action(const char *name) { return view_->window.findChild<QAction *>(name); }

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
        view_->dialogs->QueueAnswer(platform::Answer::OK);
        view_->dialogs->QueueFolder(tree);
        QMetaObject::invokeMethod(&view_->window, work, Qt::QueuedConnection);
        Action("mnuDocumentsSearch")->trigger();
    }

  private slots:
    void init() {
        temp_ = std::make_unique<TempFolder>();
        view_ = std::make_unique<ViewFixture>(*temp_ / "home", temp_->Path(),
                                              [](Ports &ports, Session &session) {
                                                  ports.Pump = std::make_shared<QtMessagePump>();
                                                  session.Server = ports.CreateServer();
                                                  session.Files = std::make_shared<clsFiles>();
                                              });
        ApplyWindowState(view_->form, WindowState::StartUp);
        QVERIFY(view_->Show());
    }

    void cleanup() {
        view_.reset();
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
        QVERIFY(view_->session.StopSearch);
        QCOMPARE(view_->form.ListViewFiles.Count(), 0);
        QCOMPARE(view_->session.Files->Count(), 0);
        QVERIFY(!Action("mnuStopDocumentsSearch")->isEnabled());
    }

    // A close during the walk waits for it; then the window closes and shut-down runs.
    void closeWaitsForTheWalk() {
        bool openDuringWalk = false;
        SearchWith(Tree(), [this, &openDuringWalk] {
            view_->window.close();
            openDuringWalk =
                view_->window.isVisible() && view_->session.Files && view_->session.Server;
        });
        QVERIFY(openDuringWalk);
        QVERIFY(!view_->window.isVisible());
        QVERIFY(!view_->session.Files);
        QVERIFY(!view_->session.Server);
    }
};

QTEST_MAIN(SearchViewTest)
#include "SearchViewTest.moc"
