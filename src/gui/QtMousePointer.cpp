// SPDX-License-Identifier: MIT
#include "gui/QtMousePointer.h"

#include <QApplication>

// Pushes a wait cursor on Qt's override stack for the hourglass and pops it for another pointer,
// at the latest on destruction while the application exists.
QtMousePointer::~QtMousePointer() {
    if (QCoreApplication::instance()) {
        Set(platform::Pointer::Default);
    }
}

void QtMousePointer::Set(platform::Pointer pointer) {
    // A second push for the same hourglass would outlast its single restore.
    if (pointer == current_) {
        return;
    }
    if (pointer == platform::Pointer::Hourglass) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    current_ = pointer;
}
