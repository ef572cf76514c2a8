// SPDX-License-Identifier: MIT
// The common open and save dialogs on Win32, answered from a second thread: the filter list,
// the initial folder, the name typed, the path and the filter index given back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Error.h"
#include "support/TempFolder.h"
#include "win32gui/DialogsDriver.h"
#include "win32gui/FileDialogs.h"
#include "win32gui/Win32Dialogs.h"

namespace {

// The filter drop-down ("Files of type") of the common file dialogs.
constexpr int FilterListId = 0x470;

const std::string ReportFilter = "Excel Format (*.xls)|*.xls|Pennaroc Report (*.txt)|*.txt";
const std::string DocumentFilter = "Part File (*.kpt)|*.kpt|Assembly File (*.kam)|*.kam"
                                   "|Presentation File (*.kpn)|*.kpn|Drawing File (*.kdw)|*.kdw";

platform::FileDialogSettings Settings(const std::string &title, const std::string &filter,
                                      int index, const std::string &folder) {
    platform::FileDialogSettings settings;
    settings.Title = title;
    settings.Filter = filter;
    settings.FilterIndex = index;
    settings.InitialFolder = folder;
    return settings;
}

struct Seen {
    std::wstring Name;   // the name field as the dialog opened
    std::wstring Filter; // the filter shown as it opened
};

// Answers the dialog titled as the settings say: picks the filter at index (from 1, 0 to keep
// the one shown), types the name and presses OK, or presses Cancel when the name is nullopt.
std::function<void(HWND)> Choose(int index, const std::optional<std::wstring> &name, Seen &seen) {
    return [=, &seen](HWND dialog) {
        const HWND filters = ::GetDlgItem(dialog, FilterListId);
        seen.Filter = TextOf(filters);
        seen.Name = TextOf(VisibleEdit(dialog));
        if (index > 0) {
            ::SendMessageW(filters, CB_SETCURSEL, static_cast<WPARAM>(index - 1), 0);
            for (const WORD notice : {CBN_SELENDOK, CBN_SELCHANGE})
                ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(FilterListId, notice),
                               reinterpret_cast<LPARAM>(filters));
        }
        if (!name) {
            Press(dialog, IDCANCEL);
            return;
        }
        Type(VisibleEdit(dialog), *name);
        Press(dialog, IDOK);
    };
}

} // namespace

