// The conversion of the dialogs' filter lists and the extension a save dialog adds; the
// save dialog on the offscreen platform.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <optional>

#include "gui/QtDialogs.h"
#include "support/TempFolder.h"

class QtDialogsTest : public QObject {
    Q_OBJECT
  private slots:
    void filtersBecomeQtNameFilters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("report") << "Excel Format (*.xls)|*.xls|Pennaroc Report (*.txt)|*.txt"
                                << QStringList{"Excel Format (*.xls)", "Pennaroc Report (*.txt)"};
        QTest::newRow("name without patterns")
            << "Part File|*.kpt" << QStringList{"Part File (*.kpt)"};
        QTest::newRow("several patterns")
            << "Documents|*.kpt;*.kam" << QStringList{"Documents (*.kpt *.kam)"};
        QTest::newRow("name and pattern differ") << "All (*.*)|*.kdw" << QStringList{"All (*.kdw)"};
        QTest::newRow("odd part dropped") << "A|*.a|B" << QStringList{"A (*.a)"};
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
        QTest::newRow("own kept") << "/r/list.txt"
                                  << "Excel Format (*.xls)"
                                  << "/r/list.txt";
        QTest::newRow("first of several") << "/r/a"
                                          << "Docs (*.kpt *.kam)"
                                          << "/r/a.kpt";
        QTest::newRow("wildcard adds none") << "/r/a"
                                            << "All (*.*)"
                                            << "/r/a";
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
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            QTimer::singleShot(0, [&] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                    dialogAsked = true;
                    box->done(QMessageBox::No);
                }
            });
            dialog->selectFile(QString::fromStdString(existing));
            static_cast<QDialog *>(dialog)->accept();
            if (dialog->isVisible()) {
                dialog->reject();
            }
        });
        platform::FileDialogSettings settings;
        settings.Filter = "Excel Format (*.xls)|*.xls|Pennaroc Report (*.txt)|*.txt";
        settings.FilterIndex = 2;
        settings.InitialFolder = folder.Path();
        QtDialogs dialogs;
        const platform::FileDialogResult result = dialogs.SaveFile(settings);
        QVERIFY(!dialogAsked);
        QVERIFY(result.Chosen);
        QCOMPARE(result.FileName, existing);
        QCOMPARE(result.FilterIndex, 2);
    }

    // The boxes of start-up come before the window is shown: they are centred on the screen,
    // not on the hidden window at the screen's corner.
    void aBoxBeforeTheWindowIsShownIsCentredOnTheScreen() {
        // The save dialog's test may leave a timer that answers the next box.
        QTest::qWait(50);
        QWidget window;
        window.setGeometry(0, 0, 200, 100);
        QtDialogs dialogs;
        dialogs.SetParent(&window);
        std::optional<QPoint> centre;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (box && box->isVisible()) {
                    centre = box->frameGeometry().center();
                    box->done(QMessageBox::Ok);
                }
            }
        });
        poll.start(10);
        dialogs.MessageBox("Corvane Pennaroc did not end properly the last time it ran.",
                           "Corvane Pennaroc", platform::Buttons::OK, platform::Icon::Information);
        QVERIFY(centre);
        const QPoint screen = QGuiApplication::primaryScreen()->geometry().center();
        QVERIFY2((*centre - screen).manhattanLength() < 40,
                 qPrintable(QString("box at %1,%2, screen centre %3,%4")
                                .arg(centre->x())
                                .arg(centre->y())
                                .arg(screen.x())
                                .arg(screen.y())));
    }
};

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
