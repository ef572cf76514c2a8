// SPDX-License-Identifier: MIT
// Where the window shows: the first size is the frame's, centred on the pointer's screen; a
// later run brings back the frame, the column widths and the dialogs' folders that the user
// left, through the registry hive.
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <memory>

#include "ViewFixture.h"
#include "form/RememberedWindow.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/RegFileHive.h"
#include "support/TempFolder.h"

namespace {

// One run of the window: its form, shown at the place the hive gives.
struct Run : ViewFixture {
    // Restore comes before show, so the window first appears at its final place. The hive is only
    // read here; a test that wants something remembered writes it itself.
    Run(const std::string &platformHome, platform::RegistryHive &hive)
        : ViewFixture(platformHome, platformHome) {
        window.Restore(ReadRememberedWindow(hive));
        window.show();
    }
    // Sections count from 0, like the entries of ColumnHeaders().
    QHeaderView *Header() {
        return window.findChild<QTableView *>("ListViewFiles")->horizontalHeader();
    }
};

// The part of the primary screen left free by panels and docks, in pixels.
QRect ScreenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

} // namespace

// A test may open several runs one after another. They share nothing but the home folder and the
// hive, so whatever a later run shows again has come through the hive.
class WindowPlacementTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempFolder> home_;
    // One hive serves all runs of a test, and each test gets a new one.
    std::unique_ptr<platform::RegFileHive> hive_;

  private slots:
    void init() {
        home_ = std::make_unique<TempFolder>();
        // The hive's file lies in the new temporary home, so a test starts with nothing
        // remembered.
        hive_ = std::make_unique<platform::RegFileHive>(
            *home_ / "registry/HKCU.reg", std::make_shared<platform::LocalFileSystem>());
        // The first place depends on the pointer's screen, while the expected values come from the
        // primary screen. Putting the pointer there makes the two the same on a machine with
        // several screens.
        QCursor::setPos(ScreenArea().center());
    }

    void cleanup() {
        hive_.reset();
        home_.reset();
    }

    void firstRunShowsTheFirstFrameCentredOnThePointersScreen() {
        Run first(home_->Path(), *hive_);
        QVERIFY(QTest::qWaitForWindowExposed(&first.window));
        const Twips &twips = first.window.Scale();
        QRect expected(0, 0, twips.ToPixelsX(FirstFrameWidth), twips.ToPixelsY(FirstFrameHeight));
        // The rectangle is built at the origin for its size alone and then moved to the centre.
        expected.moveCenter(ScreenArea().center());
        // Retried, because the window system may settle the frame only after the window is
        // exposed.
        QTRY_COMPARE(first.window.frameGeometry().size(), expected.size());
        // One pixel of slack for rounding: QRect's centre is a whole pixel, so a width of 100
        // starting at 0 has its centre at 49.
        QVERIFY(qAbs(first.window.frameGeometry().center().x() - expected.center().x()) <= 1);
        QVERIFY(qAbs(first.window.frameGeometry().center().y() - expected.center().y()) <= 1);
        const auto &columns = first.form.ListViewFiles.ColumnHeaders();
        for (int column = 0; column < first.Header()->count(); ++column) {
            QCOMPARE(first.Header()->sectionSize(column),
                     twips.ToPixelsX(columns[static_cast<std::size_t>(column)].Width));
        }
    }

    void theNextRunRestoresWhatTheUserLeft() {
        // Kept outside the block, since the first window is gone when the frame is compared.
        QRect left;
        {
            // The block ends this run before the next one opens, so the second window can't take
            // anything from a living first one.
            Run before(home_->Path(), *hive_);
            QVERIFY(QTest::qWaitForWindowExposed(&before.window));
            // resize sets the size without the frame, whereas move places the frame's corner. That
            // is why the whole frame is noted below and compared later.
            before.window.resize(600, 420);
            before.window.move(ScreenArea().topLeft() + QPoint(30, 40));
            // The new size must have arrived before the frame is read and remembered.
            QTRY_COMPARE(before.window.size(), QSize(600, 420));
            // Columns 0 and 9 get widths of their own; column 1 is left alone, to show that an
            // untouched column comes back at the form's width.
            before.Header()->resizeSection(0, 210);
            before.Header()->resizeSection(9, 330);
            before.form.SaveDialog.LastFolder = "/reports";
            before.form.LastSearchFolder = "/workgroup/Gearbox";
            left = before.window.frameGeometry();
            WriteRememberedWindow(*hive_, before.window.Remembered());
        }
        Run after(home_->Path(), *hive_);
        QVERIFY(QTest::qWaitForWindowExposed(&after.window));
        QTRY_COMPARE(after.window.frameGeometry(), left);
        QCOMPARE(after.Header()->sectionSize(0), 210);
        QCOMPARE(after.Header()->sectionSize(9), 330);
        QCOMPARE(after.Header()->sectionSize(1),
                 after.window.Scale().ToPixelsX(after.form.ListViewFiles.ColumnHeaders()[1].Width));
        QCOMPARE(after.form.SaveDialog.LastFolder, std::string("/reports"));
        QCOMPARE(after.form.LastSearchFolder, std::string("/workgroup/Gearbox"));
    }

    // A frame from a larger screen than any there is now: the first place instead.
    void aFrameThatNoLongerFitsGivesTheFirstPlace() {
        RememberedWindow kept;
        const QScreen *screen = QGuiApplication::primaryScreen();
        // No window exists yet, so the scale is taken from the primary screen's resolution.
        const Twips twips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
        // Too wide by 200 pixels, which is 3000 twips at 96 dpi, while the height fits. The width
        // alone must be enough to reject the frame.
        kept.Frame = TwipsRect{0, 0, twips.FromPixelsX(ScreenArea().width() + 200),
                               twips.FromPixelsY(ScreenArea().height())};
        WriteRememberedWindow(*hive_, kept);
        Run next(home_->Path(), *hive_);
        QVERIFY(QTest::qWaitForWindowExposed(&next.window));
        const Twips &scale = next.window.Scale();
        QTRY_COMPARE(next.window.frameGeometry().size(),
                     QSize(scale.ToPixelsX(FirstFrameWidth), scale.ToPixelsY(FirstFrameHeight)));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
