// SPDX-License-Identifier: MIT
#include "win32gui/FileDialogs.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "platform/Error.h"
#include "platform/win32/WideText.h"
#include "win32gui/DialogText.h"
#include "win32gui/ShownText.h"

namespace {

// Translates the port's dialog settings into an OPENFILENAMEW, runs the system's open or save
// dialog and turns its outcome into a result or an exception. The structure holds only pointers,
// so the converted strings and the name buffer stay in locals until the dialog returns. Afterwards
// there are three ways out: a chosen name, a cancelled dialog returned as a result without a name,
// and a dialog error thrown as a failure.
constexpr DWORD CommonFlags =
    OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;

} // namespace

std::wstring DialogFilter(const std::string &filter) {
    std::wstring list;
    for (const auto &[name, patterns] : platform::FileFilters(filter)) {
        list += ShownText(name);
        // Appended as a single character, because a string literal would end at its NUL and add
        // nothing.
        list += L'\0';
        list += ShownText(patterns);
        list += L'\0';
    }
    return list;
}

platform::FileDialogResult ShowFileDialog(HWND owner, const platform::FileDialogSettings &settings,
                                          FileDialogKind kind, std::size_t bufferUnits) {
    // The list ends with an empty string: the NUL of c_str() after the last one.
    const std::wstring filter = DialogFilter(settings.Filter);
    // Needed only to check the filter index against the number of filters.
    const auto filters = static_cast<int>(platform::FileFilters(settings.Filter).size());
    const std::wstring title = ShownText(settings.Title);
    const std::wstring folder = ShellPath(settings.InitialFolder);
    const std::wstring proposal = ShellPath(settings.FileName);
    std::wstring defaultExt = ShownText(settings.DefaultExt);
    // The dialog puts in the dot itself, so ".txt" is passed as "txt".
    if (defaultExt.starts_with(L'.'))
        defaultExt.erase(0, 1);

    platform::FileDialogResult result;
    // After a cancel the caller gets back the index it gave.
    result.FilterIndex = settings.FilterIndex;
    // Zero-filled, so the name starts out empty when no proposal is copied, and a copied one is
    // already terminated: 260 units take a proposal of up to 259.
    std::vector<wchar_t> buffer(std::max<std::size_t>(bufferUnits, 2), L'\0');
    // A proposal that cannot fit is left out rather than cut into another name.
    if (proposal.size() < buffer.size())
        std::copy(proposal.begin(), proposal.end(), buffer.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    // Indexes count from 1. With three filters, 0 or 4 falls back to the first.
    dialog.nFilterIndex =
        settings.FilterIndex >= 1 && settings.FilterIndex <= filters ? settings.FilterIndex : 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    // Wine's dialog crashes on an initial folder of MAX_PATH or more; it then opens where it
    // would without one.
    dialog.lpstrInitialDir = !folder.empty() && folder.size() < MAX_PATH ? folder.c_str() : nullptr;
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt =
        kind == FileDialogKind::Open && !defaultExt.empty() ? defaultExt.c_str() : nullptr;
    dialog.Flags = CommonFlags;
    const BOOL chosen =
        kind == FileDialogKind::Open ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
    if (chosen) {
        result.Chosen = true;
        result.FilterIndex = static_cast<int>(dialog.nFilterIndex);
        result.FileName = platform::Narrow(buffer.data());
        return result;
    }
    // The dialog returns FALSE both for a cancel and for an error; only this code, asked before
    // any other common dialog runs, tells them apart.
    const DWORD error = ::CommDlgExtendedError();
    if (error == 0)
        return result; // cancelled
    // The size reported leaves out the terminator: a buffer of 260 units gives 259 characters.
    if (error == FNERR_BUFFERTOOSMALL)
        platform::Raise(platform::ErrPathFileAccess, "the chosen name is longer than " +
                                                         std::to_string(buffer.size() - 1) +
                                                         " characters");
    throw platform::Failure(platform::ErrInternal,
                            "The file dialog could not be shown (common dialog error " +
                                std::to_string(error) + ")");
}
