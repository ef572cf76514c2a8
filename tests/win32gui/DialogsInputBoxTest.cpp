// SPDX-License-Identifier: MIT
// The input box on Win32, answered from a second thread: the prompt, title and proposal it
// shows, the text typed and the answer, its place and size on the screen.
#include <gtest/gtest.h>

#include <optional>

#include "win32gui/DialogsDriver.h"
#include "win32gui/InputBox.h"
#include "win32gui/Win32Dialogs.h"

namespace {

const std::wstring Title = L"Corvane Pennaroc";

struct Seen {
    std::wstring Prompt;
    std::wstring Edit;
    DWORD SelectionStart = 1, SelectionEnd = 0;
    bool EditHasFocus = false;
    RECT Box{};
};

// Opens the box, reads it, types (unless nullopt) and closes it with the command given.
std::string Answer(const std::string &prompt, const std::string &proposal,
                   const std::optional<std::wstring> &typed, UINT command, Seen &seen, int x = 1500,
                   int y = 1500) {
    DialogDriver driver(Titled(Title), [&](HWND box) {
        const HWND edit = ::GetDlgItem(box, InputBoxEditId);
        seen.Prompt = TextOf(::GetDlgItem(box, InputBoxPromptId));
        seen.Edit = TextOf(edit);
        ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&seen.SelectionStart),
                       reinterpret_cast<LPARAM>(&seen.SelectionEnd));
        GUITHREADINFO focus{};
        focus.cbSize = sizeof focus;
        ::GetGUIThreadInfo(::GetWindowThreadProcessId(box, nullptr), &focus);
        seen.EditHasFocus = focus.hwndFocus == edit;
        ::GetWindowRect(box, &seen.Box);
        if (typed)
            Type(edit, *typed);
        if (command == WM_CLOSE)
            ::PostMessageW(box, WM_CLOSE, 0, 0);
        else
            Press(box, static_cast<int>(command));
    });
    Win32Dialogs dialogs;
    const std::string entered = dialogs.InputBox(prompt, "Corvane Pennaroc", proposal, x, y);
    EXPECT_TRUE(driver.Answered());
    return entered;
}

int TwipsToPixels(int twips, int axis) {
    HDC screen = ::GetDC(nullptr);
    const int pixels = ::MulDiv(twips, ::GetDeviceCaps(screen, axis), 1440);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

int TextWidth(HWND control, const std::wstring &text, HFONT font = nullptr) {
    HDC dc = ::GetDC(control);
    const HGDIOBJ old = ::SelectObject(
        dc, font ? font : reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return size.cx;
}

} // namespace

// The proposal stands selected in the edit, to be typed over; OK (or Enter) gives what the
// edit holds, Cancel, Escape and the close box give "" whatever was typed.
TEST(Win32InputBox, GivesTheTextOrNothingOnCancel) {
    const struct {
        std::string Proposal;
        std::wstring Shown;
        std::optional<std::wstring> Typed;
        UINT Command;
        std::string Expected;
    } cases[] = {
        {"m.keller", L"m.keller", std::nullopt, IDOK, "m.keller"},
        {"m.keller", L"m.keller", L"alice", IDOK, "alice"},
        {"m.keller", L"m.keller", L"alice", IDCANCEL, ""},
        {"m.keller", L"m.keller", L"alice", WM_CLOSE, ""},
        {"", L"", std::nullopt, IDOK, ""},
        {"J\xc3\xbcrgen", L"J\u00fcrgen", L"\u00c6r\u00f8sk\u00f8bing \u5317\u4eac", IDOK,
         "\xc3\x86r\xc3\xb8sk\xc3\xb8"
         "bing \xe5\x8c\x97\xe4\xba\xac"},
        // A proposal that is not UTF-8 shows U+FFFD, which OK gives back as UTF-8.
        {"caf\xe9", L"caf\uFFFD", std::nullopt, IDOK, "caf\xef\xbf\xbd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Proposal + " / " + c.Expected);
        Seen seen;
        EXPECT_EQ(Answer("Check Out files for User:", c.Proposal, c.Typed, c.Command, seen),
                  c.Expected);
        EXPECT_EQ(seen.Prompt, L"Check Out files for User:");
        EXPECT_EQ(seen.Edit, c.Shown);
        EXPECT_EQ(seen.SelectionStart, 0u);
        EXPECT_EQ(seen.SelectionEnd, seen.Edit.size());
        EXPECT_TRUE(seen.EditHasFocus);
    }
}

// Its top left is at the place given in twips, moved inside the work area when the box would
// leave it; it is wide enough for its title, each line of its prompt and the proposal.
TEST(Win32InputBox, StandsWhereAskedWithinTheScreenAndFitsItsTexts) {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const std::string proposal = "a.rather.long.user.name@engineering.example";
    bool checked = false;
    DialogDriver driver(Titled(Title), [&](HWND box) {
        RECT at;
        ::GetWindowRect(box, &at);
        EXPECT_EQ(at.left, TwipsToPixels(1500, LOGPIXELSX));
        EXPECT_EQ(at.top, TwipsToPixels(3000, LOGPIXELSY));
        const HWND prompt = ::GetDlgItem(box, InputBoxPromptId);
        EXPECT_EQ(TextOf(prompt), L"Check Out files\r\nfor the user named below:");
        RECT promptRect, editRect;
        ::GetClientRect(prompt, &promptRect);
        EXPECT_GE(promptRect.right, TextWidth(prompt, L"for the user named below:"));
        const HWND edit = ::GetDlgItem(box, InputBoxEditId);
        ::GetClientRect(edit, &editRect);
        EXPECT_GT(editRect.right, TextWidth(edit, WideOf(proposal)));
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0);
        HFONT caption = ::CreateFontIndirectW(&metrics.lfCaptionFont);
        EXPECT_GE(at.right - at.left, TextWidth(box, Title, caption) + 3 * metrics.iCaptionWidth);
        ::DeleteObject(caption);
        checked = true;
        Press(box, IDOK);
    });
    Win32Dialogs dialogs;
    dialogs.InputBox("Check Out files\rfor the user named below:", "Corvane Pennaroc", proposal,
                     1500, 3000);
    ASSERT_TRUE(driver.Answered());
    EXPECT_TRUE(checked);

    const struct {
        int X, Y;
    } outside[] = {{10'000'000, 10'000'000}, {-10'000'000, -10'000'000}, {0, 10'000'000}};
    for (const auto &place : outside) {
        SCOPED_TRACE(::testing::Message() << place.X << ", " << place.Y);
        Seen seen;
        Answer("Check Out files for User:", "m.keller", std::nullopt, IDOK, seen, place.X, place.Y);
        EXPECT_GE(seen.Box.left, work.left);
        EXPECT_GE(seen.Box.top, work.top);
        EXPECT_LE(seen.Box.right, work.right);
        EXPECT_LE(seen.Box.bottom, work.bottom);
    }
}
