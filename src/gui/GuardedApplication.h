// SPDX-License-Identifier: MIT
#pragma once
// The application object, guarding the Qt boundary: whatever escapes an event handler or a
// slot is shown in the failure box instead of reaching the event loop, and the program keeps
// running (a crash would lose the list and skip the restoring steps).
#include <QApplication>
#include <exception>

namespace platform {
class Dialogs;
}

class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int &argc, char **argv);

    // Failures are shown through these dialogs from now on; before, on standard error.
    void ReportFailuresTo(platform::Dialogs &dialogs) { dialogs_ = &dialogs; }

    bool notify(QObject *receiver, QEvent *event) override;

  private:
    void Report(std::exception_ptr thrown);

    platform::Dialogs *dialogs_ = nullptr;
};
