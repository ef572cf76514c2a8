// SPDX-License-Identifier: MIT
#include "gui/DialogSizing.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace {

// An icon at the left, minimise, maximise and close at the right, and their spacing: a
// title bar of any usual window manager fits in this many lines of its font.
constexpr int DecorationLines = 8;

} // namespace

int TitleBarWidth(const QString &title) {
    // Title bars mostly draw the title in bold.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + DecorationLines * metrics.height();
}

QRect DialogScreenArea(const QWidget *parent) {
    // Before the main window shows, its screen means nothing yet.
    QScreen *screen = parent && parent->isVisible() ? parent->screen()
                                                    : QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect();
}
