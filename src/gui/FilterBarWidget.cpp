// SPDX-License-Identifier: MIT
#include "gui/FilterBarWidget.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "gui/QtText.h"

namespace {

// Builds the row of filter inputs and turns an edit of one of them into a complete set of criteria
// for the form. Control runs both ways: the three editors signal CriteriaChanged, which reads them
// all afresh and calls the form's entry, while the bar's model tells OnVisibleChanged when to show
// or hide. The widget registers with that model at the end of its constructor and unregisters in
// its destructor, so the form must outlive it.
constexpr int MostDays = 36500;

} // namespace

FilterBarWidget::FilterBarWidget(frmMain &form, QWidget *parent) : QWidget(parent), form_(form) {
    setObjectName("FilterBar1");
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);

    auto *wordsLabel = new QLabel("Fi&lter:", this);
    words_ = new QLineEdit(this);
    words_->setObjectName("FilterWords");
    words_->setPlaceholderText("holder, file name, browser name or path");
    words_->setClearButtonEnabled(true);
    wordsLabel->setBuddy(words_);

    reservation_ = new QComboBox(this);
    reservation_->setObjectName("FilterReservation");
    reservation_->addItems({"all", "checked out", "available"});

    auto *daysLabel = new QLabel("checked out for more than", this);
    days_ = new QSpinBox(this);
    days_->setObjectName("FilterDays");
    days_->setRange(0, MostDays);
    // The minimum, 0, is displayed as this text, but value() still returns a plain 0 for it.
    days_->setSpecialValueText("(any)");
    days_->setSuffix(" days");
    daysLabel->setBuddy(days_);

    layout->addWidget(wordsLabel);
    layout->addWidget(words_, 1);
    layout->addWidget(reservation_);
    layout->addWidget(daysLabel);
    layout->addWidget(days_);

    // Connected only after the choices and the range are set, so that filling the editors sends no
    // criteria to the form.
    connect(words_, &QLineEdit::textChanged, this, &FilterBarWidget::CriteriaChanged);
    connect(reservation_, &QComboBox::currentIndexChanged, this, &FilterBarWidget::CriteriaChanged);
    connect(days_, &QSpinBox::valueChanged, this, &FilterBarWidget::CriteriaChanged);

    setVisible(form_.FilterBar1.Visible());
    form_.FilterBar1.AddObserver(this);
}

FilterBarWidget::~FilterBarWidget() {
    form_.FilterBar1.RemoveObserver(this);
}

void FilterBarWidget::OnVisibleChanged() {
    const bool shown = form_.FilterBar1.Visible();
    setVisible(shown);
    emit VisibleChanged();
    // The words box takes the focus only on showing, and after the window has laid itself out in
    // answer to the signal.
    if (shown)
        words_->setFocus();
}

void FilterBarWidget::CriteriaChanged() {
    ListFilter criteria;
    criteria.Words = TypedText(words_->text());
    // The cast relies on the combo box listing its choices in the order of the enumerators'
    // values.
    criteria.Reservation = static_cast<ReservationChoice>(reservation_->currentIndex());
    criteria.MoreThanDays = days_->value();
    form_.FilterBar_Change(criteria);
}
