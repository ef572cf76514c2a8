// SPDX-License-Identifier: MIT
#include "reports/ReportDriver.h"

#include <exception>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/MousePointer.h"
#include "platform/Text.h"
#include "reports/SpreadsheetReport.h"
#include "reports/TextReport.h"
#include "shell/FileFunctions.h"
#include "shell/Hourglass.h"

namespace {

// Picks the file a report goes to, from the save dialog or from the caption, asks before replacing
// a file named in the dialog, and hands the form to one of two writers by filter index. The index
// and the last folder are kept in the form's SaveDialog, so one dialog's choice is where the next
// one opens and also sets the format of a later save without a dialog. AskSaveFileName can change
// the index, so SaveReport reads it only afterwards. A writer's exception ends here as a message
// box and false.
constexpr const char *Title = "Corvane Pennaroc";
constexpr int SpreadsheetFilter = 1;
constexpr int TextFilter = 2;

// Everything behind the caption's first "-" and the one character after it.
std::string ReportPathFromCaption(const std::string &caption) {
    const std::size_t dash = caption.find('-');
    // For "Corvane Pennaroc - a-b.txt" the first dash is at 17, so the path starts at 19 and keeps
    // its own dash. A caption without a dash loses just its first character.
    const std::size_t start = dash == std::string::npos ? 1 : dash + 2;
    // A caption that ends at or just behind the dash gives "", which SaveReport takes as no file;
    // substr would throw for a start beyond the end.
    return start < caption.size() ? caption.substr(start) : std::string();
}

// ".xlsx" of "*.xlsx" for each filter of "Name|*.x|Name|*.y", in order; "" for a pattern that
// names no one extension.
std::vector<std::string> FilterExtensions(const std::string &filter) {
    std::vector<std::string> extensions;
    for (const platform::FileFilter &entry : platform::FileFilters(filter)) {
        const std::string &patterns = entry.Patterns;
        const std::size_t dot = patterns.rfind('.');
        const bool single =
            dot != std::string::npos && patterns.find_first_of("*?;", dot) == std::string::npos;
        // A pattern such as "*.*" adds an empty entry instead of being left out, so that entry k
        // always belongs to filter index k + 1.
        extensions.push_back(single ? patterns.substr(dot) : std::string());
    }
    return extensions;
}

// ".txt" of "x.txt", "" when the name has none.
std::string ExtensionOf(platform::FileSystem &files, const std::string &path) {
    const std::string name = files.GetFileName(path);
    const std::size_t dot = name.rfind('.');
    // A dot at the very start or end of the name does not count: ".txt" and "report." both have no
    // extension.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot);
}

void ShowNotSaved(platform::Dialogs &dialogs, const std::string &path,
                  const platform::Failure &failure) {
    // The spreadsheet writer raises this failure before it has a workbook, so the message gives
    // only the reason and leaves out the path.
    if (failure.Number() == platform::ErrOleConnection)
        dialogs.MessageBox(failure.Text(), Title, platform::Buttons::OK, platform::Icon::None);
    else
        dialogs.MessageBox("The report was not saved:\r" + path + "\r" + failure.Text(), Title,
                           platform::Buttons::OK, platform::Icon::Critical);
}

} // namespace

std::string AskSaveFileName(const Ports &ports, const std::string &programFolder, ReportForm &form,
                            const std::string &proposed) {
    controls::SaveDialogSettings &dialog = form.SaveDialog;
    dialog.InitialFolder = dialog.LastFolder.empty() ? programFolder : dialog.LastFolder;
    dialog.FileName = proposed;
    platform::FileDialogSettings settings;
    settings.Filter = dialog.Filter;
    settings.FilterIndex = dialog.FilterIndex;
    settings.InitialFolder = dialog.InitialFolder;
    settings.FileName = dialog.FileName;
    const std::vector<std::string> extensions = FilterExtensions(dialog.Filter);
    // Filter indexes count from 1: with ReportSaveFilter, index 2 reads extensions[1], ".txt". An
    // index outside the list gives "" rather than reading past the vector.
    const auto extensionOf = [&](int index) {
        return index >= 1 && static_cast<std::size_t>(index) <= extensions.size()
                   ? extensions[static_cast<std::size_t>(index) - 1]
                   : std::string();
    };
    const std::string extension = extensionOf(dialog.FilterIndex);
    // The dialog gets the extension without its dot, "xlsx" for ".xlsx". The empty case is kept
    // apart because substr(1) throws on an empty string.
    settings.DefaultExt = extension.empty() ? "" : extension.substr(1);

    const platform::FileDialogResult result = ports.Dialogs->SaveFile(settings);
    // Leaving here on Cancel keeps the filter index and last folder of the previous choice; only
    // InitialFolder and FileName already hold this call's values.
    if (!result.Chosen || result.FileName.empty())
        return {};
    dialog.FilterIndex = result.FilterIndex;
    dialog.FileName = result.FileName;
    dialog.LastFolder = ParentFolderOf(*ports.FileSystem, dialog.FileName);
    const std::string typed = ExtensionOf(*ports.FileSystem, dialog.FileName);
    if (typed.empty()) {
        // "list" chosen under filter 1 becomes "list.xlsx". This uses the index the dialog
        // returned, not the one it was opened with.
        dialog.FileName += extensionOf(dialog.FilterIndex);
        return dialog.FileName;
    }
    if (extensionOf(dialog.FilterIndex).empty())
        return dialog.FileName; // no format was chosen, so none is changed
    // A name typed with another format's extension is written in that format, never as a
    // workbook inside a ".txt".
    for (std::size_t k = 0; k < extensions.size(); ++k)
        if (!extensions[k].empty() && platform::EqualNoCase(extensions[k], typed))
            dialog.FilterIndex = static_cast<int>(k) + 1;
    return dialog.FileName;
}

bool SaveReport(const Ports &ports, Session &session, ReportForm &form, const std::string &proposed,
                bool saveAs) {
    // A list that was never saved has no path in its caption, so a plain save asks for one just
    // like "Save As".
    const bool dialogUsed = saveAs || form.Form.Caption() == UnnamedReportCaption;
    const std::string path = dialogUsed
                                 ? AskSaveFileName(ports, session.ProgramFolder, form, proposed)
                                 : ReportPathFromCaption(form.Form.Caption());
    // Read after the path is settled, since a typed extension may have switched the format.
    // Without a dialog it is still the index of the last choice.
    const int filterIndex = form.SaveDialog.FilterIndex;
    if (path.empty())
        return false;
    // Only a path from the dialog is asked about; a plain save replaces the caption's own file
    // without a question. No and Cancel both give up the save.
    if (dialogUsed && ports.FileSystem->FileExists(path) &&
        ports.Dialogs->MessageBox("Do you want to override excisting file ?", Title,
                                  platform::Buttons::YesNoCancel,
                                  platform::Icon::None) != platform::Answer::Yes)
        return false;
    // There is no writer for other indexes, so the save ends without a message and without
    // touching the file.
    if (filterIndex != SpreadsheetFilter && filterIndex != TextFilter)
        return false;

    // The existing file stays until a writer puts the complete new report in its place.
    try {
        // Declared inside the try block, so it is destroyed before the handler below opens its
        // message box.
        const Hourglass hourglass(*ports.Pointer);
        if (filterIndex == SpreadsheetFilter)
            WriteSpreadsheetReport(*ports.Spreadsheet, session.Err, form, path);
        else
            WriteTextReport(*ports.FileSystem, form, path);
    } catch (...) {
        ShowNotSaved(*ports.Dialogs, path, platform::CurrentFailure(std::current_exception()));
        return false;
    }
    return true;
}
