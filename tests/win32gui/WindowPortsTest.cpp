// SPDX-License-Identifier: MIT
// The ports the native view gives the core: the walk's message pump, the hourglass pointer,
// and the window's place kept between runs in the user's registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "form/RememberedWindow.h"
#include "platform/win32/Win32RegistryHive.h"
#include "win32gui/ScreenMetrics.h"
#include "win32gui/Win32Gui.h"
#include "win32gui/Win32MessagePump.h"
#include "win32gui/Win32MousePointer.h"

namespace {

// Tries the pump, the hourglass pointer and the stored window place against a real window, posted
// messages and the registry. The base fixture has already built the form and the window when the
// constructor puts the pump and pointer into ports and gives the pump the window as its filter.
// Tests post or send messages, let DoEvents or Pump deliver the posted ones, and read the outcome
// from the session, the controls or the registry.
struct WindowPorts : ::testing::Test, WindowFixture {
    WindowPorts() {
        ports.Pump = pump;
        ports.Pointer = pointer;
        pump->SetFilter(window.get());
    }

    std::shared_ptr<Win32MessagePump> pump = std::make_shared<Win32MessagePump>();
    std::shared_ptr<Win32MousePointer> pointer = std::make_shared<Win32MousePointer>();
};

TEST_F(WindowPorts, ThePumpDeliversWhatWaitsCommandsAndShortcutsAlike) {
    Fill({{"C:\\w", "a.kpt"}, {"C:\\w", "b.kpt"}});
    // Stop, as the menu posts it during a search.
    PostMessageW(Window(), WM_COMMAND,
                 MAKEWPARAM(window->Commands().CommandOf(form->mnuStopDocumentsSearch), 0), 0);
    // Del pressed in the list: the accelerator of Delete.
    form->ListViewFiles.SetSelectedRows({1});
    PostMessageW(List(), WM_KEYDOWN, VK_DELETE, 0);
    // Posting only queues, so nothing may have happened before DoEvents runs.
    ASSERT_FALSE(session.StopSearch);
    pump->DoEvents();
    EXPECT_TRUE(session.StopSearch);
    // Rows of the form count from 1, so the selected row was a.kpt and b.kpt remains.
    EXPECT_EQ(FileNames(), std::vector<std::wstring>{L"b.kpt"});
    MSG left{};
    EXPECT_FALSE(PeekMessageW(&left, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD) &&
                 left.message == WM_KEYDOWN);
}

// The pump must not swallow WM_QUIT, or the program's own loop would never see it; the exit code 7
// has to survive in wParam.
TEST_F(WindowPorts, AnEndOfTheProgramAskedDuringTheWalkIsLeftForTheProgramsLoop) {
    PostQuitMessage(7);
    pump->DoEvents();
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(WindowPorts, TheHourglassShowsUntilTheDefaultPointerComesBackAndTheWindowKeepsIt) {
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    // Sends what Windows sends when the mouse moves over the list. TRUE means the window has set
    // the pointer itself, FALSE leaves the choice to the control.
    auto asked = [this] {
        return SendMessageW(Window(), WM_SETCURSOR, reinterpret_cast<WPARAM>(List()),
                            MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    EXPECT_EQ(asked(), FALSE); // the controls' own pointers
    pointer->Set(platform::Pointer::Hourglass);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(pointer->Current(), platform::Pointer::Hourglass);
    SetCursor(LoadCursorW(nullptr, IDC_IBEAM)); // as a control under the mouse would
    EXPECT_EQ(asked(), TRUE);
    EXPECT_EQ(GetCursor(), wait);
    pointer->Set(platform::Pointer::Default);
    EXPECT_NE(GetCursor(), wait);
    EXPECT_EQ(asked(), FALSE);
}

TEST_F(WindowPorts, TheWindowsPlaceAndColumnsComeBackFromTheUsersRegistry) {
    platform::Win32RegistryHive registry;
    const std::vector<MonitorArea> monitors = MonitorAreas();
    ASSERT_FALSE(monitors.empty());
    const RECT work = monitors.front().Work;
    const int dpi = WindowDpi(Window());
    // A twip is 1/1440 inch: at 96 DPI 500 pixels are 7500 twips, and a column of 900 twips is 60
    // pixels wide.
    auto twips = [dpi](int pixels) { return MulDiv(pixels, 1440, dpi); };

    RememberedWindow left;
    left.Frame = TwipsRect{twips(work.left + 20), twips(work.top + 10), twips(500), twips(300)};
    left.ColumnWidths = {900, 1800, 1800, 600, 1440, 2400, 2400, 1800, 3000, 6000, 1200};
    left.SaveFolder = "C:\\reports";
    left.SearchFolder = "C:\\work group";
    WriteRememberedWindow(registry, left);

    window->Restore(ReadRememberedWindow(registry));
    RECT frame{};
    GetWindowRect(Window(), &frame);
    EXPECT_EQ(frame.left, work.left + 20);
    EXPECT_EQ(frame.top, work.top + 10);
    EXPECT_EQ(frame.right - frame.left, 500);
    EXPECT_EQ(frame.bottom - frame.top, 300);
    for (std::size_t column = 0; column < left.ColumnWidths.size(); ++column)
        EXPECT_EQ(ListView_GetColumnWidth(List(), static_cast<int>(column)),
                  MulDiv(left.ColumnWidths[column], dpi, 1440))
            << column;
    EXPECT_EQ(form->SaveDialog.LastFolder, "C:\\reports");
    EXPECT_EQ(form->LastSearchFolder, "C:\\work group");

    // A column widened by the user and the window closed: the next run finds them.
    ListView_SetColumnWidth(List(), 9, 333);
    Command(form->mnuExit);
    Pump();
    ASSERT_FALSE(IsWindow(Window()));
    // The window is already destroyed here, so Remembered has to answer with the place and widths
    // taken before it went.
    WriteRememberedWindow(registry, window->Remembered());
    const RememberedWindow next = ReadRememberedWindow(registry);
    ASSERT_TRUE(next.Frame);
    EXPECT_EQ(next.Frame->Left, twips(work.left + 20));
    EXPECT_EQ(next.Frame->Width, twips(500));
    ASSERT_EQ(next.ColumnWidths.size(), left.ColumnWidths.size());
    EXPECT_EQ(next.ColumnWidths[9], twips(333));
    EXPECT_EQ(next.SearchFolder, "C:\\work group");
}

TEST_F(WindowPorts, TheEndOfTheSessionKeepsTheWindowsPlaceWithoutWaitingForAClose) {
    platform::Win32RegistryHive registry;
    RememberedWindow stale;
    // At 96 DPI 4000 twips are about 267 pixels, well away from the 520 set below, so a frame left
    // unwritten would show.
    stale.Frame = TwipsRect{15, 15, 4000, 3000};
    WriteRememberedWindow(registry, stale);
    SetWindowPos(Window(), nullptr, 40, 30, 520, 310, SWP_NOZORDER | SWP_NOACTIVATE);

    EXPECT_EQ(SendMessageW(Window(), WM_QUERYENDSESSION, 0, 0), TRUE);
    // TRUE says the session really ends. Windows may end the process once this returns, so the
    // place must be stored by then, with no Pump in between.
    SendMessageW(Window(), WM_ENDSESSION, TRUE, 0);
    const RememberedWindow kept = ReadRememberedWindow(registry);
    ASSERT_TRUE(kept.Frame);
    EXPECT_EQ(kept.Frame, window->Remembered().Frame);
    const int dpi = WindowDpi(Window());
    EXPECT_EQ(kept.Frame->Width, MulDiv(520, 1440, dpi));
    EXPECT_EQ(kept.ColumnWidths.size(), form->ListViewFiles.ColumnHeaders().size());
}

} // namespace
