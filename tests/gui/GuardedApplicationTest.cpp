// What escapes a slot or an event handler never reaches the event loop: it is shown in the
// failure box, and the program goes on handling events.
#include <QAction>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "gui/GuardedApplication.h"
#include "platform/Error.h"
#include "shell/Declarations.h"
#include "support/ScriptedDialogs.h"

class GuardedApplicationTest : public QObject {
    Q_OBJECT

    std::shared_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<App> app_;

    static GuardedApplication &Application() {
        return *static_cast<GuardedApplication *>(QCoreApplication::instance());
    }

  private slots:
    void init() {
        dialogs_ = std::make_shared<ScriptedDialogs>();
        app_ = std::make_unique<App>();
        app_->Dialogs = dialogs_;
        Application().ReportFailuresTo(*app_);
    }

    void cleanup() { QVERIFY(dialogs_->AllUsed()); }

    void whatEscapesASlotIsShownInTheFailureBox_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("failure") << 0 << "Error 70\rPermission denied: /reports/list.txt";
        QTest::newRow("standard exception")
            << 1 << QString("Error %1\rvector::_M_range_check").arg(platform::ErrInternal);
    }
    void whatEscapesASlotIsShownInTheFailureBox() {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        dialogs_->QueueAnswer(platform::Answer::OK);
        QAction action;
        connect(&action, &QAction::triggered, [kind] {
            if (kind == 0) {
                platform::Raise(platform::ErrPermissionDenied, "/reports/list.txt");
            }
            throw std::out_of_range("vector::_M_range_check");
        });
        bool laterEventRan = false;
        // Through the event loop, as a menu click comes.
        QTimer::singleShot(0, &action, &QAction::trigger);
        QTimer::singleShot(0, [&] { laterEventRan = true; });
        QTRY_VERIFY(laterEventRan);

        QCOMPARE(dialogs_->Shown.size(), std::size_t{1});
        const ShownBox &box = dialogs_->Shown[0];
        QCOMPARE(QString::fromStdString(box.Text), expected);
        QCOMPARE(box.Title, std::string("Corvane Pennaroc"));
        QCOMPARE(box.Icon, platform::Icon::Critical);
    }
};

int main(int argc, char **argv) {
    GuardedApplication application(argc, argv);
    GuardedApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "GuardedApplicationTest.moc"
