// SPDX-License-Identifier: MIT
// The folder browser on Win32, answered from a second thread: the item dialog where it can be
// made, the shell's older browser where it cannot, the start folder and the folder picked.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"
#include "win32gui/DialogsDriver.h"
#include "win32gui/FolderBrowser.h"
#include "win32gui/Win32Dialogs.h"
// after windows.h, which they need
#include <commctrl.h>
#include <shlobj.h>

namespace {

const std::string Title = "Select Directory for search Corvane Files:";
const std::wstring WideTitle = L"Select Directory for search Corvane Files:";

// The shell's browser keeps its own caption and shows the title above its tree.
std::function<bool(HWND)> ShowingTitle() {
    return [](HWND dialog) {
        for (HWND text : ChildrenOfClass(dialog, L"Static"))
            if (TextOf(text) == WideTitle)
                return true;
        return false;
    };
}

// The text of the folder selected in the shell browser's tree.
std::wstring SelectedFolderName(HWND dialog) {
    const std::vector<HWND> trees = ChildrenOfClass(dialog, L"SysTreeView32");
    if (trees.empty())
        return {};
    const auto item =
        reinterpret_cast<HTREEITEM>(::SendMessageW(trees.front(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    wchar_t name[MAX_PATH] = {};
    TVITEMW query{};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = name;
    query.cchTextMax = MAX_PATH;
    if (!item || !::SendMessageW(trees.front(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query)))
        return {};
    return name;
}

// Presses the button once the browser shows the folder selected (its tree fills as it opens),
// or after ten seconds without.
std::function<void(HWND)> PressWhenSelected(int press, const std::wstring &folderName) {
    return [press, folderName](HWND dialog) {
        for (int wait = 0; wait < 1000 && SelectedFolderName(dialog) != folderName; ++wait)
            ::Sleep(10);
        Press(dialog, press);
    };
}

// Types the name into the item dialog and confirms it, or cancels when it is nullopt.
std::function<void(HWND)> Pick(const std::optional<std::wstring> &name) {
    return [name](HWND dialog) {
        if (!name) {
            Press(dialog, IDCANCEL);
            return;
        }
        Type(VisibleEdit(dialog), *name);
        Press(dialog, IDOK);
    };
}

std::string ProfileFolder() {
    PWSTR path = nullptr;
    EXPECT_EQ(::SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &path), S_OK);
    const std::string profile = std::filesystem::path(path).string();
    ::CoTaskMemFree(path);
    return profile;
}

// A folder of the test's own in the user's profile, removed at the end.
class ProfileSubfolder {
  public:
    ProfileSubfolder()
        : path_(std::filesystem::path(ProfileFolder()) /
                ("pennaroc-test-" + std::to_string(::GetCurrentProcessId()))) {
        std::filesystem::create_directories(path_);
    }
    ~ProfileSubfolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProfileSubfolder(const ProfileSubfolder &) = delete;
    ProfileSubfolder &operator=(const ProfileSubfolder &) = delete;
    std::string Path() const { return path_.string(); }
    std::wstring Name() const { return path_.filename().wstring(); }

  private:
    std::filesystem::path path_;
};

} // namespace

// The item dialog opens at the start folder: a name typed there picks that folder's
// sub-folder; Cancel picks nothing.
TEST(Win32FolderBrowser, PicksInTheStartFolderOrNothingOnCancel) {
    const TempFolder folder;
    std::filesystem::create_directories(std::filesystem::path(folder / "Parts"));
    const struct {
        std::optional<std::wstring> Typed;
        std::string Expected;
    } cases[] = {
        {L"Parts", BackslashPath(folder / "Parts")},
        {WideOf(BackslashPath(folder / "Parts")), BackslashPath(folder / "Parts")},
        {std::nullopt, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        DialogDriver driver(Titled(WideTitle), Pick(c.Typed));
        Win32Dialogs dialogs;
        EXPECT_EQ(dialogs.BrowseForFolder(Title, folder.Path()), c.Expected);
        EXPECT_TRUE(driver.Answered());
    }
}

// With no start folder, or one that is gone, it opens at the user's profile folder.
TEST(Win32FolderBrowser, OpensAtTheProfileWithoutAStartFolder) {
    const ProfileSubfolder mine;
    const TempFolder folder;
    for (const std::string &start : {std::string(), folder / "gone"}) {
        SCOPED_TRACE(start);
        DialogDriver driver(Titled(WideTitle), Pick(mine.Name()));
        Win32Dialogs dialogs;
        EXPECT_EQ(dialogs.BrowseForFolder(Title, start), mine.Path());
        EXPECT_TRUE(driver.Answered());
    }
}

// The shell's browser shows the title, starts with the start folder selected, and gives it
// back on OK; Cancel picks nothing.
// (In the profile: Wine's browser cannot reach a folder whose name begins with a dot, as the
// temporary folders' do, since Wine hides such names.)
TEST(Win32FolderBrowser, TheShellBrowserPicksTheSelectedFolder) {
    const ProfileSubfolder folder;
    const std::wstring start = WideOf(folder.Path() + "\\Parts");
    std::filesystem::create_directories(std::filesystem::path(start));
    for (const int press : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(press);
        DialogDriver driver(ShowingTitle(), PressWhenSelected(press, L"Parts"));
        EXPECT_EQ(PickFolderWithShellBrowser(nullptr, WideTitle, start),
                  press == IDOK ? start : L"");
        EXPECT_TRUE(driver.Answered());
    }
}

// Where the item dialog cannot be made (its class is not there), the shell's browser is shown,
// at the start folder or else at the profile folder.
TEST(Win32FolderBrowser, FallsBackOnTheShellBrowserWithoutTheItemDialog) {
    const ProfileSubfolder folder;
    // A class that nothing registers.
    const CLSID missing = {
        0x5e1d2c3b, 0x7a4f, 0x4c1e, {0x9b, 0x2d, 0x61, 0x0f, 0x3a, 0x8c, 0x47, 0x15}};
    const std::filesystem::path profile(ProfileFolder());
    const struct {
        std::wstring Start;
        std::wstring Expected;
    } cases[] = {
        {WideOf(folder.Path()), WideOf(folder.Path())},
        {L"", profile.wstring()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(WideOf(folder.Path()) == c.Expected ? "start" : "profile");
        DialogDriver driver(ShowingTitle(),
                            PressWhenSelected(IDOK, std::filesystem::path(c.Expected).filename()));
        EXPECT_EQ(PickFolder(nullptr, WideTitle, c.Start, missing), c.Expected);
        EXPECT_TRUE(driver.Answered());
    }
}
