// SPDX-License-Identifier: MIT
// The status bar's panels in the view: panel 2 stands after panel 1, whatever width the
// form gives panel 1.
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "ViewFixture.h"
#include "shell/UpdateStatusbar.h"
#include "support/TempFolder.h"

using controls::PanelAutoSize;

// Each test sets panel 1's width through the form's status bar, forces a layout and then measures
// the real labels. Sizes on the form's side are in twips, those on the labels in pixels.
class StatusPanelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> home_;
    std::unique_ptr<ViewFixture> view_;

    // Panels count from 1, as in the form's status bar.
    QLabel *Panel(int panel) {
        return view_->window.findChild<QLabel *>(QString("StatusBar1Panel%1").arg(panel));
    }

    // Applies the layout at once. Otherwise it would wait for a posted event, and the tests would
    // measure the old geometry.
    void LayOut() { view_->window.findChild<QStatusBar *>("StatusBar1")->layout()->activate(); }

    // As a search has it: a long progress text in a panel of a fixed width.
    void FixPanel1(int twips) {
        auto &bar = view_->form.StatusBar1;
        bar.SetText(1, "Searching . . . /data/workgroup/a rather long folder name/and "
                       "another one below it/and the deepest folder of them all");
        // With auto-size off, the width set next decides and not the long text.
        bar.SetAutoSize(1, PanelAutoSize::None);
        bar.SetWidth(1, twips);
        LayOut();
    }

    void VerifyPanel2FollowsReadably() {
        QLabel *first = Panel(1);
        QLabel *second = Panel(2);
        QVERIFY(first->isVisible() && second->isVisible());
        QVERIFY(first->width() > 0);
        // QRect::right() is the last pixel inside the label: a panel at x 0 with width 100 ends at
        // 99, so panel 2 may start at 100 but not earlier.
        QVERIFY2(second->x() > first->geometry().right(), "panel 2 overlaps panel 1");
        // Panel 2 may not be squeezed below what its text needs, nor, by the next check, run out
        // of its parent on the right.
        QVERIFY(second->width() >= second->sizeHint().width());
        QVERIFY(second->geometry().right() < second->parentWidget()->width());
    }

  private slots:
    void init() {
        home_ = std::make_unique<TempFolder>();
        view_ = std::make_unique<ViewFixture>(home_->Path(), home_->Path(),
                                              [](Ports &ports, Session &session) {
                                                  session.Server = ports.CreateServer();
                                                  session.CurrentReservationUser = "jdoe";
                                                  session.ProjectKindName = "Shared";
                                              });
        QVERIFY(view_->Show());
        // Fills the panels from the session, which gives panel 1 the text "User name: jdoe".
        UpdateStatusbar(view_->session, view_->form.StatusBar1);
    }

    void cleanup() {
        view_.reset();
        home_.reset();
    }

    void panel2FollowsAPanel1AsWideAsTheWindow() {
        // Ten twips are less than a pixel at 96 dpi, where a pixel is 15 twips, so panel 1 asks
        // for practically the whole width.
        FixPanel1(view_->form.Form.ScaleWidth - 10);
        VerifyPanel2FollowsReadably();
        // An upper bound only, since panel 1 may have to give up width to leave room for panel 2.
        QVERIFY(Panel(1)->width() <=
                view_->window.Scale().ToPixelsX(view_->form.Form.ScaleWidth - 10));
    }

    void aNarrowFixedPanelKeepsItsWidth() {
        FixPanel1(1500);
        // 1500 twips are 100 pixels at 96 dpi; going through the window's scale keeps the check
        // right at other resolutions.
        QCOMPARE(Panel(1)->width(), view_->window.Scale().ToPixelsX(1500));
        VerifyPanel2FollowsReadably();
    }

    void panel1FollowsItsTextAgainAfterTheRefresh() {
        FixPanel1(view_->form.Form.ScaleWidth - 10);
        // The refresh must undo both parts of FixPanel1, the long text and the fixed width, so
        // that the label is again as wide as its size hint.
        UpdateStatusbar(view_->session, view_->form.StatusBar1);
        LayOut();
        QCOMPARE(Panel(1)->text(), QString("User name: jdoe"));
        QCOMPARE(Panel(1)->width(), Panel(1)->sizeHint().width());
        VerifyPanel2FollowsReadably();
    }
};

QTEST_MAIN(StatusPanelsTest)
#include "StatusPanelsTest.moc"
