// SPDX-License-Identifier: MIT
// The filter bar of the native window: shown and hidden by its menu item, laid out above the
// list, and its fields' changes handed to the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowFixture.h"
#include "documents/ReservationAge.h"
#include "win32gui/Win32Gui.h"

namespace {

struct FilterBarWindowTest : ::testing::Test, WindowFixture {
    FilterBarWindowTest() {
        Record beam{"C:\\w", "beam.kpt", "ann"};
        beam.Since = SecondsBefore(cad::LocalNow(), 10 * 86400 + 43200);
        Fill({beam, {"C:\\w", "bolt.kpt"}, {"C:\\w", "axle.kpt", "bob"}, {"C:\\w", "base.kpt"}});
    }

    const FilterBarWindow &Bar() const { return window->FilterBar(); }
    RECT Place(HWND control) const {
        RECT rect{};
        GetWindowRect(control, &rect);
        MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT *>(&rect), 2);
        return rect;
    }
    // As the user's typing or choosing leaves the control.
    void Type(HWND edit, const wchar_t *text) { SetWindowTextW(edit, text); }
    void Choose(int choice) {
        SendMessageW(Bar().Reservation(), CB_SETCURSEL, static_cast<WPARAM>(choice), 0);
        SendMessageW(Bar().Handle(), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(Bar().Reservation()));
    }
};

TEST_F(FilterBarWindowTest, TheMenuItemShowsTheBarAboveTheListAndHidesItAgain) {
    EXPECT_FALSE(IsWindowVisible(Bar().Handle()));
    const RECT listBefore = Place(List());
    Command(form->mnuFilter);
    ASSERT_TRUE(IsWindowVisible(Bar().Handle()));
    const RECT bar = Place(Bar().Handle());
    const RECT list = Place(List());
    EXPECT_EQ(bar.top, listBefore.top);
    EXPECT_EQ(list.top, bar.bottom);
    EXPECT_EQ(list.bottom, listBefore.bottom);
    // The words field is as tall as its text needs, inside the bar.
    const RECT words = Place(Bar().Words());
    EXPECT_GE(words.top, bar.top);
    EXPECT_LE(words.bottom, bar.bottom);
    EXPECT_GT(words.right - words.left, 0);
    EXPECT_EQ(GetFocus(), Bar().Words());
    EXPECT_EQ(PanelText(2), L"4 of 4 documents shown");

    Command(form->mnuFilter);
    EXPECT_FALSE(IsWindowVisible(Bar().Handle()));
    EXPECT_EQ(Place(List()).top, listBefore.top);
    EXPECT_EQ(PanelText(2), L"");
}

TEST_F(FilterBarWindowTest, EachFieldsChangeFiltersTheRowsThroughTheForm) {
    Command(form->mnuFilter);
    Type(Bar().Words(), L"B");
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"beam.kpt", L"bolt.kpt", L"axle.kpt",
                                                      L"base.kpt"})); // "bob" holds axle
    Type(Bar().Words(), L"b kpt");
    EXPECT_EQ(ItemCount(), 4);
    Type(Bar().Words(), L"bo");
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"bolt.kpt", L"axle.kpt"}));
    Choose(1); // checked out
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"axle.kpt"}));
    Type(Bar().Words(), L"");
    Choose(2); // available
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"bolt.kpt", L"base.kpt"}));
    EXPECT_EQ(PanelText(2), L"2 of 4 documents shown");
    Choose(0);
    // Only beam's reservation has a time, ten and a half days ago.
    Type(Bar().Days(), L"10");
    EXPECT_EQ(FileNames(), (std::vector<std::wstring>{L"beam.kpt"}));
    Type(Bar().Days(), L"11");
    EXPECT_EQ(ItemCount(), 0);
    Type(Bar().Days(), L"0");
    EXPECT_EQ(ItemCount(), 4);

    // Hidden, the bar hides no row.
    Type(Bar().Words(), L"axle");
    EXPECT_EQ(ItemCount(), 1);
    Command(form->mnuFilter);
    EXPECT_EQ(ItemCount(), 4);
}

} // namespace
