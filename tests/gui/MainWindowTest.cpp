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

#include "form/WindowStates.h"
#include "gui/MainWindow.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"
#include "platform/posix/PugiXmlDom.h"
#include "shell/UpdateStatusbar.h"
#include "standin/StandInServer.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

using controls::ListItem;

namespace {

ListItem Row(const std::string &user, const std::string &file) {
    ListItem item;
    item.Text = user;
    item.SubItem(8) = file;
    item.SubItem(9) = "/data/work";
    item.Checked = user != "available";
    return item;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> home_;
    std::shared_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<App> app_;
    std::unique_ptr<frmMain> form_;
    std::unique_ptr<MainWindow> window_;

    template <class T> T *Find(const char *name) {
        T *found = window_->findChild<T *>(name);
        if (!found) {
            qWarning() << "no" << name;
        }
        return found;
    }

    void ForEachItem(const MenuNode &node, const std::function<void(const MenuNode &)> &visit) {
        visit(node);
        for (const MenuNode &child : node.Children) {
            ForEachItem(child, visit);
        }
    }

  private slots:
    void init() {
        home_ = std::make_unique<TempFolder>();
        dialogs_ = std::make_shared<ScriptedDialogs>();
        app_ = std::make_unique<App>();
        app_->Dialogs = dialogs_;
        app_->PlatformHome = home_->Path();
        app_->LogFolder = home_->Path();
        app_->FileSystem = std::make_shared<platform::LocalFileSystem>();
        app_->Xml = std::make_shared<platform::PugiXmlDom>();
        app_->Profile = std::make_shared<platform::ProfileFile>(app_->FileSystem);
        app_->Server = std::make_shared<cad::StandInServer>(home_->Path());
        form_ = std::make_unique<frmMain>(*app_);
        window_ = std::make_unique<MainWindow>(*form_);
        window_->Restore({});
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup() {
        window_.reset();
        form_.reset();
        app_.reset();
        home_.reset();
        QVERIFY(dialogs_->AllUsed());
    }

    void actionsCarryTheItemsCaptionsAndShortcuts() {
        std::vector<const MenuNode *> nodes;
        for (const MenuNode &menu : form_->MenuBar()) {
            ForEachItem(menu, [&](const MenuNode &node) { nodes.push_back(&node); });
        }
        for (const MenuNode &child : form_->PopupMenu().Children) {
            nodes.push_back(&child);
        }
        QCOMPARE(nodes.size(), std::size_t{31});
        for (const MenuNode *node : nodes) {
            const auto &item = *node->Item;
            auto *action = Find<QAction>(item.Name().c_str());
            QVERIFY2(action, item.Name().c_str());
            QCOMPARE(action->isSeparator(), item.IsSeparator());
            if (!item.IsSeparator()) {
                QCOMPARE(action->text().toStdString(), item.Caption());
            }
            QCOMPARE(action->shortcut(), QKeySequence(QString::fromStdString(item.Shortcut())));
        }
        QVERIFY(Find<QMenu>("pupmnuListView"));
        QCOMPARE(Find<QAction>("mnuDeleteItems")->shortcut(), QKeySequence(Qt::Key_Delete));
    }

    void statesFollowTheForm() {
        ApplyWindowState(*form_, WindowState::Opened);
        QVERIFY(Find<QAction>("mnuSave")->isEnabled());
        QVERIFY(!Find<QAction>("mnuOpen")->isEnabled());
        QVERIFY(!Find<QComboBox>("Combo1")->isEnabled());

        ApplyWindowState(*form_, WindowState::StartUp);
        QVERIFY(!Find<QAction>("mnuSave")->isEnabled());
        QVERIFY(!Find<QAction>("mnuSaveAs")->isEnabled());
        QVERIFY(!Find<QAction>("mnuStopDocumentsSearch")->isEnabled());
        QVERIFY(Find<QAction>("mnuOpen")->isEnabled());
        QVERIFY(Find<QComboBox>("Combo1")->isEnabled());
        QCOMPARE(window_->windowTitle(), QString("Corvane Pennaroc - Unnamed"));
    }

    void gridlinesActionsTickAndSwitchTheList() {
        auto *list = Find<QTableView>("ListViewFiles");
        auto *on = Find<QAction>("mnuGridlinesOn");
        auto *off = Find<QAction>("mnuGridlinesOff");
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
        for (QWidget *focus : {static_cast<QWidget *>(window_.get()), list->viewport()}) {
            for (const char *name : {"mnuNew", "mnuSelectAll", "mnuDeleteItems"}) {
                auto *action = Find<QAction>(name);
                QSignalSpy spy(action, &QAction::triggered);
                const QKeyCombination keys = action->shortcut()[0];
                QTest::keyClick(focus, keys.key(), keys.keyboardModifiers());
                QVERIFY2(spy.count() == 1, name);
            }
        }
    }

    void minimisingChangesNothing() {
        window_->resize(800, 500);
        QTRY_COMPARE(window_->size(), QSize(800, 500));
        const int frameHeight = form_->Frame1.Height;
        const QRect listAt = Find<QWidget>("ListViewFiles")->geometry();
        window_->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(form_->Form.Minimised);
        QCOMPARE(form_->Frame1.Height, frameHeight);
        QCOMPARE(Find<QWidget>("ListViewFiles")->geometry(), listAt);
        window_->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!form_->Form.Minimised);
    }

    void popupMenuShowsOnRequestWithTheItemsStates() {
        auto *popup = Find<QMenu>("pupmnuListView");
        form_->pupmnuDeleteItems.SetEnabled(false);
        form_->Form.PopupMenu("pupmnuListView");
        QTRY_VERIFY(popup->isVisible());
        QVERIFY(!Find<QAction>("pupmnuDeleteItems")->isEnabled());
        QVERIFY(Find<QAction>("pupmnuReserve")->isEnabled());
        QCOMPARE(popup->actions().size(), 5);
        popup->close();
    }

    void infoActionShowsTheBox() {
        dialogs_->QueueAnswer(platform::Answer::OK);
        Find<QAction>("mnuInfo")->trigger();
        QCOMPARE(dialogs_->Shown.size(), std::size_t{1});
        QCOMPARE(dialogs_->Shown[0].Title, std::string("Corvane Pennaroc"));
    }

    void resizeLaysOutTheControls() {
        const Twips &twips = window_->Scale();
        for (QSize size : {QSize(900, 600), QSize(300, 120)}) {
            window_->resize(size);
            QTRY_COMPARE(window_->size(), size);
            auto *client = window_->centralWidget();
            QCOMPARE(form_->Form.ScaleWidth, twips.FromPixelsX(client->width()));
            QCOMPARE(form_->Form.ScaleHeight, twips.FromPixelsY(client->height()));
            const int comboWidth = std::max(form_->Form.ScaleWidth - 3000, 4000);
            QCOMPARE(form_->Combo1.Width, comboWidth);

            auto expectPlaced = [&](const char *name, const controls::Control &c) {
                const QRect at = Find<QWidget>(name)->geometry();
                QCOMPARE(at.x(), twips.ToPixelsX(c.Left));
                QCOMPARE(at.y(), twips.ToPixelsY(c.Top));
                QCOMPARE(at.width(), twips.ToPixelsX(c.Width));
            };
            expectPlaced("Frame1", form_->Frame1);
            expectPlaced("Combo1", form_->Combo1);
            expectPlaced("PBoxRight", form_->PBoxRight);
            expectPlaced("ListViewFiles", form_->ListViewFiles);
            QCOMPARE(Find<QWidget>("ListViewFiles")->height(),
                     twips.ToPixelsY(form_->ListViewFiles.Height));
            QCOMPARE(Find<QStatusBar>("StatusBar1")->geometry().bottom(), client->height() - 1);
        }
    }

    void columnsHaveTheirCaptionsAndWidths() {
        auto *list = Find<QTableView>("ListViewFiles");
        const auto &headers = form_->ListViewFiles.ColumnHeaders();
        QCOMPARE(list->model()->columnCount(), 11);
        QCOMPARE(headers.back().Text, std::string("Checked Out For"));
        for (int column = 0; column < 11; ++column) {
            const auto &header = headers[static_cast<std::size_t>(column)];
            QCOMPARE(list->model()->headerData(column, Qt::Horizontal).toString().toStdString(),
                     header.Text);
            QCOMPARE(list->horizontalHeader()->sectionSize(column),
                     window_->Scale().ToPixelsX(header.Width));
        }
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void rowsShowWithTheirCheckBoxesAfterOneReset() {
        auto *list = Find<QTableView>("ListViewFiles");
        QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
        form_->ListViewFiles.AddRows(
            {Row("available", "a.kpt"), Row("jdoe", "b.kam"), Row("available", "c.kdw")});
        QCOMPARE(resets.count(), 1);
        const QAbstractItemModel *model = list->model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(1, 0).data().toString(), QString("jdoe"));
        QCOMPARE(model->index(1, 8).data().toString(), QString("b.kam"));
        QCOMPARE(model->index(1, 9).data().toString(), QString("/data/work"));
        QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 Qt::Unchecked);
        QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

        form_->ListViewFiles.SetChecked(1, true);
        QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        form_->ListViewFiles.Remove(2);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(1, 8).data().toString(), QString("c.kdw"));
    }

    void clickOnACheckBoxLeavesItAndSelectionIsWrittenBack() {
        auto *list = Find<QTableView>("ListViewFiles");
        form_->ListViewFiles.AddRows(
            {Row("available", "a.kpt"), Row("jdoe", "b.kam"), Row("available", "c.kdw")});
        const QRect first = list->visualRect(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(first.left() + 8, first.center().y()));
        QVERIFY(!form_->ListViewFiles.ListItems(1).Checked);
        QVERIFY(form_->ListViewFiles.ListItems(1).Selected);

        const QRect third = list->visualRect(list->model()->index(2, 3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
        QVERIFY(form_->ListViewFiles.ListItems(1).Selected);
        QVERIFY(!form_->ListViewFiles.ListItems(2).Selected);
        QVERIFY(form_->ListViewFiles.ListItems(3).Selected);

        form_->ListViewFiles.SetSelectedRows({2});
        const auto selected = list->selectionModel()->selectedRows();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected[0].row(), 1);
    }

    void sortedRowsShowInTheModelsOrder() {
        auto *list = Find<QTableView>("ListViewFiles");
        form_->ListViewFiles.AddRows({Row("b", "9.kpt"), Row("a", "10.kpt")});
        form_->ListViewFiles.SetSelected(1, true); // "9.kpt"
        form_->ListViewFiles.SetSortKey(8);
        form_->ListViewFiles.SetSorted(true);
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
        const std::string standard = app_->Server->ProjectManager()->ActiveProjectPath();
        form_->Combo1.AddItem(standard);
        form_->Combo1.AddItem(home_->Path() + "/other.kpj");
        form_->Combo1.SetListIndex(0);
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText().toStdString(), standard);
        QCOMPARE(app_->CurrentProjectPath, standard);
        QCOMPARE(Find<QLabel>("StatusBar1Panel2")->text(), QString("Multi-User mode: Pennaroc"));

        form_->ListViewFiles.AddRows({Row("available", "a.kpt")});
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        QCOMPARE(form_->Combo1.ListIndex(), 0);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(app_->CurrentProjectPath, standard);
    }

    void statusPanelsShowTheirTexts() {
        app_->CurrentReservationUser = "jdoe";
        app_->ProjectKindName = "Shared";
        UpdateStatusbar(*app_, form_->StatusBar1);
        QCOMPARE(Find<QLabel>("StatusBar1Panel1")->text(), QString("User name: jdoe"));
        QCOMPARE(Find<QLabel>("StatusBar1Panel2")->text(), QString("Multi-User mode: Shared"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
