// SPDX-License-Identifier: MIT
#pragma once
// The application object, guarding the Qt boundary: whatever escapes an event handler or a
// slot is shown in the failure box instead of reaching the event loop, and the program keeps
// running (a crash would lose the list and skip the restoring steps).
#include <QApplication>
#include <exception>

struct App;

class GuardedApplication : public QApplication {
  public:
    GuardedApplication(int &argc, char **argv);

    // Failures are shown through this App's dialogs from now on; before, on standard error.
    void ReportFailuresTo(App &app) { app_ = &app; }

    bool notify(QObject *receiver, QEvent *event) override;

  private:
    void Report(std::exception_ptr thrown);

    App *app_ = nullptr;
};
