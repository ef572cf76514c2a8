// SPDX-License-Identifier: MIT
// The document list in the Qt view, by objectName and by mouse and keys: header clicks sort
// through the model, the pop-up, the check boxes, Ctrl+A and Del with their records, Exit,
// and a large list filled and selected in one step each.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "ViewFixture.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "form/WindowStates.h"
#include "support/PlatformApp.h"

namespace {

// Puts documents into the session and the list, acts on the table as a user would, and compares
// what the Qt model shows with the form's rows and the session's records. Fill creates the records
// and lists them; Shown reads the view and RecordNames the collection, so a new row order can be
// told from a changed collection. init builds a new platform, form and window for a test; cleanup
// takes them down and requires that no dialog appeared. Form rows and records count from 1 and
// model rows from 0, so the tests shift by one between them.
struct Doc {
    std::string Folder;
    std::string Name;
    // A document is available unless a test names a holder; with a holder, its row is expected to
    // have a ticked box.
    std::string Holder = AvailableText;
};

} // namespace

class ListViewTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformApp> platform_;
    // Declared after platform_, whose folders it is built on, so that even without cleanup the
    // view is destroyed first.
    std::unique_ptr<ViewFixture> view_;

    Session &session() { return view_->session; }
    // Looked up anew on each call because init replaces the window between tests, and a stored
    // pointer would dangle.
    QTableView *List() { return view_->window.findChild<QTableView *>("ListViewFiles"); }
    QAction *Action(const char *name) { return view_->window.findChild<QAction *>(name); }

    // Records and rows as the collection builds them.
    void Fill(const std::vector<Doc> &docs) {
        for (const Doc &doc : docs) {
            auto record = std::make_shared<clsFile>();
            record->SetCheckedOutBy(doc.Holder);
            record->SetFilePath(doc.Folder);
            record->SetFileName(doc.Name);
            session().Files->Add(record);
        }
        // Listing once after the loop, and not per record, is what lets the large-list test expect
        // a single model reset.
        ListRecords(*session().Files, view_->form.ListViewFiles);
    }

    // What the view shows in a column, top to bottom.
    QStringList Shown(int column) {
        QStringList texts;
        const QAbstractItemModel *model = List()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            // data() without a role returns the display text, in the order and with the filter now
            // in force. In the tests below column 8 is the file name and column 9 the folder.
            texts << model->index(row, column).data().toString();
        }
        return texts;
    }

    // Reads the collection in its own order, which sorting the view must leave alone.
    QStringList RecordNames() {
        QStringList names;
        for (int i = 1; i <= session().Files->Count(); ++i) {
            names << QString::fromStdString(session().Files->Item(i)->FileName());
        }
        return names;
    }

    // Aims at the middle of the header section, because a press near its edge would start a column
    // resize instead of a sort. The event goes to the header's viewport, the widget that receives
    // the mouse and whose coordinates the point is in.
    void ClickHeader(int column) {
        QHeaderView *header = List()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // visualRect answers in viewport coordinates, so the point can be passed straight to a click
    // on the list's viewport. The row must be one that is shown at the moment.
    QPoint CellCentre(int row, int column) {
        return List()->visualRect(List()->model()->index(row, column)).center();
    }

    // Asks the current style where it places the check box instead of assuming an offset, so the
    // click lands on the box under another style too.
    QPoint CheckBoxCentre(int row) {
        QStyleOptionViewItem option;
        option.initFrom(List()->viewport());
        option.rect = List()->visualRect(List()->model()->index(row, 0));
        // The style works out the indicator's place from these flags; without HasCheckIndicator it
        // would lay the cell out as having no box.
        option.features =
            QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return List()
            ->style()
            ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List())
            .center();
    }

  private slots:
    // The platform is built first because its home and temp folders are arguments of the fixture.
    // The callback gives the session its server and an empty collection: Fill adds to the
    // collection, and the exit test checks that both are released.
    void init() {
        platform_ = std::make_unique<PlatformApp>();
        view_ = std::make_unique<ViewFixture>(platform_->home, platform_->temp / "logs",
                                              [](Ports &ports, Session &session) {
                                                  session.Server = ports.CreateServer();
                                                  session.Files = std::make_shared<clsFiles>();
                                              });
        ApplyWindowState(view_->form, WindowState::StartUp);
        QVERIFY(view_->Show());
    }

    // The dialogs handle is copied before the view goes, because it is read afterwards; checking
    // this late also catches a box raised while the window is being destroyed. The platform goes
    // last, since the view was built on its folders.
    void cleanup() {
        const auto dialogs = view_->dialogs;
        view_.reset();
        QVERIFY(dialogs->Shown.empty());
        platform_.reset();
    }

    // The model orders the rows; the view keeps the selected record selected.
    void headerClicksSortThroughTheModel() {
        Fill({{"/w", "9.kpt"}, {"/w", "b.kpt"}, {"/w", "10.kpt"}});
        view_->form.ListViewFiles.SetSelectedRows({1}); // "9.kpt"
        QHeaderView *header = List()->horizontalHeader();
        struct Click {
            Qt::SortOrder Order;
            QStringList Names;
            int SelectedRow;
        };
        // The first click sorts ascending and the next ones flip the order. Names compare as text,
        // so "10.kpt" comes before "9.kpt". "9.kpt" starts in model row 0 and is the middle one of
        // three in either direction, hence row 1 for all three clicks.
        const std::vector<Click> clicks = {
            {Qt::AscendingOrder, {"10.kpt", "9.kpt", "b.kpt"}, 1},
            {Qt::DescendingOrder, {"b.kpt", "9.kpt", "10.kpt"}, 1},
            {Qt::AscendingOrder, {"10.kpt", "9.kpt", "b.kpt"}, 1},
        };
        for (const Click &click : clicks) {
            ClickHeader(8);
            QCOMPARE(Shown(8), click.Names);
            QVERIFY(header->isSortIndicatorShown());
            QCOMPARE(header->sortIndicatorSection(), 8);
            QCOMPARE(header->sortIndicatorOrder(), click.Order);
            const auto selected = List()->selectionModel()->selectedRows();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected[0].row(), click.SelectedRow);
            // The same row seen from the form: model row 1 is form row 2, and it must still be the
            // document selected at the start.
            QCOMPARE(view_->form.ListViewFiles.ListItems(click.SelectedRow + 1).SubItem(8),
                     std::string("9.kpt"));
        }
        // The records keep their collection order.
        QCOMPARE(RecordNames(), QStringList({"9.kpt", "b.kpt", "10.kpt"}));
    }

    // A name and a folder that are not UTF-8 ("caf\xe9", Latin-1) show U+FFFD for the bad
    // byte and keep the rest.
    void textsThatAreNotUtf8ShowReplacementCharacters() {
        // A hex escape runs on until the first character that is not a hex digit. Here 't' and the
        // space end it; a digit or a letter from a to f straight after \xe9 would be read as part
        // of the escape.
        Fill({{"/w/Ber\xe9ts", "caf\xe9 au lait.kpt"}});
        QCOMPARE(Shown(8), QStringList({u"caf\uFFFD au lait.kpt"_qs}));
        QCOMPARE(Shown(9), QStringList({u"/w/Ber\uFFFDts"_qs}));
    }

    void rightPressShowsThePopupAtTheMouse() {
        auto *popup = view_->window.findChild<QMenu *>("pupmnuListView");
        // The first round has an empty list and the second one row: the delete item must follow
        // that, while select all stays enabled in both.
        for (bool withRows : {false, true}) {
            if (withRows) {
                Fill({{"/w", "a.kpt"}});
            }
            const QPoint at(40, 30);
            QTest::mousePress(List()->viewport(), Qt::RightButton, {}, at);
            QTRY_VERIFY(popup->isVisible());
            QCOMPARE(Action("pupmnuDeleteItems")->isEnabled(), withRows);
            QVERIFY(Action("pupmnuSelectAll")->isEnabled());
            // The pop-up may sit up to 3 pixels away, horizontal and vertical offsets added
            // together, and still count as being at the mouse.
            QVERIFY((popup->pos() - List()->viewport()->mapToGlobal(at)).manhattanLength() < 4);
            popup->close();
            QTest::mouseRelease(List()->viewport(), Qt::RightButton, {}, at);
        }
    }

    // Neither a click nor a double click on a box changes it: the box shows the reservation.
    void checkBoxesFollowOnlyTheReservation() {
        Fill({{"/w", "a.kpt"}, {"/w", "b.kpt", "anna"}});
        // The row is now out of step with its record, which is available. The box has to be
        // unticked again after the clicks, so a list that merely ignored the mouse would not pass.
        view_->form.ListViewFiles.SetChecked(1, true); // as if the user had ticked it
        for (int row : {0, 1}) {
            QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CheckBoxCentre(row));
            QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, CheckBoxCentre(row));
        }
        const QAbstractItemModel *model = List()->model();
        QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 Qt::Unchecked);
        QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QVERIFY(!view_->form.ListViewFiles.ListItems(1).Checked);
        QVERIFY(view_->form.ListViewFiles.ListItems(2).Checked);
    }

    void selectAllAndDeleteByKeysTakeTheRecordsAlong() {
        // Two documents share the name "a.kpt" in different folders, so a deletion that found its
        // records by name could remove the wrong one.
        Fill({{"/w/one", "a.kpt"}, {"/w", "b.kpt"}, {"/w/two", "a.kpt"}, {"/w", "c.kpt"}});
        List()->setFocus();
        QTest::keyClick(List()->viewport(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(List()->selectionModel()->selectedRows().size(), 4);
        for (int row = 1; row <= 4; ++row) {
            QVERIFY(view_->form.ListViewFiles.ListItems(row).Selected);
        }
        // Keep the second of the same-named documents: its own record must stay.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          CellCentre(2, 3));
        // Model row 2 is form row 3: the Ctrl+click took "/w/two" out of the full selection and
        // leaves three rows to delete.
        QVERIFY(!view_->form.ListViewFiles.ListItems(3).Selected);
        // Set to true beforehand so that the later check proves the deletion itself marks the list
        // as unsaved.
        view_->form.DisplaySaved = true;

        QTest::keyClick(List()->viewport(), Qt::Key_Delete);

        QCOMPARE(Shown(8), QStringList({"a.kpt"}));
        QCOMPARE(Shown(9), QStringList({"/w/two"}));
        QCOMPARE(session().Files->Count(), 1);
        // The folder is compared because the name would be the same for the wrong survivor.
        QCOMPARE(session().Files->Item(1)->FilePath(), std::string("/w/two"));
        QVERIFY(!view_->form.DisplaySaved);
        QVERIFY(List()->selectionModel()->selectedRows().isEmpty());
    }

    // One reset fills the view; the whole list selected is one range, not one per row.
    void aLargeListFillsAndSelectsInOneStep() {
        constexpr int Rows = 100000;
        std::vector<Doc> docs;
        docs.reserve(Rows);
        for (int n = 0; n < Rows; ++n) {
            docs.push_back({"/w", std::to_string(n) + ".kpt"});
        }
        // The spy has to exist before Fill, or the reset would go uncounted.
        QSignalSpy resets(List()->model(), &QAbstractItemModel::modelReset);
        Fill(docs);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(List()->model()->rowCount(), Rows);

        Action("mnuSelectAll")->trigger();
        // selection() returns ranges, not rows: one range as high as the list, where selecting row
        // by row could leave 100000 of them.
        QCOMPARE(List()->selectionModel()->selection().size(), 1);
        QCOMPARE(List()->selectionModel()->selection().front().height(), Rows);

        std::vector<int> everyOther;
        // Takes form rows 1, 3, 5 and so on up to 99999. No two are neighbours, so they cannot
        // merge and give 50000 ranges, the hardest case for the deletion that follows.
        for (int row = 1; row <= Rows; row += 2) {
            everyOther.push_back(row);
        }
        view_->form.ListViewFiles.SetSelectedRows(everyOther);
        QCOMPARE(List()->selectionModel()->selection().size(), Rows / 2);
        Action("mnuDeleteItems")->trigger();
        QCOMPARE(List()->model()->rowCount(), Rows / 2);
        QCOMPARE(session().Files->Count(), Rows / 2);
        // Form row 1 holds "0.kpt", so the odd rows are the even-numbered documents; once they are
        // deleted, "1.kpt" comes first.
        QCOMPARE(List()->model()->index(0, 8).data().toString(), QString("1.kpt"));
    }

    // Ctrl+Shift+F shows the bar above the list and puts the caret in its text box; each key
    // typed narrows the rows; the shortcut again hides the bar and every row is back.
    void filterBarTogglesAndNarrowsAsTyped() {
        Fill({{"/w/gearbox", "a.kpt", "anna"},
              {"/w", "shaft.kpt"},
              {"/w", "gear.kdw"},
              {"/w", "cover.kpt", "anna"}});
        auto *bar = view_->window.findChild<QWidget *>("FilterBar1");
        auto *words = view_->window.findChild<QLineEdit *>("FilterWords");
        auto *panel = view_->window.findChild<QLabel *>("StatusBar1Panel3");
        QVERIFY(bar && words && panel);
        QVERIFY(!bar->isVisible());
        // Taken while the bar is hidden, to show later that the list moves down for the bar and
        // returns to the same place.
        const int listTop = List()->geometry().top();

        List()->setFocus();
        QTest::keyClick(List()->viewport(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(bar->isVisible());
        QVERIFY(Action("mnuFilter")->isChecked());
        QTRY_VERIFY(words->hasFocus());
        // QRect::bottom() is the last pixel row inside the bar, so the list starts one below it.
        QCOMPARE(List()->geometry().top(), bar->geometry().bottom() + 1);
        QVERIFY(List()->geometry().top() > listTop);
        QCOMPARE(panel->text(), QString("4 of 4 documents shown"));

        // Case is ignored and the folder is searched too: "GEA" keeps "gear.kdw" by its name and
        // "a.kpt" by its folder "/w/gearbox". Adding " anna" requires both words, which drops
        // "gear.kdw", held by nobody; "cover.kpt" has the holder but not the first word.
        QTest::keyClicks(words, "GEA");
        QCOMPARE(Shown(8), QStringList({"a.kpt", "gear.kdw"}));
        QTest::keyClicks(words, " anna");
        QCOMPARE(Shown(8), QStringList({"a.kpt"}));
        QCOMPARE(panel->text(), QString("1 of 4 documents shown"));

        // Clearing the words leaves the reservation choice as the sole filter, so the two
        // documents without a holder remain.
        words->clear();
        auto *reservation = view_->window.findChild<QComboBox *>("FilterReservation");
        reservation->setCurrentIndex(2); // available
        QCOMPARE(Shown(8), QStringList({"shaft.kpt", "gear.kdw"}));

        // Sent to the text box this time, as the shortcut must also work while typing. The
        // reservation choice is still set, yet hiding the bar has to bring back the four rows.
        QTest::keyClick(words, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!bar->isVisible());
        QCOMPARE(List()->geometry().top(), listTop);
        QCOMPARE(Shown(8).size(), 4);
        QCOMPARE(panel->text(), QString());
    }

    // The current row and the selected rows are documents: a sort moves them with their rows,
    // and a filter keeps them while they are shown.
    void aSortKeepsTheCurrentAndSelectedDocuments() {
        Fill({{"/w", "d.kpt"}, {"/w", "b.kpt"}, {"/w", "e.kpt"}, {"/w", "a.kpt"}, {"/w", "c.kpt"}});
        // Column 3 keeps the click off the check box in column 0. The Ctrl+click below adds e and
        // makes it current, so the current row and the selection can be followed separately.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, CellCentre(1, 3)); // b
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          CellCentre(2, 3)); // e, now current
        // Reads the name from column 8 of the current row, since the click that made it current
        // landed in column 3.
        const auto current = [this] {
            return List()->currentIndex().siblingAtColumn(8).data().toString();
        };
        const auto selected = [this] {
            QStringList names;
            for (const QModelIndex &index : List()->selectionModel()->selectedRows(8)) {
                names << index.data().toString();
            }
            // Sorted because selectedRows promises no order; the comparison is about which
            // documents are selected, not where.
            names.sort();
            return names;
        };
        QCOMPARE(current(), QString("e.kpt"));
        // The first click sorts ascending, the second descending, so the names must end up from e
        // to a.
        for (int click = 0; click < 2; ++click) {
            ClickHeader(8);
            QCOMPARE(current(), QString("e.kpt"));
            QCOMPARE(selected(), QStringList({"b.kpt", "e.kpt"}));
        }
        QCOMPARE(Shown(8), QStringList({"e.kpt", "d.kpt", "c.kpt", "b.kpt", "a.kpt"}));

        Action("mnuFilter")->trigger();
        auto *words = view_->window.findChild<QLineEdit *>("FilterWords");
        QTest::keyClicks(words, "e.kpt");
        QCOMPARE(Shown(8), QStringList({"e.kpt"}));
        QCOMPARE(current(), QString("e.kpt"));
        QCOMPARE(selected(), QStringList({"e.kpt"}));
        words->clear();
        QCOMPARE(Shown(8).size(), 5);
        QCOMPARE(current(), QString("e.kpt"));
        // In the order e, d, c, b, a, b is form row 4. The filter hid it, and a hidden document
        // does not get its selection back when the filter is cleared, whereas e was shown
        // throughout and keeps both states.
        QVERIFY2(!view_->form.ListViewFiles.ListItems(4).Selected,
                 "b lost its selection when hidden");
    }

    // Exit closes the window as any close does: the close request and shut-down run.
    void exitClosesTheWindowAndShutsDown() {
        // Nothing here waits for the event loop: the close and the shut-down must be finished when
        // trigger() returns.
        Action("mnuExit")->trigger();
        QVERIFY(!view_->window.isVisible());
        QVERIFY(!session().Server);
        QVERIFY(!session().Files);
    }
};

QTEST_MAIN(ListViewTest)
#include "ListViewTest.moc"
