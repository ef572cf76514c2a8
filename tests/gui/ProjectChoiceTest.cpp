// SPDX-License-Identifier: MIT
// The drop-down of the started program, found by objectName: a choice runs the choice
// handling against the stand-in server, and closing the window gives the project back.
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <memory>

#include "ViewFixture.h"
#include "support/PlatformApp.h"

// Drives a loaded form and its shown window against a real set of project files. Before each test,
// init builds the platform folders, three projects and the server settings, and only then loads
// the form, which reads them. A test picks an entry of the drop-down and reads the outcome from
// the status labels, the session, the server and the recorded dialogs. An answer must be queued
// before the choice that raises the box, and cleanup checks that none is left over.
class ProjectChoiceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformApp> p_;
    // Built from paths of p_, so it is declared after it and destroyed before it.
    std::unique_ptr<ViewFixture> view_;
    std::string shared_, semi_, kaverel_;

    QComboBox *Combo() { return view_->window.findChild<QComboBox *>("Combo1"); }
    QString Panel(int panel) {
        return view_->window.findChild<QLabel *>(QString("StatusBar1Panel%1").arg(panel))->text();
    }
    // findText gives -1 for a path that is not listed, so a missing project fails here and not as
    // a wrong selection later.
    void Choose(const std::string &path) {
        const int index = Combo()->findText(QString::fromStdString(path));
        QVERIFY(index >= 0);
        Combo()->setCurrentIndex(index);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is emitted
        // by hand to run the choice handling.
        emit Combo()->activated(index);
    }

  private slots:
    void init() {
        p_ = std::make_unique<PlatformApp>();
        shared_ = p_->XmlProject(p_->projects + "/shared.kpj", "Shared");
        semi_ = p_->IniProject(p_->projects + "/semi.kpj", "Semi-Isolated");
        kaverel_ = p_->XmlProject(p_->projects + "/kaverel.kpj", "Kaverel");
        p_->SetServerSetting("ActiveProject", shared_);
        p_->SetServerSetting("ReservationUser", "erin");
        view_ = std::make_unique<ViewFixture>(p_->home, p_->temp / "logs");
        view_->form.Form_Load();
        QVERIFY(!view_->form.EndProgram);
        QVERIFY(view_->Show());
    }

    void cleanup() {
        QVERIFY(view_->dialogs->AllUsed());
        view_.reset();
        p_.reset();
    }

    void startUpShowsTheServersProjectsUserAndMode() {
        // The three projects made in init and one more.
        QCOMPARE(Combo()->count(), 4);
        QCOMPARE(Combo()->currentText().toStdString(), shared_);
        QCOMPARE(Panel(1), QString("User name: erin"));
        QCOMPARE(Panel(2), QString("Multi-User mode: Shared"));
    }

    void aChoiceSwitchesTheServerAndTheStatusBar() {
        view_->dialogs->QueueAnswer(platform::Answer::OK);
        Choose(semi_);
        QCOMPARE(p_->Server().ActiveProjectPath(), semi_);
        QCOMPARE(view_->dialogs->Shown.size(), std::size_t(1));
        // rfind with start 0 can match only at the front, so this tests how the text begins.
        QVERIFY(view_->dialogs->Shown[0].Text.rfind("You are running in Semi-Isolated mode.\r",
                                                    0) == 0);
        // The panel and the session differ here on purpose: "Pennaroc" is displayed while the kind
        // stays "Semi-Isolated".
        QCOMPARE(Panel(2), QString("Multi-User mode: Pennaroc"));
        QCOMPARE(view_->session.ProjectKindName, std::string("Semi-Isolated"));
    }

    void aKaverelChoiceFallsBackToTheServersProject() {
        view_->dialogs->QueueAnswer(platform::Answer::OK);
        Choose(kaverel_);
        QCOMPARE(view_->dialogs->Shown.size(), std::size_t(1));
        QCOMPARE(view_->dialogs->Shown[0].Text,
                 std::string("Pennaroc can not be used for Kaverel projects."));
        // The fallback is the default project, not shared_, which was active before the choice.
        QCOMPARE(Combo()->currentIndex(), 0);
        QCOMPARE(view_->session.CurrentProjectPath, p_->DefaultProject());
        QCOMPARE(Panel(2), QString("Multi-User mode: Pennaroc"));
    }

    void closingTheWindowGivesTheProjectBack() {
        view_->dialogs->QueueAnswer(platform::Answer::OK);
        Choose(semi_);
        // close() handles the close event before it returns, so the results can be checked at
        // once.
        view_->window.close();
        QCOMPARE(p_->ServerSetting("ActiveProject"), shared_);
        QVERIFY(view_->session.Server == nullptr);
    }
};

QTEST_MAIN(ProjectChoiceTest)
#include "ProjectChoiceTest.moc"
