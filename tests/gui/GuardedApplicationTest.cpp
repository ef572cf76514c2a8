// SPDX-License-Identifier: MIT
// What escapes a slot or an event handler never reaches the event loop: it is shown in the
// failure box, and the program goes on handling events.
#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <memory>
#include <stdexcept>

#include "gui/GuardedApplication.h"
#include "platform/Error.h"
#include "support/ScriptedDialogs.h"

namespace {

class ThrowingObject : public QObject {
  protected:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User) {
            platform::Raise(platform::ErrPermissionDenied, "/reports/list.txt");
        }
        return QObject::event(event);
    }
};

} // namespace

class GuardedApplicationTest : public QObject {
    Q_OBJECT

    std::shared_ptr<ScriptedDialogs> dialogs_;

    static GuardedApplication &Application() {
        return *static_cast<GuardedApplication *>(QCoreApplication::instance());
    }

  private slots:
    void init() {
        dialogs_ = std::make_shared<ScriptedDialogs>();
        Application().ReportFailuresTo(*dialogs_);
    }

    void cleanup() { QVERIFY(dialogs_->AllUsed()); }

    // Each row throws from another place that the event loop calls: an event handler, and a
    // slot called through the loop, as a queued signal calls it.
    void whatEscapesIsShownInTheFailureBox_data() {
        QTest::addColumn<bool>("fromEventHandler");
        QTest::addColumn<QString>("expected");
        QTest::newRow("failure from an event handler")
            << true << "Error 70\rPermission denied: /reports/list.txt";
        QTest::newRow("standard exception from a slot")
            << false << QString("Error %1\rvector::_M_range_check").arg(platform::ErrInternal);
    }
    void whatEscapesIsShownInTheFailureBox() {
        QFETCH(bool, fromEventHandler);
        QFETCH(QString, expected);
        dialogs_->QueueAnswer(platform::Answer::OK);
        ThrowingObject target;
        if (fromEventHandler) {
            QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        } else {
            QMetaObject::invokeMethod(
                &target, [] { throw std::out_of_range("vector::_M_range_check"); },
                Qt::QueuedConnection);
        }
        bool laterEventRan = false;
        QMetaObject::invokeMethod(
            &target, [&] { laterEventRan = true; }, Qt::QueuedConnection);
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
