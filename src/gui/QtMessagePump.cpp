// SPDX-License-Identifier: MIT
#include "gui/QtMessagePump.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void QtMessagePump::DoEvents() {
    QCoreApplication::processEvents();
}

void QtMessagePump::PaintNow() {
    // Only layout and paint requests: input and timers wait for the message loop. The round
    // trip first lets the display drop a menu closed just before.
    QApplication::sync();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
}
