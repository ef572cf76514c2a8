// SPDX-License-Identifier: MIT
// The view of frmMain on the offscreen platform, found by objectName.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

#include "ViewFixture.h"
#include "form/WindowStates.h"
#include "gui/MainWindow.h"
#include "shell/UpdateStatusbar.h"
#include "support/TempFolder.h"

using controls::ListItem;

namespace {

// Compares the form's controls with the Qt widgets that show them, in both directions: changes to
// the form must reach the actions, table, combo box and labels, while clicks, triggers and resizes
// must reach the form. init shows a window built on a temporary home folder; cleanup destroys it
// and requires that the queued dialog answers were used, so a test expecting a box queues its
// answer first. Widgets are found by the names of the items and controls. Form rows count from 1,
// model rows from 0. The rows built here go straight into the list, without records.
ListItem Row(const std::string &user, const std::string &file) {
    ListItem item;
    item.Text = user;
    item.SubItem(8) = file;
    item.SubItem(9) = "/data/work";
    // A ticked box means the document is held, so any user text other than "available" ticks it.
    item.Checked = user != "available";
    return item;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> home_;
    // Declared after home_ so that the window is destroyed before the folder it was built on.
    std::unique_ptr<ViewFixture> view_;

    // A missing object is logged by name and returned as null, so the log still names it when a
    // caller dereferences the result at once.
    template <class T> T *Find(const char *name) {
        T *found = view_->window.findChild<T *>(name);
        if (!found) {
            qWarning() << "no" << name;
        }
        return found;
    }

    // Visits a node before its children, so the heads of menus and submenus are reported along
    // with the commands below them.
    void ForEachItem(const MenuNode &node, const std::function<void(const MenuNode &)> &visit) {
        visit(node);
        for (const MenuNode &child : node.Children) {
            ForEachItem(child, visit);
        }
    }

  private slots:
    void init() {
        home_ = std::make_unique<TempFolder>();
        // The one temporary folder serves as both folder arguments. The server is needed later by
        // the combo box test, which asks it for the active project's path.
        view_ = std::make_unique<ViewFixture>(
            home_->Path(), home_->Path(),
            [](Ports &ports, Session &session) { session.Server = ports.CreateServer(); });
        QVERIFY(view_->Show());
    }

    // The window goes before its home folder, and the dialogs handle is copied first because it is
    // checked after both are gone.
    void cleanup() {
        const auto dialogs = view_->dialogs;
        view_.reset();
        home_.reset();
        QVERIFY(dialogs->AllUsed());
    }

    void actionsCarryTheItemsCaptionsAndShortcuts() {
        std::vector<const MenuNode *> nodes;
        for (const MenuNode &menu : view_->form.MenuBar()) {
            ForEachItem(menu, [&](const MenuNode &node) { nodes.push_back(&node); });
        }
        // Just the children are collected here; the pop-up's root is looked up as a QMenu further
        // down.
        for (const MenuNode &child : view_->form.PopupMenu().Children) {
            nodes.push_back(&child);
        }
        // 26 nodes come from the menu bar, heads and separators included, and 5 from the pop-up.
        // Adding or removing a menu item means changing this number.
        QCOMPARE(nodes.size(), std::size_t{31});
        for (const MenuNode *node : nodes) {
            const auto &item = *node->Item;
            auto *action = Find<QAction>(item.Name().c_str());
            QVERIFY2(action, item.Name().c_str());
            QCOMPARE(action->isSeparator(), item.IsSeparator());
            if (!item.IsSeparator()) {
                QCOMPARE(action->text().toStdString(), item.Caption());
            }
            // An item without a shortcut has an empty text, which gives an empty key sequence and
            // equals that of an action with none set.
            QCOMPARE(action->shortcut(), QKeySequence(QString::fromStdString(item.Shortcut())));
        }
        QVERIFY(Find<QMenu>("pupmnuListView"));
        // The loop compares against the item's own text, so a key name that Qt could not parse
        // might agree with itself; the key constant rules that out for Del.
        QCOMPARE(Find<QAction>("mnuDeleteItems")->shortcut(), QKeySequence(Qt::Key_Delete));
    }

    void statesFollowTheForm() {
        // Opened comes first so that StartUp has something to undo: mnuSave goes from on to off,
        // mnuOpen and Combo1 from off to on.
        ApplyWindowState(view_->form, WindowState::Opened);
        QVERIFY(Find<QAction>("mnuSave")->isEnabled());
        QVERIFY(!Find<QAction>("mnuOpen")->isEnabled());
        QVERIFY(!Find<QComboBox>("Combo1")->isEnabled());

        ApplyWindowState(view_->form, WindowState::StartUp);
        QVERIFY(!Find<QAction>("mnuSave")->isEnabled());
        QVERIFY(!Find<QAction>("mnuSaveAs")->isEnabled());
        QVERIFY(!Find<QAction>("mnuStopDocumentsSearch")->isEnabled());
        QVERIFY(Find<QAction>("mnuOpen")->isEnabled());
        QVERIFY(Find<QComboBox>("Combo1")->isEnabled());
        QCOMPARE(view_->window.windowTitle(), QString("Corvane Pennaroc - Unnamed"));
    }

    void gridlinesActionsTickAndSwitchTheList() {
        auto *list = Find<QTableView>("ListViewFiles");
        auto *on = Find<QAction>("mnuGridlinesOn");
        auto *off = Find<QAction>("mnuGridlinesOff");
        // The second round triggers On while it is already ticked. A checkable action outside an
        // exclusive group flips its own tick when triggered, so the tick has to be put back to
        // match the list.
        for (int twice = 0; twice < 2; ++twice) {
            on->trigger();
            QVERIFY(list->showGrid());
            QVERIFY(on->isChecked());
            QVERIFY(!off->isChecked());
        }
        off->trigger();
        QVERIFY(!list->showGrid());
        QVERIFY(off->isChecked());
        QVERIFY(!on->isChecked());
    }

    // On an empty list these commands ask nothing. With the list focused too: the menu's
    // Ctrl+A and Del win over the list's own keys.
    void shortcutsTriggerTheirActions() {
        auto *list = Find<QTableView>("ListViewFiles");
        for (QWidget *focus : {static_cast<QWidget *>(&view_->window), list->viewport()}) {
            for (const char *name : {"mnuNew", "mnuSelectAll", "mnuDeleteItems"}) {
                auto *action = Find<QAction>(name);
                QSignalSpy spy(action, &QAction::triggered);
                // Takes the first key combination of the shortcut, so the test presses what the
                // action really carries.
                const QKeyCombination keys = action->shortcut()[0];
                QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
                QVERIFY2(spy.count() == 1, name);
            }
        }
    }

    void minimisingChangesNothing() {
        view_->window.resize(800, 500);
        // Waits until the size has settled before remembering the layout; a late resize would
        // otherwise look like a change made by minimising.
        QTRY_COMPARE(view_->window.size(), QSize(800, 500));
        const int frameHeight = view_->form.Frame1.Height;
        const QRect listAt = Find<QWidget>("ListViewFiles")->geometry();
        view_->window.setWindowState(Qt::WindowMinimized);
        // Waiting for the form's flag proves that the state change arrived, so the equal sizes
        // below do not merely mean that nothing has been processed yet.
        QTRY_VERIFY(view_->form.Form.Minimised);
        QCOMPARE(view_->form.Frame1.Height, frameHeight);
        QCOMPARE(Find<QWidget>("ListViewFiles")->geometry(), listAt);
        view_->window.setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!view_->form.Form.Minimised);
    }

