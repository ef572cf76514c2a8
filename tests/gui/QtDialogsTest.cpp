// SPDX-License-Identifier: MIT
// The conversion of the dialogs' filter lists and the extension a save dialog adds; the
// boxes and dialogs on the offscreen platform: their sizes, start folders and answers.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "gui/MessageBoxDialog.h"
#include "gui/QtDialogs.h"
#include "gui/QtText.h"
#include "support/TempFolder.h"

// Checks the filter and extension helpers with tables of strings, and QtDialogs by opening its
// modal dialogs and answering them from inside. A dialog call blocks in its own event loop, so a
// test first arms a zero timer, then makes the call; the timer fires in that loop, inspects the
// dialog and closes it, and the call returns its result to the test. Checks inside such a callback
// leave only the callback when they fail, which is why several tests set a flag at its end and
// verify it afterwards. The declaration here lets std::string be a column type in the test tables.
Q_DECLARE_METATYPE(std::string)

namespace {

// Runs check on the modal dialog of type T that the next exec() shows, then closes it.
template <class T> void WhenShown(std::function<void(T &)> check) {
    // check is captured by copy because WhenShown returns before the timer fires. What check
    // itself refers to are locals of the test, which is still blocked in the dialog call at that
    // time.
    QTimer::singleShot(0, [check] {
        // The cast gives null both when no modal widget is up and when it is of another kind.
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            QFAIL("no dialog of the expected kind");
            return;
        }
        // A box the dialog asks in its turn ("File not found") fails the test, not waits.
        QTimer::singleShot(0, [] {
            // Armed before check runs, because check may call accept(), which can open a box with
            // its own event loop and not return until that box is closed. Without such a box the
            // cast gives null and nothing happens.
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                const QString text = box->text();
                // The text is taken first and the box closed before QFAIL, which returns from the
                // lambda; a box left open would keep the test blocked.
                box->done(QMessageBox::Ok);
                QFAIL(qPrintable("unexpected box: " + text));
            }
        });
        check(*dialog);
        // A check that only looks, or one that stopped at a failed comparison, leaves the dialog
        // open. Rejecting it lets exec() return.
        if (dialog->isVisible()) {
            // Called through QDialog, where reject() is public whatever access T gives it.
            static_cast<QDialog *>(dialog)->reject();
        }
    });
}

// Lines end in a lone carriage return. Split there, the text has seven lines, the third of them
// empty.
const std::string SemiIsolatedHint =
    "You are running in Semi-Isolated mode.\r"
    "Please select the files from your server directory for check in/out operation.\r"
    "\r"
    "Hint:\r"
    "If you run Pennaroc from a users client machine, please backup and remove\r"
    "the local workspace data to access the server data. If you need to modify the\r"
    "client data, create a single user project file which points to the workspace.";

} // namespace

