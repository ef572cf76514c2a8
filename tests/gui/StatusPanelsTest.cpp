// SPDX-License-Identifier: MIT
// The status bar's panels in the view: panel 2 stands after panel 1, whatever width the
// form gives panel 1.
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "gui/MainWindow.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/PugiXmlDom.h"
#include "shell/UpdateStatusbar.h"
#include "standin/StandInServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

using controls::PanelAutoSize;

class StatusPanelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> home_;
    std::unique_ptr<App> app_;
    std::unique_ptr<frmMain> form_;
    std::unique_ptr<MainWindow> window_;

    QLabel *Panel(int panel) {
        return window_->findChild<QLabel *>(QString("StatusBar1Panel%1").arg(panel));
    }

    void LayOut() { window_->findChild<QStatusBar *>("StatusBar1")->layout()->activate(); }

    // As a search has it: a long progress text in a panel of a fixed width.
    void FixPanel1(int twips) {
        auto &bar = form_->StatusBar1;
        bar.SetText(1, "Searching . . . /data/workgroup/a rather long folder name/and "
                       "another one below it/and the deepest folder of them all");
        bar.SetAutoSize(1, PanelAutoSize::None);
        bar.SetWidth(1, twips);
        LayOut();
    }

    void VerifyPanel2FollowsReadably() {
        QLabel *first = Panel(1);
        QLabel *second = Panel(2);
        QVERIFY(first->isVisible() && second->isVisible());
        QVERIFY(first->width() > 0);
        QVERIFY2(second->x() > first->geometry().right(), "panel 2 overlaps panel 1");
        QVERIFY(second->width() >= second->sizeHint().width());
        QVERIFY(second->geometry().right() < second->parentWidget()->width());
    }

  private slots:
    void init() {
        home_ = std::make_unique<TempFolder>();
        app_ = std::make_unique<App>();
        app_->Dialogs = std::make_shared<ScriptedDialogs>();
        app_->PlatformHome = home_->Path();
        app_->LogFolder = home_->Path();
        app_->FileSystem = std::make_shared<platform::LocalFileSystem>();
        app_->Xml = std::make_shared<platform::PugiXmlDom>();
        app_->Server = std::make_shared<cad::StandInServer>(home_->Path());
        app_->CurrentReservationUser = "jdoe";
        app_->ProjectKindName = "Shared";
        form_ = std::make_unique<frmMain>(*app_);
        window_ = std::make_unique<MainWindow>(*form_);
        window_->Restore({});
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        UpdateStatusbar(*app_, form_->StatusBar1);
    }

    void cleanup() {
        window_.reset();
        form_.reset();
        app_.reset();
        home_.reset();
    }

    void panel2FollowsAPanel1AsWideAsTheWindow() {
        FixPanel1(form_->Form.ScaleWidth - 10);
        VerifyPanel2FollowsReadably();
        QVERIFY(Panel(1)->width() <= window_->Scale().ToPixelsX(form_->Form.ScaleWidth - 10));
    }

    void aNarrowFixedPanelKeepsItsWidth() {
        FixPanel1(1500);
        QCOMPARE(Panel(1)->width(), window_->Scale().ToPixelsX(1500));
        VerifyPanel2FollowsReadably();
    }

    void panel1FollowsItsTextAgainAfterTheRefresh() {
        FixPanel1(form_->Form.ScaleWidth - 10);
        UpdateStatusbar(*app_, form_->StatusBar1);
        LayOut();
        QCOMPARE(Panel(1)->text(), QString("User name: jdoe"));
        QCOMPARE(Panel(1)->width(), Panel(1)->sizeHint().width());
        VerifyPanel2FollowsReadably();
    }
};

QTEST_MAIN(StatusPanelsTest)
#include "StatusPanelsTest.moc"
