// SPDX-License-Identifier: MIT
#include "gui/GuardedApplication.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "shell/FailureMessage.h"

// Wraps Qt's event delivery in a try block, so that an exception from a handler or slot becomes a
// report and the event counts as not handled. Report uses the dialogs once they are set, and falls
// back to standard error when there are none or the box itself throws.
GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Report(std::current_exception());
        return false;
    }
}

void GuardedApplication::Report(std::exception_ptr thrown) {
    const platform::Failure failure = platform::CurrentFailure(std::move(thrown));
    if (dialogs_) {
        try {
            ShowFailures(*dialogs_, {failure});
            return;
        } catch (...) {
            // The box itself failed; the text still goes out below.
        }
    }
    std::string lines = FailureLines({failure});
    std::replace(lines.begin(), lines.end(), '\r', '\n');
    std::cerr << lines << '\n';
}
