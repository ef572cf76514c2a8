#include "gui/QtDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>

#include "gui/Twips.h"

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// Lines come with CR alone between them.
QString ForDisplay(const std::string &text) {
    return QString::fromStdString(text).replace(QChar('\r'), QChar('\n'));
}

QMessageBox::Icon QtIcon(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::OK:
        break;
    }
    return QMessageBox::Ok;
}

// Closing the box by its close button or Escape gives its cancelling answer.
QMessageBox::StandardButton EscapeButton(Buttons buttons) {
    switch (buttons) {
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
        return QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::No;
    case Buttons::OK:
        break;
    }
    return QMessageBox::Ok;
}

Answer ToAnswer(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return Answer::OK;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

} // namespace

QStringList QtNameFilters(const std::string &filter) {
    const QStringList parts = QString::fromStdString(filter).split(QChar('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt reads the patterns from the parentheses, so the pattern part goes there.
        QString name = parts[i];
        name.remove(QRegularExpression(R"(\s*\([^()]*\)\s*$)"));
        QString patterns = parts[i + 1];
        patterns.replace(QChar(';'), QChar(' '));
        filters << name + " (" + patterns + ")";
    }
    return filters;
}

std::string WithFilterExtension(const std::string &path, const QString &nameFilter) {
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).suffix().isEmpty()) {
        return path;
    }
    const QRegularExpressionMatch match =
        QRegularExpression(R"(\(\*\.([^ *?;)]+)[ )])").match(nameFilter);
    return match.hasMatch() ? (file + "." + match.captured(1)).toStdString() : path;
}

Answer QtDialogs::MessageBox(const std::string &text, const std::string &title, Buttons buttons,
                             Icon icon) {
    // Before the window is shown (the boxes of start-up) a parent would centre the box on a
    // window nobody sees, at the screen's corner; without one it is centred on the screen.
    QWidget *parent = parent_ && parent_->isVisible() ? parent_.data() : nullptr;
    QMessageBox box(QtIcon(icon), QString::fromStdString(title), ForDisplay(text),
                    QtButtons(buttons), parent);
    box.setEscapeButton(EscapeButton(buttons));
    return ToAnswer(box.exec());
}

std::string QtDialogs::InputBox(const std::string &prompt, const std::string &title,
                                const std::string &proposal, int x, int y) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(ForDisplay(prompt));
    dialog.setTextValue(QString::fromStdString(proposal));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const Twips twips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
        dialog.move(screen->geometry().topLeft() + QPoint(twips.ToPixelsX(x), twips.ToPixelsY(y)));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.textValue().toStdString();
}

platform::FileDialogResult QtDialogs::RunFileDialog(const platform::FileDialogSettings &settings,
                                                    bool save) {
    QFileDialog dialog(parent_, QString::fromStdString(settings.Title),
                       QString::fromStdString(settings.InitialFolder));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Replacing a file is asked by the caller, once.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(settings.Filter);
    dialog.setNameFilters(filters);
    if (settings.FilterIndex >= 1 && settings.FilterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[settings.FilterIndex - 1]);
    }
    if (!settings.FileName.empty()) {
        dialog.selectFile(QString::fromStdString(settings.FileName));
    }

    platform::FileDialogResult result;
    result.FilterIndex = settings.FilterIndex;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return result;
    }
    result.Chosen = true;
    const QString chosenFilter = dialog.selectedNameFilter();
    if (const qsizetype chosen = filters.indexOf(chosenFilter); chosen >= 0) {
        result.FilterIndex = static_cast<int>(chosen) + 1;
    }
    result.FileName = dialog.selectedFiles().front().toStdString();
    if (save) {
        result.FileName = WithFilterExtension(result.FileName, chosenFilter);
    }
    return result;
}

platform::FileDialogResult QtDialogs::OpenFile(const platform::FileDialogSettings &settings) {
    return RunFileDialog(settings, false);
}

platform::FileDialogResult QtDialogs::SaveFile(const platform::FileDialogSettings &settings) {
    return RunFileDialog(settings, true);
}

std::string QtDialogs::BrowseForFolder(const std::string &title) {
    return QFileDialog::getExistingDirectory(parent_, ForDisplay(title)).toStdString();
}
