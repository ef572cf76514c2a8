// SPDX-License-Identifier: MIT
#include "gui/QtDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "gui/DialogSizing.h"
#include "gui/MessageBoxDialog.h"
#include "gui/QtText.h"
#include "gui/Twips.h"
#include "platform/Utf8Text.h"

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// Lines come with CR alone between them.
QString ForDisplay(const std::string &text) {
    return ShownText(text).replace(QChar('\r'), QChar('\n'));
}

// As wide as its title and its texts need, at (x, y) in twips on the desktop but inside the
// screen there.
void FitInputBox(QInputDialog &dialog, int x, int y) {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const Twips twips(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    const QPoint at(twips.ToPixelsX(x), twips.ToPixelsY(y));
    if (QScreen *there = QGuiApplication::screenAt(at)) {
        screen = there;
    }
    const QRect area = screen->availableGeometry();
    const QFontMetrics metrics = dialog.fontMetrics();
    // The proposal in full, and room to type a little more.
    const int text = metrics.horizontalAdvance(dialog.textValue() + "MMMM");
    const int width =
        std::min(area.width(),
                 std::max({dialog.sizeHint().width(), TitleBarWidth(dialog.windowTitle()),
                           text + 2 * dialog.style()->pixelMetric(QStyle::PM_LayoutLeftMargin)}));
    dialog.resize(width, dialog.sizeHint().height());
    dialog.move(std::clamp(at.x(), area.left(), area.right() + 1 - width),
                std::clamp(at.y(), area.top(), area.bottom() + 1 - dialog.height()));
}

// Qt opens the nearest folder whose name it can encode, so a name for a folder it cannot comes
// with the folder's path, which the dialog then shows relative to the one it opened.
std::string NameInInitialFolder(const platform::FileDialogSettings &settings) {
    const std::string &folder = settings.InitialFolder;
    if (platform::IsValidUtf8(folder) || folder.empty() || settings.FileName.starts_with('/')) {
        return settings.FileName;
    }
    return folder + (folder.back() == '/' ? "" : "/") + settings.FileName;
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

QDialogButtonBox::StandardButtons QtButtons(Buttons buttons) {
    switch (buttons) {
    case Buttons::OKCancel:
        return QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
    case Buttons::YesNo:
        return QDialogButtonBox::Yes | QDialogButtonBox::No;
    case Buttons::YesNoCancel:
        return QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel;
    case Buttons::OK:
        break;
    }
    return QDialogButtonBox::Ok;
}

// Closing the box by its close button or Escape gives its cancelling answer.
QDialogButtonBox::StandardButton EscapeButton(Buttons buttons) {
    switch (buttons) {
    case Buttons::OKCancel:
    case Buttons::YesNoCancel:
        return QDialogButtonBox::Cancel;
    case Buttons::YesNo:
        return QDialogButtonBox::No;
    case Buttons::OK:
        break;
    }
    return QDialogButtonBox::Ok;
}

Answer ToAnswer(QDialogButtonBox::StandardButton button) {
    switch (button) {
    case QDialogButtonBox::Ok:
        return Answer::OK;
    case QDialogButtonBox::Yes:
        return Answer::Yes;
    case QDialogButtonBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

} // namespace

QStringList QtNameFilters(const std::string &filter) {
    QStringList filters;
    for (const platform::FileFilter &entry : platform::FileFilters(filter)) {
        // Qt reads the patterns from the parentheses, so the pattern part goes there.
        QString name = ShownText(entry.Name);
        name.remove(QRegularExpression(R"(\s*\([^()]*\)\s*$)"));
        QString patterns = ShownText(entry.Patterns);
        patterns.replace(QChar(';'), QChar(' '));
        filters << name + " (" + patterns + ")";
    }
    return filters;
}

std::string WithFilterExtension(const std::string &path, const QString &nameFilter) {
    const QString file = QtFileName(path);
    if (!QFileInfo(file).suffix().isEmpty()) {
        return path;
    }
    const QRegularExpressionMatch match =
        QRegularExpression(R"(\(\*\.([^ *?;)]+)[ )])").match(nameFilter);
    return match.hasMatch() ? PlatformFileName(file + "." + match.captured(1)) : path;
}

QWidget *QtDialogs::Owner() const {
    // A window not yet shown has no place of its own to centre a box on.
    return parent_ && parent_->isVisible() ? parent_.data() : nullptr;
}

Answer QtDialogs::MessageBox(const std::string &text, const std::string &title, Buttons buttons,
                             Icon icon) {
    MessageBoxDialog box(QtIcon(icon), ShownText(title), ForDisplay(text), QtButtons(buttons),
                         EscapeButton(buttons), Owner());
    box.exec();
    return ToAnswer(box.Clicked());
}

std::string QtDialogs::InputBox(const std::string &prompt, const std::string &title,
                                const std::string &proposal, int x, int y) {
    QInputDialog dialog(Owner());
    dialog.setWindowTitle(ShownText(title));
    dialog.setLabelText(ForDisplay(prompt));
    dialog.setTextValue(ShownText(proposal));
    FitInputBox(dialog, x, y);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return TypedText(dialog.textValue());
}

platform::FileDialogResult QtDialogs::RunFileDialog(const platform::FileDialogSettings &settings,
                                                    bool save) {
    QFileDialog dialog(Owner(), ShownText(settings.Title), QtFileName(settings.InitialFolder));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A save name takes the extension of the filter chosen last (WithFilterExtension), which
    // a fixed suffix would contradict.
    if (!save) {
        dialog.setDefaultSuffix(QtFileName(settings.DefaultExt));
    }
    // Replacing a file is asked by the caller, once.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = QtNameFilters(settings.Filter);
    dialog.setNameFilters(filters);
    if (settings.FilterIndex >= 1 && settings.FilterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[settings.FilterIndex - 1]);
    }
    if (!settings.FileName.empty()) {
        dialog.selectFile(QtFileName(NameInInitialFolder(settings)));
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
    result.FileName = PlatformFileName(dialog.selectedFiles().front());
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

std::string QtDialogs::BrowseForFolder(const std::string &title, const std::string &startFolder) {
    const QString start = QtFileName(startFolder);
    return PlatformFileName(QFileDialog::getExistingDirectory(
        Owner(), ForDisplay(title),
        !start.isEmpty() && QFileInfo(start).isDir() ? start : QDir::homePath()));
}
