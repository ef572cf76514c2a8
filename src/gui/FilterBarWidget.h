// SPDX-License-Identifier: MIT
#pragma once
// The Qt view of the filter bar: a text box, the reservation choice and the age in days. It
// shows and hides with the bar's model and hands every change of the criteria to the form.
#include <QWidget>

#include "form/frmMain.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

class FilterBarWidget : public QWidget, private FilterBarObserver {
    Q_OBJECT
  public:
    FilterBarWidget(frmMain &form, QWidget *parent);
    ~FilterBarWidget() override;

  signals:
    // The bar was shown or hidden: the window lays itself out again.
    void VisibleChanged();

  private:
    void OnVisibleChanged() override;
    void CriteriaChanged();

    frmMain &form_;
    QLineEdit *words_ = nullptr;
    QComboBox *reservation_ = nullptr;
    QSpinBox *days_ = nullptr;
};
