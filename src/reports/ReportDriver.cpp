#include "reports/ReportDriver.h"

#include <exception>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Error.h"
#include "platform/MousePointer.h"
#include "reports/SpreadsheetReport.h"
#include "reports/TextReport.h"
#include "shell/FileFunctions.h"
#include "shell/Hourglass.h"

namespace {

constexpr const char *Title = "Corvane Pennaroc";
constexpr int SpreadsheetFilter = 1;
constexpr int TextFilter = 2;

// Everything behind the caption's first "-" and the one character after it.
std::string ReportPathFromCaption(const std::string &caption) {
    const std::size_t dash = caption.find('-');
    const std::size_t start = dash == std::string::npos ? 1 : dash + 2;
    return start < caption.size() ? caption.substr(start) : std::string();
}

// ".xls" of "*.xls", the pattern of the filter index (1-based) in "Name|*.x|Name|*.y".
std::string FilterExtension(const std::string &filter, int index) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = filter.find('|', start);
        fields.push_back(filter.substr(start, bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    const std::size_t pattern = static_cast<std::size_t>(index) * 2 - 1;
    if (index < 1 || pattern >= fields.size())
        return {};
    const std::size_t dot = fields[pattern].rfind('.');
    if (dot == std::string::npos || fields[pattern].find_first_of("*?", dot) != std::string::npos)
        return {};
    return fields[pattern].substr(dot);
}

bool HasExtension(App &app, const std::string &path) {
    const std::string name = app.FileSystem->GetFileName(path);
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

void ShowNotSaved(App &app, const std::string &path, const platform::Failure &failure) {
    if (failure.Number() == platform::ErrOleConnection)
        app.Dialogs->MessageBox(failure.Text(), Title, platform::Buttons::OK, platform::Icon::None);
    else
        app.Dialogs->MessageBox("The report was not saved:\r" + path + "\r" + failure.Text(), Title,
                                platform::Buttons::OK, platform::Icon::Critical);
}

} // namespace

std::string AskSaveFileName(App &app, ReportForm &form, const std::string &proposed) {
    platform::controls::SaveDialogSettings &dialog = form.SaveDialog;
    dialog.InitialFolder = dialog.LastFolder.empty() ? app.ProgramFolder : dialog.LastFolder;
    dialog.FileName = proposed;
    platform::FileDialogSettings settings;
    settings.Filter = dialog.Filter;
    settings.FilterIndex = dialog.FilterIndex;
    settings.InitialFolder = dialog.InitialFolder;
    settings.FileName = dialog.FileName;
    const std::string extension = FilterExtension(dialog.Filter, dialog.FilterIndex);
    settings.DefaultExt = extension.empty() ? "" : extension.substr(1);

    const platform::FileDialogResult result = app.Dialogs->SaveFile(settings);
    if (!result.Chosen || result.FileName.empty())
        return {};
    dialog.FilterIndex = result.FilterIndex;
    dialog.FileName = result.FileName;
    dialog.LastFolder = ParentFolderOf(app, dialog.FileName);
    if (!HasExtension(app, dialog.FileName))
        dialog.FileName += FilterExtension(dialog.Filter, dialog.FilterIndex);
    return dialog.FileName;
}

bool SaveReport(App &app, ReportForm &form, const std::string &proposed, bool saveAs) {
    const bool dialogUsed = saveAs || form.Form.Caption() == UnnamedReportCaption;
    const std::string path = dialogUsed ? AskSaveFileName(app, form, proposed)
                                        : ReportPathFromCaption(form.Form.Caption());
    const int filterIndex = form.SaveDialog.FilterIndex;
    if (path.empty())
        return false;
    if (dialogUsed && app.FileSystem->FileExists(path) &&
        app.Dialogs->MessageBox("Do you want to override excisting file ?", Title,
                                platform::Buttons::YesNoCancel,
                                platform::Icon::None) != platform::Answer::Yes)
        return false;
    if (filterIndex != SpreadsheetFilter && filterIndex != TextFilter)
        return false;

    // The existing file stays until a writer puts the complete new report in its place.
    try {
        const Hourglass hourglass(app);
        if (filterIndex == SpreadsheetFilter)
            WriteSpreadsheetReport(app, form, path);
        else
            WriteTextReport(app, form, path);
    } catch (...) {
        ShowNotSaved(app, path, platform::CurrentFailure(std::current_exception()));
        return false;
    }
    return true;
}
