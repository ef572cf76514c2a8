// SPDX-License-Identifier: MIT
// The reservation actions of the view, fired by objectName: each reaches its form entry, and
// the rows and check boxes follow the server.
#include <QAction>
#include <QLabel>
#include <QTest>
#include <filesystem>
#include <memory>

#include "ViewFixture.h"
#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "form/WindowStates.h"
#include "gui/QtMessagePump.h"
#include "standin/ServerState.h"
#include "support/PlatformApp.h"

// The texts a label had whenever it was painted.
class PaintedTexts : public QObject {
  public:
    // Texts in paint order, repeats included. The filter runs before the label handles the event,
    // so each entry is the text about to be drawn.
    QStringList Texts;
    // The cast is unchecked, so this filter may be installed on a QLabel only. Returning false
    // passes the event on, so the label still paints.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            Texts << static_cast<QLabel *>(watched)->text();
        return false;
    }
};

// Each test starts from a new platform home, server and window with one document in row 1. What a
// reservation did is read twice, from the server's store and from the list row, so a view that
// only looks right fails.
class ReservationViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformApp> platform_;
    // Lives on platform_'s home and temp folder, so it is built after platform_ and released
    // before it.
    std::unique_ptr<ViewFixture> view_;
    std::string document_;

    // Null when the window has no action of that name; a misspelt name shows up as a null pointer
    // in the test.
    QAction *Action(const char *name) { return view_->window.findChild<QAction *>(name); }

    // Opens the stored state under the same home afresh instead of asking the view's session. The
    // lookup key is the canonical path, which needs document_ to exist on disk. An empty string
    // means nobody holds the document.
    std::string Holder() {
        const auto found = cad::ServerState(platform_->home)
                               .Store()
                               .Find(std::filesystem::canonical(document_).string());
        return found ? found->User : "";
    }

  private slots:
    void init() {
        platform_ = std::make_unique<PlatformApp>();
        // The lambda runs inside the fixture's constructor, before the form exists. view_ is still
        // null then, so it may use only the ports and session it is handed.
        view_ = std::make_unique<ViewFixture>(
            platform_->home, platform_->temp / "logs", [this](Ports &ports, Session &session) {
                session.Server = ports.CreateServer();
                session.Files = std::make_shared<clsFiles>();
                const std::string project =
                    platform_->XmlProject(platform_->projects + "/Design.kpj", "Shared");
                // Server and session each keep their own project and user; both get the same
                // values here so that they start in agreement.
                session.Server->ProjectManager()->SetActiveProjectPath(project);
                session.Server->SetReservationUser("me");
                session.StartProjectPath = session.CurrentProjectPath = project;
                session.StartReservationUser = session.CurrentReservationUser = "me";
                document_ = platform_->temp / "work/a.kpt";
                // The file has to be written before OpenDocument reads it.
                WriteTestFile(document_, "CorvaneDocument 1\nVersion=3\n");
                // Puts the document's record into session.Files, where Item(1) finds it below.
                ReadDocumentStatus(*ports.FileSystem, *session.Files,
                                   *session.Server->OpenDocument(document_));
            });
        ApplyWindowState(view_->form, WindowState::StartUp);
        // Row 1 is made from record 1 and then selected, so that the reserve actions have a file
        // to work on.
        view_->form.ListViewFiles.AddRows({RowOfRecord(*view_->session.Files->Item(1), 1)});
        view_->form.ListViewFiles.SetSelectedRows({1});
        view_->window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view_->window));
    }

    // The view goes first, because its session still refers to files under the platform home.
    void cleanup() {
        view_.reset();
        platform_.reset();
    }

    void checkOutAndInFromMenuAndPopup() {
        const std::pair<const char *, const char *> pairs[] = {
            {"mnuReserveSelectedFiles", "mnuUnreserveSelectedFiles"},
            {"pupmnuReserve", "pupmnuUnreserve"},
        };
        // Each pair checks out and back in, so the second pair starts from the same free document
        // as the first.
        for (const auto &[out, in] : pairs) {
            QVERIFY(Action(out) && Action(in));
            Action(out)->trigger();
            QCOMPARE(Holder(), std::string("me"));
            QCOMPARE(view_->form.ListViewFiles.ListItems(1).Text, std::string("me"));
            QVERIFY(view_->form.ListViewFiles.ListItems(1).Checked);
            Action(in)->trigger();
            QCOMPARE(Holder(), std::string());
            QCOMPARE(view_->form.ListViewFiles.ListItems(1).Text, std::string("available"));
            QVERIFY(!view_->form.ListViewFiles.ListItems(1).Checked);
        }
        // Neither direction may open a dialog, on success least of all.
        QVERIFY(view_->dialogs->Shown.empty());
    }

    void checkOutForAnotherUser() {
        // The answer is queued before the trigger, because the input dialog is answered while the
        // action runs.
        view_->dialogs->QueueInput("alice");
        QVERIFY(Action("mnuReserveForUser"));
        Action("mnuReserveForUser")->trigger();
        QCOMPARE(view_->form.StatusBar1.Panels(1).Text, std::string("User name: alice"));
        Action("mnuReserveSelectedFiles")->trigger();
        QCOMPARE(Holder(), std::string("alice"));
        // Only the view's current user changed: the document went to alice, yet the server's own
        // user is still the one set in init.
        QCOMPARE(view_->session.Server->ReservationUser(), std::string("me"));
    }

    // The run lets no event run, yet its progress reaches the screen: the first panel is
    // painted with it during the run, and shows the user again afterwards.
    void runPaintsItsProgressInTheFirstPanel() {
        // Set here and not in init, so the other tests keep the pump that the fixture composed.
        view_->ports.Pump = std::make_shared<QtMessagePump>();
        auto *panel = view_->window.findChild<QLabel *>("StatusBar1Panel1");
        QVERIFY(panel);
        PaintedTexts painted;
        panel->installEventFilter(&painted);
        // The trigger returns when the run is over, and the test runs no event loop of its own
        // between installing and removing the filter. So a recorded text was painted during the
        // run.
        Action("mnuReserveSelectedFiles")->trigger();
        panel->removeEventFilter(&painted);
        QVERIFY2(painted.Texts.contains("Checking out 1 of 1: a.kpt"),
                 qPrintable(painted.Texts.join(" | ")));
        QCOMPARE(panel->text(), QString("User name: me"));
    }
};

QTEST_MAIN(ReservationViewTest)
#include "ReservationViewTest.moc"
