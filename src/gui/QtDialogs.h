// SPDX-License-Identifier: MIT
#pragma once
// The dialogs port on Qt: message boxes, the input box, file dialogs, the folder browser.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/Dialogs.h"

// "Name (*.x)|*.x|Other|*.y" as Qt name filters, one per pair.
QStringList QtNameFilters(const std::string &filter);
// path, with the extension of the filter's pattern ("*.xls") when its name has none.
std::string WithFilterExtension(const std::string &path, const QString &nameFilter);

class QtDialogs : public platform::Dialogs {
  public:
    // Dialogs are centred on the parent while it shows; before, on the pointer's screen.
    void SetParent(QWidget *parent) { parent_ = parent; }

    platform::Answer MessageBox(const std::string &text, const std::string &title,
                                platform::Buttons buttons, platform::Icon icon) override;
    std::string InputBox(const std::string &prompt, const std::string &title,
                         const std::string &proposal, int x, int y) override;
    platform::FileDialogResult OpenFile(const platform::FileDialogSettings &settings) override;
    platform::FileDialogResult SaveFile(const platform::FileDialogSettings &settings) override;
    std::string BrowseForFolder(const std::string &title, const std::string &startFolder) override;

  private:
    QWidget *Owner() const;
    platform::FileDialogResult RunFileDialog(const platform::FileDialogSettings &settings,
                                             bool save);

    QPointer<QWidget> parent_;
};
