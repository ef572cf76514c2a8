// SPDX-License-Identifier: MIT
// The message box on Win32, answered from a second thread: its lines, buttons, icon, owner
// and the answer it gives back.
#include <gtest/gtest.h>

#include <set>

#include "win32gui/DialogsDriver.h"
#include "win32gui/Win32Dialogs.h"

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

const std::wstring Title = L"Corvane Pennaroc";

// The box's text: the one static that is not its icon.
HWND TextControl(HWND box) {
    for (HWND control : ChildrenOfClass(box, L"Static"))
        if ((::GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            return control;
    return nullptr;
}

HICON ShownIcon(HWND box) {
    for (HWND control : ChildrenOfClass(box, L"Static"))
        if ((::GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
            ::IsWindowVisible(control))
            return reinterpret_cast<HICON>(::SendMessageW(control, STM_GETICON, 0, 0));
    return nullptr;
}

struct Seen {
    std::wstring Text;
    std::set<int> Buttons;
    int DefaultButton = 0;
    HICON Icon = nullptr;
    HWND Owner = nullptr;
    bool LinesFit = false;
};

// Every line of the text is drawn in one piece: none is wider than the text control.
bool LinesFit(HWND text) {
    const std::wstring all = TextOf(text);
    HDC dc = ::GetDC(text);
    const HGDIOBJ old =
        ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(text, WM_GETFONT, 0, 0)));
    RECT client;
    ::GetClientRect(text, &client);
    bool fit = true;
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = std::min(all.find(L"\r\n", start), all.size());
        SIZE size{};
        ::GetTextExtentPoint32W(dc, all.c_str() + start, static_cast<int>(end - start), &size);
        fit = fit && size.cx <= client.right;
        start = end + 2;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(text, dc);
    return fit;
}

// Shows the box with the dialogs given, answers it with the button press, and tells what was seen.
Answer ShowAndAnswer(Win32Dialogs &dialogs, const std::string &text, Buttons buttons, Icon icon,
                     int press, Seen &seen) {
    DialogDriver driver(Titled(Title), [&](HWND box) {
        seen.Text = TextOf(TextControl(box));
        seen.LinesFit = LinesFit(TextControl(box));
        for (HWND button : ChildrenOfClass(box, L"Button")) {
            if (!::IsWindowVisible(button))
                continue;
            seen.Buttons.insert(::GetDlgCtrlID(button));
            if ((::GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                seen.DefaultButton = ::GetDlgCtrlID(button);
        }
        seen.Icon = ShownIcon(box);
        seen.Owner = ::GetWindow(box, GW_OWNER);
        Press(box, press);
    });
    const Answer answer = dialogs.MessageBox(text, "Corvane Pennaroc", buttons, icon);
    EXPECT_TRUE(driver.Answered());
    EXPECT_TRUE(driver.Unexpected().empty());
    return answer;
}

HICON SystemIcon(int id) {
    return ::LoadIconW(nullptr, MAKEINTRESOURCEW(id));
}

} // namespace

// Lines come with CR, CR LF or LF between them; each is shown as a line of its own, unbroken.
TEST(Win32MessageBox, ShowsEachLineAsALine) {
    const struct {
        std::string Text;
        std::wstring Shown;
    } cases[] = {
        {"one\rtwo", L"one\r\ntwo"},
        {"one\r\ntwo", L"one\r\ntwo"},
        {"one\ntwo", L"one\r\ntwo"},
        {"one\r\rthree\r", L"one\r\n\r\nthree\r\n"},
        {"You are running in Semi-Isolated mode.\r"
         "Please select the files from your server directory for check in/out operation.\r\r"
         "Hint:\r"
         "If you run Pennaroc from a users client machine, please backup and remove\r"
         "the local workspace data to access the server data.",
         L"You are running in Semi-Isolated mode.\r\n"
         L"Please select the files from your server directory for check in/out operation.\r\n\r\n"
         L"Hint:\r\n"
         L"If you run Pennaroc from a users client machine, please backup and remove\r\n"
         L"the local workspace data to access the server data."},
        // A name as the platform gave it, not UTF-8: U+FFFD, and the lines around it stay.
        {"Error 70\rPermission denied: C:\\w\\caf\xe9.kpt\rTry again.",
         L"Error 70\r\nPermission denied: C:\\w\\caf\uFFFD.kpt\r\nTry again."},
        {"Gr\xc3\xbc\xc3\x9f"
         "e \xe5\x8c\x97\xe4\xba\xac",
         L"Gr\u00fc\u00dfe \u5317\u4eac"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        Win32Dialogs dialogs;
        Seen seen;
        EXPECT_EQ(ShowAndAnswer(dialogs, c.Text, Buttons::OK, Icon::Information, IDOK, seen),
                  Answer::OK);
        EXPECT_EQ(seen.Text, c.Shown);
        EXPECT_TRUE(seen.LinesFit);
    }
}

// The buttons asked for, the first of them answering Enter, the icon, and the answer of the
// button pressed; closing a box (IDCANCEL: Escape, the close box) gives its cancelling answer.
TEST(Win32MessageBox, ShowsTheButtonsAndIconAndGivesTheAnswer) {
    const struct {
        Buttons Buttons;
        Icon Icon;
        int Press;
        Answer Expected;
        std::set<int> Shown;
        int Default;
        int SystemIcon; // 0: none
    } cases[] = {
        {Buttons::OK, Icon::Information, IDOK, Answer::OK, {IDOK}, IDOK, 32516},
        {Buttons::OK, Icon::Critical, IDCANCEL, Answer::OK, {IDOK}, IDOK, 32513},
        {Buttons::OKCancel, Icon::Exclamation, IDOK, Answer::OK, {IDOK, IDCANCEL}, IDOK, 32515},
        {Buttons::OKCancel, Icon::None, IDCANCEL, Answer::Cancel, {IDOK, IDCANCEL}, IDOK, 0},
        {Buttons::YesNo, Icon::Question, IDYES, Answer::Yes, {IDYES, IDNO}, IDYES, 32514},
        {Buttons::YesNo, Icon::Exclamation, IDNO, Answer::No, {IDYES, IDNO}, IDYES, 32515},
        {Buttons::YesNoCancel, Icon::None, IDYES, Answer::Yes, {IDYES, IDNO, IDCANCEL}, IDYES, 0},
        {Buttons::YesNoCancel, Icon::None, IDNO, Answer::No, {IDYES, IDNO, IDCANCEL}, IDYES, 0},
        {Buttons::YesNoCancel,
         Icon::Question,
         IDCANCEL,
         Answer::Cancel,
         {IDYES, IDNO, IDCANCEL},
         IDYES,
         32514},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << "buttons " << static_cast<int>(c.Buttons) << " icon "
                                          << static_cast<int>(c.Icon) << " press " << c.Press);
        Win32Dialogs dialogs;
        Seen seen;
        EXPECT_EQ(ShowAndAnswer(dialogs, "Do you want to override excisting file ?", c.Buttons,
                                c.Icon, c.Press, seen),
                  c.Expected);
        EXPECT_EQ(seen.Buttons, c.Shown);
        EXPECT_EQ(seen.DefaultButton, c.Default);
        EXPECT_EQ(seen.Icon, c.SystemIcon ? SystemIcon(c.SystemIcon) : nullptr);
    }
}

// The main window owns the boxes while it shows; a box before it shows (start-up) or after it
// is gone has no owner, so it is not hidden with a window that nobody sees.
TEST(Win32MessageBox, IsOwnedByTheMainWindowOnlyWhileItShows) {
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"Main", WS_OVERLAPPEDWINDOW, 10, 10, 300,
                                          200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    Win32Dialogs dialogs;
    dialogs.SetParent(window);
    Seen hidden;
    ShowAndAnswer(dialogs, "Before", Buttons::OK, Icon::None, IDOK, hidden);
    EXPECT_EQ(hidden.Owner, nullptr);

    ::ShowWindow(window, SW_SHOWNORMAL);
    Seen shown;
    ShowAndAnswer(dialogs, "While", Buttons::OK, Icon::None, IDOK, shown);
    EXPECT_EQ(shown.Owner, window);

    ::DestroyWindow(window);
    Seen gone;
    ShowAndAnswer(dialogs, "After", Buttons::OK, Icon::None, IDOK, gone);
    EXPECT_EQ(gone.Owner, nullptr);
}

// Only a line wider than the screen is broken, and the box then fills the work area's width.
TEST(Win32MessageBox, WrapsOnlyWhatTheScreenCannotHold) {
    std::string line;
    for (int i = 0; i < 400; ++i)
        line += "word ";
    RECT box{}, work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    std::wstring shown;
    DialogDriver driver(Titled(Title), [&](HWND window) {
        ::GetWindowRect(window, &box);
        shown = TextOf(TextControl(window));
        Press(window, IDOK);
    });
    Win32Dialogs dialogs;
    dialogs.MessageBox(line, "Corvane Pennaroc", Buttons::OK, Icon::None);
    ASSERT_TRUE(driver.Answered());
    EXPECT_EQ(shown, WideOf(line));
    EXPECT_GE(box.left, work.left);
    EXPECT_LE(box.right, work.right);
    EXPECT_GT(box.right - box.left, (work.right - work.left) * 9 / 10);
}
