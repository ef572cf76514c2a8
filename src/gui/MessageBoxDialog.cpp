// SPDX-License-Identifier: MIT
#include "gui/MessageBoxDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "gui/DialogSizing.h"

namespace {

// Builds a box from an optional icon, a text label and a row of buttons, and remembers which
// button answered it. The constructor lays out the parts and connects the buttons, and each show
// event then fixes the size to suit the text. A click and reject() both store the answer in
// clicked_ before done() ends the dialog, so a caller runs exec() first and reads Clicked()
// afterwards.
QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

MessageBoxDialog::MessageBoxDialog(QMessageBox::Icon icon, const QString &title,
                                   const QString &text, QDialogButtonBox::StandardButtons buttons,
                                   QDialogButtonBox::StandardButton escape, QWidget *parent)
    : QDialog(parent), escape_(escape), clicked_(escape) {
    setObjectName("MessageBox");
    setWindowTitle(title);
    auto *layout = new QGridLayout(this);
    layout->setHorizontalSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) * 2);
    if (icon != QMessageBox::NoIcon) {
        auto *iconLabel = new QLabel(this);
        iconLabel->setObjectName("MessageBoxIcon");
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        iconLabel->setPixmap(style()->standardIcon(PixmapOf(icon), nullptr, this).pixmap(size));
        layout->addWidget(iconLabel, 0, 0, Qt::AlignTop);
    }
    text_ = new QLabel(text, this);
    text_->setObjectName("MessageBoxText");
    // A path or a name with "<" in it is text, never markup.
    text_->setTextFormat(Qt::PlainText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text_->setWordWrap(false);
    layout->addWidget(text_, 0, 1, Qt::AlignTop);

    auto *box = new QDialogButtonBox(buttons, this);
    box->setObjectName("MessageBoxButtons");
    box->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this) !=
                          0);
    layout->addWidget(box, 1, 0, 1, 2);
    connect(box, &QDialogButtonBox::clicked, this, [this, box](QAbstractButton *button) {
        clicked_ = box->standardButton(button);
        // The result code is the button's own value, so exec() returns neither Accepted nor
        // Rejected for it; callers compare Clicked() instead.
        done(clicked_);
    });
    // The first button answers Enter, as the platform's boxes do.
    for (QDialogButtonBox::StandardButton first :
         {QDialogButtonBox::Yes, QDialogButtonBox::Ok, QDialogButtonBox::No}) {
        // button() gives null for a button the box does not have: with OK and Cancel, Yes is
        // passed over and OK becomes the default.
        if (QPushButton *button = box->button(first)) {
            button->setDefault(true);
            button->setFocus();
            break;
        }
    }
}

void MessageBoxDialog::reject() {
    clicked_ = escape_;
    done(clicked_);
}

void MessageBoxDialog::showEvent(QShowEvent *event) {
    FitToLines();
    QDialog::showEvent(event);
}

// Measures the text unwrapped first, then wraps it only if that is too wide. With lines needing
// 900 pixels, a title needing 300 and a screen of 800, the box becomes 800 wide and wraps; on a
// screen of 1000 it stays 900 wide.
void MessageBoxDialog::FitToLines() {
    const int screenWidth = DialogScreenArea(parentWidget()).width();
    // An earlier showing may have left wrapping on, which would hide the true line width.
    text_->setWordWrap(false);
    layout()->activate();
    int width = std::max(layout()->totalSizeHint().width(), TitleBarWidth(windowTitle()));
    // A width of 0 means no screen area is known, so nothing limits the box.
    if (screenWidth > 0 && width > screenWidth) {
        text_->setWordWrap(true);
        width = screenWidth;
    }
    layout()->activate();
    // A wrapped label grows taller as it gets narrower, so the height has to be asked for at the
    // final width.
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                     : layout()->totalSizeHint().height();
    setFixedSize(width, height);
}