    void popupMenuShowsOnRequestWithTheItemsStates() {
        auto *popup = Find<QMenu>("pupmnuListView");
        // Changed on the form before the pop-up is requested: the matching action must be disabled
        // while its neighbour pupmnuReserve stays enabled.
        view_->form.pupmnuDeleteItems.SetEnabled(false);
        view_->form.Form.PopupMenu("pupmnuListView");
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(!Find<QAction>("pupmnuDeleteItems")->isEnabled());
        QVERIFY(Find<QAction>("pupmnuReserve")->isEnabled());
        // Four commands and one separator.
        QCOMPARE(popup->actions().size(), 5);
        popup->close();
    }

    void infoActionShowsTheBox() {
        // The box is answered inside trigger(), so the answer must be waiting; if no box came up,
        // cleanup would find it unused.
        view_->dialogs->QueueAnswer(platform::Answer::OK);
        Find<QAction>("mnuInfo")->trigger();
        QCOMPARE(view_->dialogs->Shown.size(), std::size_t{1});
        QCOMPARE(view_->dialogs->Shown[0].Title, std::string("Corvane Pennaroc"));
    }

    void resizeLaysOutTheControls() {
        const Twips &twips = view_->window.Scale();
        // The small size forces the layout onto its lower limits, the large one leaves it room.
        for (QSize size : {QSize(900, 600), QSize(300, 120)}) {
            view_->window.resize(size);
            QTRY_COMPARE(view_->window.size(), size);
            auto *client = view_->window.centralWidget();
            QCOMPARE(view_->form.Form.ScaleWidth, twips.FromPixelsX(client->width()));
            QCOMPARE(view_->form.Form.ScaleHeight, twips.FromPixelsY(client->height()));
            // The combo box is 3000 twips narrower than the client area but at least 4000. At 15
            // twips per pixel a client 900 pixels wide has 13500 twips and gives 10500; one of 300
            // pixels has 4500, which would leave 1500 and is raised to 4000.
            const int comboWidth = std::max(view_->form.Form.ScaleWidth - 3000, 4000);
            QCOMPARE(view_->form.Combo1.Width, comboWidth);

            // The form holds twips and the widgets pixels, so positions are converted before
            // comparing. Height is left out and checked below for the list alone. A failing
            // QCOMPARE returns from this lambda and not from the test, so the remaining controls
            // are still compared.
            auto expectPlaced = [&](const char *name, const controls::Control &c) {
                const QRect at = Find<QWidget>(name)->geometry();
                QCOMPARE(at.x(), twips.ToPixelsX(c.Left));
                QCOMPARE(at.y(), twips.ToPixelsY(c.Top));
                QCOMPARE(at.width(), twips.ToPixelsX(c.Width));
            };
            expectPlaced("Frame1", view_->form.Frame1);
            expectPlaced("Combo1", view_->form.Combo1);
            expectPlaced("PBoxRight", view_->form.PBoxRight);
            expectPlaced("ListViewFiles", view_->form.ListViewFiles);
            QCOMPARE(Find<QWidget>("ListViewFiles")->height(),
                     twips.ToPixelsY(view_->form.ListViewFiles.Height));
            // bottom() is the last pixel row inside the status bar, hence the height minus 1 for a
            // bar that touches the lower edge.
            QCOMPARE(Find<QStatusBar>("StatusBar1")->geometry().bottom(), client->height() - 1);
        }
    }

