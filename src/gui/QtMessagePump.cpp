#include "gui/QtMessagePump.h"

#include <QCoreApplication>

void QtMessagePump::DoEvents() {
    QCoreApplication::processEvents();
}
