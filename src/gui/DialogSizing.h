// SPDX-License-Identifier: MIT
#pragma once
// Sizes for the dialogs that a window manager frames: the room a title needs, and the screen
// a dialog shows on.
#include <QRect>

class QString;
class QWidget;

// The width at which a window manager shows the title whole, beside its icon and buttons.
int TitleBarWidth(const QString &title);

// The area free of panels of the screen a dialog of this parent shows on: a shown parent's
// screen, else the one the pointer is on.
QRect DialogScreenArea(const QWidget *parent);