    void columnsHaveTheirCaptionsAndWidths() {
        auto *list = Find<QTableView>("ListViewFiles");
        const auto &headers = view_->form.ListViewFiles.ColumnHeaders();
        QCOMPARE(list->model()->columnCount(), 11);
        QCOMPARE(headers.back().Text, std::string("Checked Out For"));
        for (int column = 0; column < 11; ++column) {
            const auto &header = headers[static_cast<std::size_t>(column)];
            QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString().toStdString(),
                     header.Text);
            // Header widths are kept in twips and must go through the window's scale to match the
            // section sizes in pixels.
            QCOMPARE(list->horizontalHeader()->sectionSize(column),
                     view_->window.Scale().ToPixelsX(header.Width));
        }
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void rowsShowWithTheirCheckBoxesAfterOneReset() {
        auto *list = Find<QTableView>("ListViewFiles");
        QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
        view_->form.ListViewFiles.AddRows(
            {Row("available", "a.kpt"), Row("jdoe", "b.kam"), Row("available", "c.kdw")});
        // Three rows in one AddRows call make one reset, not three.
        QCOMPARE(resets.count(), 1);
        const QAbstractItemModel *model = list->model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(1, 0).data().toString(), QString("jdoe"));
        QCOMPARE(model->index(1, 8).data().toString(), QString("b.kam"));
        QCOMPARE(model->index(1, 9).data().toString(), QString("/data/work"));
        QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 Qt::Unchecked);
        QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

        // Form row 1 is model row 0: the tick set on the form must show in the model without
        // another fill.
        view_->form.ListViewFiles.SetChecked(1, true);
        QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        // Removes "b.kam", so "c.kdw" moves up from model row 2 to row 1.
        view_->form.ListViewFiles.Remove(2);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(1, 8).data().toString(), QString("c.kdw"));
    }

    void clickOnACheckBoxLeavesItAndSelectionIsWrittenBack() {
        auto *list = Find<QTableView>("ListViewFiles");
        view_->form.ListViewFiles.AddRows(
            {Row("available", "a.kpt"), Row("jdoe", "b.kam"), Row("available", "c.kdw")});
        const QRect first = list->visualRect(list->model()->index(0, 0));
        // Aims 8 pixels in from the cell's left edge, where the check box is. The click must
        // select the row and still leave the box unticked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(first.left() + 8, first.center().y()));
        QVERIFY(!view_->form.ListViewFiles.ListItems(1).Checked);
        QVERIFY(view_->form.ListViewFiles.ListItems(1).Selected);

        // Column 3 keeps this click away from the check box; with Ctrl it adds the third row and
        // leaves the first selected.
        const QRect third = list->visualRect(list->model()->index(2, 3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
        QVERIFY(view_->form.ListViewFiles.ListItems(1).Selected);
        QVERIFY(!view_->form.ListViewFiles.ListItems(2).Selected);
        QVERIFY(view_->form.ListViewFiles.ListItems(3).Selected);

        // The other direction: a selection set on the form replaces the one made by mouse, leaving
        // form row 2, which is model row 1.
        view_->form.ListViewFiles.SetSelectedRows({2});
        const auto selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].row(), 1);
    }

    void sortedRowsShowInTheModelsOrder() {
        auto *list = Find<QTableView>("ListViewFiles");
        view_->form.ListViewFiles.AddRows({Row("b", "9.kpt"), Row("a", "10.kpt")});
        view_->form.ListViewFiles.SetSelected(1, true); // "9.kpt"
        // Key 8 sorts by file name as text, so "10.kpt" goes ahead of "9.kpt" and the selected row
        // moves from model row 0 to 1. The header must show the sort although nobody clicked it.
        view_->form.ListViewFiles.SetSortKey(8);
        view_->form.ListViewFiles.SetSorted(true);
        QCOMPARE(list->model()->index(0, 8).data().toString(), QString("10.kpt"));
        const auto selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].row(), 1);
        QVERIFY(list->horizontalHeader()->isSortIndicatorShown());
        QCOMPARE(list->horizontalHeader()->sortIndicatorSection(), 8);
    }

    // A choice while the list has rows is put back on the current project.
    void comboMirrorsTheModelAndForwardsChoices() {
        auto *combo = Find<QComboBox>("Combo1");
        const std::string standard = view_->session.Server->ProjectManager()->ActiveProjectPath();
        view_->form.Combo1.AddItem(standard);
        view_->form.Combo1.AddItem(home_->Path() + "/other.kpj");
        // Choosing an entry on the form is enough to set the session's project path and the text
        // of panel 2, as the checks below require.
        view_->form.Combo1.SetListIndex(0);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText().toStdString(), standard);
        QCOMPARE(view_->session.CurrentProjectPath, standard);
        QCOMPARE(Find<QLabel>("StatusBar1Panel2")->text(), QString("Multi-User mode: Pennaroc"));

        view_->form.ListViewFiles.AddRows({Row("available", "a.kpt")});
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the test emits it to play that part.
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        // Both sides are checked: the form must stay on entry 0, and the combo box, already moved
        // to 1, must be set back.
        QCOMPARE(view_->form.Combo1.ListIndex(), 0);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(view_->session.CurrentProjectPath, standard);
    }

    void statusPanelsShowTheirTexts() {
        view_->session.CurrentReservationUser = "jdoe";
        view_->session.ProjectKindName = "Shared";
        // Carries the session's values into the form's panels; the labels have to follow from that
        // with no further call.
        UpdateStatusbar(view_->session, view_->form.StatusBar1);
        QCOMPARE(Find<QLabel>("StatusBar1Panel1")->text(), QString("User name: jdoe"));
        QCOMPARE(Find<QLabel>("StatusBar1Panel2")->text(), QString("Multi-User mode: Shared"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
