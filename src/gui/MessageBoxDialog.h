// SPDX-License-Identifier: MIT
#pragma once
// A message box that shows each line of its text as written: it is as wide as its longest
// line (and its title), and wraps lines only where the screen is narrower than that.
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>

class QLabel;

class MessageBoxDialog : public QDialog {
    Q_OBJECT
  public:
    // escape: the answer when the box is closed without a button (Escape, its close box).
    MessageBoxDialog(QMessageBox::Icon icon, const QString &title, const QString &text,
                     QDialogButtonBox::StandardButtons buttons,
                     QDialogButtonBox::StandardButton escape, QWidget *parent = nullptr);

    QDialogButtonBox::StandardButton Clicked() const { return clicked_; }
    QLabel *TextLabel() const { return text_; }
    void reject() override; // Escape and the close box

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void FitToLines();

    QLabel *text_ = nullptr;
    QDialogButtonBox::StandardButton escape_;
    QDialogButtonBox::StandardButton clicked_;
};