TEST(Win32FileDialogs, FilterListsBecomeTheDialogsPairs) {
    using namespace std::string_literals;
    const struct {
        std::string Filter;
        std::wstring List;
    } cases[] = {
        {ReportFilter, L"Excel Format (*.xls)\0*.xls\0Pennaroc Report (*.txt)\0*.txt\0"s},
        {"Documents|*.kpt;*.kam", L"Documents\0*.kpt;*.kam\0"s},
        {"A|*.a|B", L"A\0*.a\0"s},
        {"A||B|*.b", L"A\0\0B\0*.b\0"s},
        {"Caf\xc3\xa9|*.k", L"Caf\u00e9\0*.k\0"s},
        {"", L""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DialogFilter(c.Filter), c.List) << c.Filter;
}

// Each dialog opens in the initial folder with the filter at the index given and the name
// proposed. The open dialog completes a name typed without an extension with the default one;
// the save dialog gives the name as typed (the caller completes it from the filter chosen) and
// never asks before a file is replaced: the caller asks, once.
TEST(Win32FileDialogs, GiveThePathTypedAndTheFilterChosen) {
    const TempFolder folder;
    WriteTestFile(folder / "Gearbox.kam", "CorvaneDocument 1\n");
    WriteTestFile(folder / "Shaft.kpt", "CorvaneDocument 1\n");
    WriteTestFile(folder / "old.txt", "old\n");
    struct Dialog {
        FileDialogKind Kind;
        platform::FileDialogSettings Settings;
        std::wstring ShownFilter, ShownName;
    };
    Dialog open{FileDialogKind::Open,
                Settings("Corvane File Selection", DocumentFilter, 2, folder.Path()),
                L"Assembly File (*.kam)", L""};
    open.Settings.DefaultExt = ".kam";
    Dialog save{FileDialogKind::Save, Settings("Save the list", ReportFilter, 1, folder.Path()),
                L"Excel Format (*.xls)", L"Pennaroc Report"};
    save.Settings.FileName = "Pennaroc Report";
    save.Settings.DefaultExt = "xls";
    const struct {
        const Dialog &Which;
        int Pick;
        std::wstring Typed;
        std::string Expected;
        int Index;
    } cases[] = {
        {open, 0, L"Gearbox", "Gearbox.kam", 2},
        {open, 1, L"Shaft.kpt", "Shaft.kpt", 1},
        {open, 4, L"Gearbox.kam", "Gearbox.kam", 4},
        {save, 0, L"Pennaroc Report", "Pennaroc Report", 1},
        {save, 2, L"list", "list", 2},
        {save, 2, L"old.txt", "old.txt", 2},
        {save, 1, L"list.txt", "list.txt", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        Seen seen;
        DialogDriver driver(Titled(WideOf(c.Which.Settings.Title)), Choose(c.Pick, c.Typed, seen));
        const platform::FileDialogResult result =
            ShowFileDialog(nullptr, c.Which.Settings, c.Which.Kind);
        ASSERT_TRUE(driver.Answered());
        EXPECT_TRUE(driver.Unexpected().empty());
        EXPECT_EQ(seen.Filter, c.Which.ShownFilter);
        EXPECT_EQ(seen.Name, c.Which.ShownName);
        EXPECT_TRUE(result.Chosen);
        EXPECT_EQ(result.FileName, BackslashPath(folder / c.Expected));
        EXPECT_EQ(result.FilterIndex, c.Index);
        EXPECT_EQ(ReadTestFile(folder / "old.txt"), "old\n");
    }
}

// Cancel chooses nothing and keeps the filter index given.
TEST(Win32FileDialogs, CancelChoosesNothing) {
    const TempFolder folder;
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        Seen seen;
        DialogDriver driver(Titled(L"Pick"), Choose(1, std::nullopt, seen));
        Win32Dialogs dialogs;
        const auto settings = Settings("Pick", ReportFilter, 2, folder.Path());
        const platform::FileDialogResult result =
            save ? dialogs.SaveFile(settings) : dialogs.OpenFile(settings);
        ASSERT_TRUE(driver.Answered());
        EXPECT_FALSE(result.Chosen);
        EXPECT_EQ(result.FilterIndex, 2);
    }
}

// A name longer than the buffer is refused as an error, never given back cut.
TEST(Win32FileDialogs, ANameLongerThanTheBufferIsAnError) {
    const TempFolder folder;
    Seen seen;
    DialogDriver driver(Titled(L"Save the list"),
                        Choose(0, L"a-name-that-does-not-fit-the-buffer", seen));
    try {
        ShowFileDialog(nullptr, Settings("Save the list", ReportFilter, 1, folder.Path()),
                       FileDialogKind::Save, 24);
        ADD_FAILURE() << "no failure";
    } catch (const platform::Failure &failure) {
        EXPECT_EQ(failure.Number(), platform::ErrPathFileAccess);
    }
    EXPECT_TRUE(driver.Answered());
}

// A proposed name longer than the buffer, or an initial folder that would crash Wine's dialog
// (MAX_PATH or longer), is left out; the dialog shows.
TEST(Win32FileDialogs, AProposalItCannotTakeIsLeftOut) {
    const TempFolder folder;
    std::string deep = folder.Path();
    while (deep.size() < 300)
        deep += "/a-folder-with-a-long-name";
    std::filesystem::create_directories(std::filesystem::path(deep));
    const struct {
        std::string Name;
        std::string Folder;
    } cases[] = {
        {std::string(40000, 'x'), folder.Path()},
        {"list", deep},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.substr(0, 20) + " in " + c.Folder);
        Seen seen;
        DialogDriver driver(Titled(L"Save the list"), Choose(0, std::nullopt, seen));
        platform::FileDialogSettings settings =
            Settings("Save the list", ReportFilter, 1, c.Folder);
        settings.FileName = c.Name;
        Win32Dialogs dialogs;
        EXPECT_FALSE(dialogs.SaveFile(settings).Chosen);
        EXPECT_TRUE(driver.Answered());
    }
}