// A slot named like a test with _data added fills that test's table; Qt Test runs it first and
// then calls the test once for each row.
class QtDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void filtersBecomeQtNameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        // The input is a flat list of name and pattern in turn, parted by bars. A name that
        // already ends in its pattern does not get it twice.
        QTest::newRow("report") << "Excel Format (*.xls)|*.xls|Pennaroc Report (*.txt)|*.txt"
                                << QStringList{"Excel Format (*.xls)", "Pennaroc Report (*.txt)"};
        QTest::newRow("name without patterns")
            << "Part File|*.kpt" << QStringList{"Part File (*.kpt)"};
        // Qt separates the patterns of one filter by spaces, so the semicolon has to be replaced.
        QTest::newRow("several patterns")
            << "Documents|*.kpt;*.kam" << QStringList{"Documents (*.kpt *.kam)"};
        // The pattern part decides, not the one written in the name: "All (*.*)" with *.kdw
        // becomes "All (*.kdw)".
        QTest::newRow("name and pattern differ") << "All (*.*)|*.kdw" << QStringList{"All (*.kdw)"};
        // B has no pattern after it, so only the first pair yields a filter.
        QTest::newRow("odd part dropped") << "A|*.a|B" << QStringList{"A (*.a)"};
        // An empty string gives an empty list, not a list holding one empty filter.
        QTest::newRow("empty") << "" << QStringList{};
    }
    void filtersBecomeQtNameFilters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, expected);
        QCOMPARE(QtNameFilters(filter.toStdString()), expected);
    }

    void saveNameGetsTheFiltersExtension_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("nameFilter");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none typed") << "/r/list"
                                    << "Excel Format (*.xls)"
                                    << "/r/list.xls";
        // A typed extension wins even when it does not match the selected filter.
        QTest::newRow("own kept") << "/r/list.txt"
                                  << "Excel Format (*.xls)"
                                  << "/r/list.txt";
        // With several patterns the first supplies the extension: *.kpt turns /r/a into /r/a.kpt.
        QTest::newRow("first of several") << "/r/a"
                                          << "Docs (*.kpt *.kam)"
                                          << "/r/a.kpt";
        // The pattern *.* names no definite extension, so the path stays as typed.
        QTest::newRow("wildcard adds none") << "/r/a"
                                            << "All (*.*)"
                                            << "/r/a";
        // Only a dot in the last part of the path counts as an extension. The one in /r.d belongs
        // to the folder, so list still becomes list.txt.
        QTest::newRow("dot in folder") << "/r.d/list"
                                       << "Pennaroc Report (*.txt)"
                                       << "/r.d/list.txt";
    }
    void saveNameGetsTheFiltersExtension() {
        QFETCH(QString, path);
        QFETCH(QString, nameFilter);
        QFETCH(QString, expected);
        QCOMPARE(QString::fromStdString(WithFilterExtension(path.toStdString(), nameFilter)),
                 expected);
    }

    // The caller asks before replacing a file; the dialog itself must not ask too.
    void saveDialogAcceptsAnExistingFileWithoutAsking() {
        const TempFolder folder;
        const std::string existing = folder / "report.txt";
        WriteTestFile(existing, "old\n");
        bool dialogAsked = false;
        // Uses its own timers instead of WhenShown, which would turn a nested box into a failure
        // at once; here the question is noted in dialogAsked and answered.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            QTimer::singleShot(0, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    dialogAsked = true;
                    // Closing the box lets the accept() below return, so the test ends with a
                    // failed check and does not hang.
                    box->done(QMessageBox::No);
                }
            });
            dialog->selectFile(QString::fromStdString(existing));
            // QFileDialog overrides accept() as protected. The call through QDialog is allowed
            // and, being virtual, still reaches that override.
            static_cast<QDialog *>(dialog)->accept();
            // Still visible means accept() did not take the name; rejecting lets SaveFile return.
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        platform::FileDialogSettings settings;
        settings.Filter = "Excel Format (*.xls)|*.xls|Pennaroc Report (*.txt)|*.txt";
        // Filters count from 1, so 2 is the *.txt entry. The same number is expected back in the
        // result.
        settings.FilterIndex = 2;
        settings.InitialFolder = folder.Path();
        QtDialogs dialogs;
        const platform::FileDialogResult result = dialogs.SaveFile(settings);
        QVERIFY(!dialogAsked);
        QVERIFY(result.Chosen);
        QCOMPARE(result.FileName, existing);
        QCOMPARE(result.FilterIndex, 2);
    }

    void messageBoxShowsEachLineAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("semi-isolated hint") << QString::fromStdString(SemiIsolatedHint);
        QTest::newRow("second instance")
            << "Corvane Pennaroc is already running for "
               "/home/a.long.user.name/.local/share/pennaroc-platform/with/some/depth.";
    }
    void messageBoxShowsEachLineAsWritten() {
        QFETCH(QString, text);
        // The expected lines are cut from the original text, so each can be measured by itself
        // below.
        const QStringList lines = text.split(QChar('\r'));
        bool checked = false;
        WhenShown<MessageBoxDialog>([&](MessageBoxDialog &box) {
            QLabel *label = box.TextLabel();
            QVERIFY(!label->wordWrap());
            // The label must hold the same text with line feeds in place of carriage returns, and
            // no other change.
            QCOMPARE(label->text(), QString(text).replace(QChar('\r'), QChar('\n')));
            const QFontMetrics metrics = label->fontMetrics();
            for (const QString &line : lines) {
                // Measured with the label's own font: with wrapping off, a line wider than the
                // contents rectangle would be cut off.
                QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(),
                         qPrintable(line));
            }
            QVERIFY(box.width() <= box.screen()->availableGeometry().width());
            QCOMPARE(box.windowTitle(), QString("Corvane Pennaroc"));
            // Reached only if every check above passed, since a failed QVERIFY returns from the
            // lambda.
            checked = true;
            box.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QtDialogs dialogs;
        QCOMPARE(dialogs.MessageBox(text.toStdString(), "Corvane Pennaroc", platform::Buttons::OK,
                                    platform::Icon::Information),
                 platform::Answer::OK);
        QVERIFY(checked);
    }

    // A failure's text names the file as the platform gave it; a byte that is not UTF-8 shows
    // as U+FFFD and the lines around it stay.
    void messageBoxShowsTextThatIsNotUtf8WithReplacementCharacters() {
        QString shown;
        WhenShown<MessageBoxDialog>([&](MessageBoxDialog &box) {
            shown = box.TextLabel()->text();
            box.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        QtDialogs dialogs;
        // In UTF-8 the byte E9 would open a three-byte sequence, but the dot after it is no
        // continuation byte. So that one byte becomes U+FFFD and ".kpt" is kept.
        dialogs.MessageBox("Error 70\rPermission denied: /w/caf\xe9.kpt\rTry again.",
                           "Corvane Pennaroc", platform::Buttons::OK, platform::Icon::Critical);
        QCOMPARE(shown, u"Error 70\nPermission denied: /w/caf\uFFFD.kpt\nTry again."_qs);
    }

    // Only a line wider than the screen is broken, and the box is then as wide as the screen.
    void messageBoxWrapsOnlyWhatTheScreenCannotHold() {
        // 400 times five characters less the trailing space is 1999 characters in a single line,
        // with spaces where it can be broken.
        const QString line = QString("word ").repeated(400).trimmed();
        bool checked = false;
        WhenShown<MessageBoxDialog>([&](MessageBoxDialog &box) {
            QVERIFY(box.TextLabel()->wordWrap());
            QCOMPARE(box.width(), box.screen()->availableGeometry().width());
            // The box is left open here; WhenShown rejects it after the check.
            checked = true;
        });
        QtDialogs dialogs;
        dialogs.MessageBox(line.toStdString(), "Corvane Pennaroc", platform::Buttons::OK,
                           platform::Icon::None);
        QVERIFY(checked);
    }

    // Escape or the close box gives the box's cancelling answer; a button gives its own.
    void messageBoxAnswers_data() {
        // The enums travel through the table as int and are cast back where they are used.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("press"); // a standard button, or 0 for Escape
        QTest::addColumn<int>("answer");
        using B = platform::Buttons;
        using A = platform::Answer;
        // A box with a single button has no separate cancelling answer, so Escape gives OK.
        QTest::newRow("ok, escape") << int(B::OK) << 0 << int(A::OK);
        // Without a Cancel button, No is the cancelling answer; with one, as in the next two rows,
        // it is Cancel.
        QTest::newRow("yes/no, escape") << int(B::YesNo) << 0 << int(A::No);
        QTest::newRow("yes/no/cancel, escape") << int(B::YesNoCancel) << 0 << int(A::Cancel);
        QTest::newRow("ok/cancel, escape") << int(B::OKCancel) << 0 << int(A::Cancel);
        QTest::newRow("yes/no/cancel, yes")
            << int(B::YesNoCancel) << int(QDialogButtonBox::Yes) << int(A::Yes);
        QTest::newRow("yes/no/cancel, no")
            << int(B::YesNoCancel) << int(QDialogButtonBox::No) << int(A::No);
        QTest::newRow("ok/cancel, ok")
            << int(B::OKCancel) << int(QDialogButtonBox::Ok) << int(A::OK);
    }
    void messageBoxAnswers() {
        QFETCH(int, buttons);
        QFETCH(int, press);
        QFETCH(int, answer);
        WhenShown<MessageBoxDialog>([press](MessageBoxDialog &box) {
            // 0 is QDialogButtonBox::NoButton, so it cannot be mistaken for a real button.
            if (press == 0) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else {
                box.findChild<QDialogButtonBox *>()
                    ->button(static_cast<QDialogButtonBox::StandardButton>(press))
                    ->click();
            }
        });
        QtDialogs dialogs;
        QCOMPARE(
            int(dialogs.MessageBox("Do you want to override excisting file ?", "Corvane Pennaroc",
                                   platform::Buttons(buttons), platform::Icon::None)),
            answer);
    }

    // The window manager shows a title whole only when the box leaves it room.
    void inputBoxIsWideEnoughForItsTitleAndTexts() {
        const std::string proposal = "a.rather.long.user.name@engineering.example";
        bool checked = false;
        WhenShown<QInputDialog>([&](QInputDialog &box) {
            // A bold copy of the box's font serves as the measure for the title's width.
            QFont bold = box.font();
            bold.setBold(true);
            const QFontMetrics titleMetrics(bold);
            // The title and at least the icon and three buttons of a title bar beside it.
            QVERIFY(box.width() >=
                    titleMetrics.horizontalAdvance(box.windowTitle()) + 4 * titleMetrics.height());
            auto *edit = box.findChild<QLineEdit *>();
            // Strictly wider than the text, because the field's frame and margins take some of its
            // width.
            QVERIFY(edit->width() >
                    edit->fontMetrics().horizontalAdvance(QString::fromStdString(proposal)));
            auto *label = box.findChild<QLabel *>();
            QVERIFY(label->width() >= label->sizeHint().width());
            checked = true;
            // Differs from the proposal, so the result shows that the edited text is returned and
            // not the text proposed.
            edit->setText("alice");
            box.accept();
        });
        QtDialogs dialogs;
        QCOMPARE(
            dialogs.InputBox("Check Out files for User:", "Corvane Pennaroc", proposal, 1500, 1500),
            std::string("alice"));
        QVERIFY(checked);
    }

    void folderBrowserStartsAtTheFolderGivenElseAtHome() {
        const TempFolder folder;
        // Covers a folder that exists, no folder at all, and one that was never created; the last
        // two must both open at home.
        const struct {
            std::string Start;
            QString Expected;
        } cases[] = {
            {folder.Path(), QString::fromStdString(folder.Path())},
            {"", QDir::homePath()},
            {folder / "gone", QDir::homePath()},
        };
        for (const auto &c : cases) {
            QString opened;
            // Armed anew in each pass, since a single-shot timer fires once. The check only reads
            // the folder, so WhenShown then cancels the dialog.
            WhenShown<QFileDialog>(
                [&](QFileDialog &dialog) { opened = dialog.directory().absolutePath(); });
            QtDialogs dialogs;
            // A cancelled browser returns an empty string.
            QCOMPARE(dialogs.BrowseForFolder("Select Directory for search Corvane Files:", c.Start),
                     std::string());
            // Both sides go through absolutePath(), so the folders are compared in the same
            // spelling.
            QCOMPARE(opened, QDir(c.Expected).absolutePath());
        }
    }

    // A name whose bytes are not UTF-8 ("caf\xe9", Latin-1) is shown in the save dialog's name
    // field, accepted and given back with the bytes it has on disk. Qt cannot open a folder of
    // such a name, so the dialog shows the name from the nearest folder it can.
    void saveDialogGivesBackANameThatIsNotUtf8ByteExact_data() {
        // The columns are std::string because they must carry raw bytes; a QString holds UTF-16
        // and would need a conversion first.
        QTest::addColumn<std::string>("folder");
        QTest::addColumn<std::string>("name");
        QTest::addColumn<std::string>("shown");
        QTest::newRow("name") << std::string("reports") << std::string("caf\xe9.kpt")
                              << std::string("caf\xe9.kpt");
        // Here the folder has the odd byte, so the dialog opens above it and the name field must
        // include the folder: "Ber\xe9ts/list.txt".
        QTest::newRow("folder") << std::string("Ber\xe9ts") << std::string("list.txt")
                                << std::string("Ber\xe9ts/list.txt");
        QTest::newRow("both") << std::string("Ber\xe9ts") << std::string("caf\xe9.kpt")
                              << std::string("Ber\xe9ts/caf\xe9.kpt");
    }
    void saveDialogGivesBackANameThatIsNotUtf8ByteExact() {
        QFETCH(std::string, folder);
        QFETCH(std::string, name);
        QFETCH(std::string, shown);
        const TempFolder temp;
        // The slash operator binds tighter than plus, so this is the folder inside temp, then "/"
        // and the name.
        const std::string onDisk = temp / folder + "/" + name;
        WriteTestFile(onDisk, "old\n");
        QString nameField;
        WhenShown<QFileDialog>([&](QFileDialog &dialog) {
            // fileNameEdit is the object name of the name field in Qt's own file dialog, so this
            // works only while that dialog is used and not a native one.
            nameField = dialog.findChild<QLineEdit *>("fileNameEdit")->text();
            static_cast<QDialog &>(dialog).accept();
        });
        platform::FileDialogSettings settings;
        settings.Filter = "Part File (*.kpt)|*.kpt|Pennaroc Report (*.txt)|*.txt";
        // Selects *.kpt for all rows, so list.txt also has to keep its own extension under a
        // filter that does not match.
        settings.FilterIndex = 1;
        settings.InitialFolder = temp / folder;
        settings.FileName = name;
        QtDialogs dialogs;
        const platform::FileDialogResult result = dialogs.SaveFile(settings);
        // The expected bytes take the same conversion to QString as file names for Qt do, so both
        // sides are in one form.
        QCOMPARE(nameField, QtFileName(shown));
        QVERIFY(result.Chosen);
        QCOMPARE(result.FileName, onDisk);
        // Reading through the returned name shows that its bytes lead to the file on disk, and
        // that choosing it left the contents alone.
        QCOMPARE(ReadTestFile(result.FileName), std::string("old\n"));
    }

    // A name typed without an extension is completed with the default one.
    void openDialogCompletesTheDefaultExtension() {
        const TempFolder folder;
        // The file must exist, or the dialog would ask about a missing file and WhenShown would
        // fail the test.
        WriteTestFile(folder / "Gearbox.kam", "CorvaneDocument 1\n");
        WhenShown<QFileDialog>([&](QFileDialog &dialog) {
            // If the start folder is wrong, the lambda ends here with the dialog still open;
            // WhenShown cancels it and Chosen is false.
            QCOMPARE(dialog.directory().absolutePath(),
                     QDir(QString::fromStdString(folder.Path())).absolutePath());
            dialog.findChild<QLineEdit *>("fileNameEdit")->setText("Gearbox");
            static_cast<QDialog &>(dialog).accept();
        });
        platform::FileDialogSettings settings;
        settings.Title = "Corvane File Selection";
        settings.Filter = "Part File (*.kpt)|*.kpt|Assembly File (*.kam)|*.kam";
        settings.FilterIndex = 2;
        // Given with its leading dot, yet "Gearbox" must become "Gearbox.kam" with one dot only.
        settings.DefaultExt = ".kam";
        settings.InitialFolder = folder.Path();
        QtDialogs dialogs;
        const platform::FileDialogResult result = dialogs.OpenFile(settings);
        QVERIFY(result.Chosen);
        QCOMPARE(result.FileName, folder / "Gearbox.kam");
        QCOMPARE(result.FilterIndex, 2);
    }

    // The boxes of start-up come before the window is shown: they are centred on the screen,
    // not on the hidden window at the screen's corner.
    void aBoxBeforeTheWindowIsShownIsCentredOnTheScreen() {
        // Never shown. A box centred on it would lie near (100, 50), well away from the middle of
        // the screen.
        QWidget window;
        window.setGeometry(0, 0, 200, 100);
        QtDialogs dialogs;
        dialogs.SetParent(&window);
        // A start value far off the screen: if the lambda never runs, the distance check below
        // fails.
        QPoint centre(-1000, -1000);
        WhenShown<MessageBoxDialog>(
            [&centre](MessageBoxDialog &box) { centre = box.frameGeometry().center(); });
        dialogs.MessageBox("Corvane Pennaroc did not end properly the last time it ran.",
                           "Corvane Pennaroc", platform::Buttons::OK, platform::Icon::Information);
        const QPoint screen = QGuiApplication::primaryScreen()->geometry().center();
        // manhattanLength() adds the horizontal and vertical offsets: 10 and 20 give 30 and pass,
        // 20 and 20 give 40 and fail. The margin allows for rounding and the window frame.
        QVERIFY2((centre - screen).manhattanLength() < 40,
                 qPrintable(QString("box at %1,%2, screen centre %3,%4")
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(screen.x())
                                .arg(screen.y())));
    }
};

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
