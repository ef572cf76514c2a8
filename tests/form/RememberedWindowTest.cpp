// SPDX-License-Identifier: MIT
#include "form/RememberedWindow.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/RegFileHive.h"
#include "support/TempFolder.h"

namespace {

// Checks how a window's frame, column widths and folders are kept in a registry hive and turned
// back into a placement on the screens at hand. Some tests write a RememberedWindow to a hive and
// read it back; others pass one straight to PlaceWindow with the screens, the index of the
// pointer's screen and these ten default widths. Kept values are expected to be used whole or not
// at all, with the defaults standing in for what cannot be used.
const std::vector<int> FirstWidths = {1500, 1800, 1800, 600, 1440, 2400, 2400, 1800, 1800, 4000};

// Two screens side by side, the second one smaller and lower, as a laptop beside a monitor.
const TwipsRect Monitor{0, 0, 28800, 16200};
// Spans 28800 to 48800 across and 2000 to 13000 down, so it begins exactly at the monitor's right
// edge.
const TwipsRect Laptop{28800, 2000, 20000, 11000};
const std::vector<TwipsRect> TwoScreens = {Monitor, Laptop};

// Integer halves of the spare room, added to the area's own origin. A 15000 by 9000 window lands
// at (6900, 3600) on Monitor and at (31300, 3000) on Laptop.
TwipsRect Centred(const TwipsRect &area, int width, int height) {
    return {area.Left + (area.Width - width) / 2, area.Top + (area.Height - height) / 2, width,
            height};
}

class RememberedWindowTest : public ::testing::Test {
  protected:
    TempFolder home;
    // Declared after home because its path is built from it: members are initialised in this order
    // and destroyed in reverse.
    platform::RegFileHive hive{home / "registry/HKCU.reg",
                               std::make_shared<platform::LocalFileSystem>()};
};

TEST_F(RememberedWindowTest, KeepsWhatAWindowLeftForTheNextRun) {
    RememberedWindow left;
    left.Frame = TwipsRect{-14400, 300, 12000, 8000}; // on a screen left of the first one
    left.ColumnWidths = {900, 1800, 1800, 600, 1440, 2400, 2400, 1800, 3000, 6000};
    left.SaveFolder = "/home/ann/reports";
    left.SearchFolder = "/srv/work group";
    WriteRememberedWindow(hive, left);

    const RememberedWindow read = ReadRememberedWindow(hive);
    EXPECT_EQ(read.Frame, left.Frame);
    EXPECT_EQ(read.ColumnWidths, left.ColumnWidths);
    EXPECT_EQ(read.SaveFolder, left.SaveFolder);
    EXPECT_EQ(read.SearchFolder, left.SearchFolder);
    // Under the user's own key, where a later build finds it in the real registry.
    const std::string file = ReadTestFile(home / "registry/HKCU.reg");
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Pennaroc]"), std::string::npos) << file;
}

TEST_F(RememberedWindowTest, FirstRunShowsTheFirstSizeCentredOnThePointersScreen) {
    const RememberedWindow nothing = ReadRememberedWindow(hive);
    EXPECT_FALSE(nothing.Frame);
    EXPECT_TRUE(nothing.ColumnWidths.empty());
    EXPECT_EQ(nothing.SaveFolder, "");

    for (std::size_t pointer : {0u, 1u}) {
        const WindowPlacement placed = PlaceWindow(nothing, TwoScreens, pointer, FirstWidths);
        EXPECT_EQ(placed.Frame, Centred(TwoScreens[pointer], FirstFrameWidth, FirstFrameHeight));
        EXPECT_EQ(placed.ColumnWidths, FirstWidths);
    }
    // A screen smaller than the first size gets a window it can hold.
    const TwipsRect tiny{0, 0, 9000, 6000};
    // The expected frame is the whole 9000 by 6000 screen, so the first size is cut down to the
    // area and not centred with edges hanging outside.
    EXPECT_EQ(PlaceWindow(nothing, {tiny}, 0, FirstWidths).Frame, tiny);
}

struct FrameCase {
    const char *Name;
    TwipsRect Kept;
    std::size_t Pointer;
    TwipsRect Expected;
};

class KeptFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(KeptFrame, IsRestoredOnlyWhereItFits) {
    const FrameCase c = GetParam();
    RememberedWindow kept;
    kept.Frame = c.Kept;
    EXPECT_EQ(PlaceWindow(kept, TwoScreens, c.Pointer, FirstWidths).Frame, c.Expected);
}

// A frame has to lie whole on one screen. "OverTheEdge" ends at 20000 + 15000 = 35000, beyond the
// monitor's 28800, so only its size is kept. "TallerThanThePointersScreen" fits the laptop's
// width, but its 12000 exceeds the height of 11000, so the size is dropped too. In the last case
// adding 15000 to the left edge would pass the largest int.
INSTANTIATE_TEST_SUITE_P(
    Screens, KeptFrame,
    ::testing::Values(
        FrameCase{"WholeOnTheFirstScreen", {100, 200, 15000, 9000}, 1, {100, 200, 15000, 9000}},
        FrameCase{
            "WholeOnTheSecondScreen", {30000, 2500, 15000, 9000}, 0, {30000, 2500, 15000, 9000}},
        FrameCase{"ExactlyTheScreensArea", Laptop, 0, Laptop},
        // Its screen is gone (or it hangs over an edge): its size, on the pointer's screen.
        FrameCase{
            "OnAScreenNoLongerThere", {60000, 0, 15000, 9000}, 1, Centred(Laptop, 15000, 9000)},
        FrameCase{"OverTheEdge", {20000, 0, 15000, 9000}, 0, Centred(Monitor, 15000, 9000)},
        // Too big for the pointer's screen: the first size there.
        FrameCase{"TallerThanThePointersScreen",
                  {60000, 0, 15000, 12000},
                  1,
                  Centred(Laptop, FirstFrameWidth, FirstFrameHeight)},
        FrameCase{
            "NoSize", {100, 100, 0, 0}, 0, Centred(Monitor, FirstFrameWidth, FirstFrameHeight)},
        // Edited by hand to the edge of the numbers: no overflow, just not on a screen.
        FrameCase{"AtTheEndOfTheNumbers",
                  {std::numeric_limits<int>::max() - 10, std::numeric_limits<int>::max() - 10,
                   15000, 9000},
                  0,
                  Centred(Monitor, 15000, 9000)}),
    [](const auto &info) { return std::string(info.param.Name); });

// One bad width discards the whole set: 20001 is one more than the laptop holds, while exactly
// 20000 is accepted.
TEST(KeptColumnWidths, AreRestoredOnlyWhenEveryColumnHasOneThatFitsTheScreen) {
    std::vector<int> wide = FirstWidths;
    wide[9] = Laptop.Width + 1;
    std::vector<int> zero = FirstWidths;
    zero[3] = 0;
    std::vector<int> resized = FirstWidths;
    resized[0] = 3000;
    resized[9] = Laptop.Width;
    const struct {
        std::vector<int> Kept;
        std::vector<int> Expected;
    } cases[] = {
        {resized, resized},
        {{3000, 1800}, FirstWidths}, // fewer columns than the list has
        {wide, FirstWidths},
        {zero, FirstWidths},
    };
    for (const auto &c : cases) {
        RememberedWindow kept;
        kept.ColumnWidths = c.Kept;
        // The pointer is on the monitor, where a column of 20001 would fit. The limit therefore
        // comes from the screen the window lands on, not from the pointer's.
        kept.Frame = TwipsRect{30000, 2500, 15000, 9000}; // on the laptop
        EXPECT_EQ(PlaceWindow(kept, TwoScreens, 0, FirstWidths).ColumnWidths, c.Expected);
    }
}

TEST_F(RememberedWindowTest, ValuesThatCannotBeReadCountAsNeverKept) {
    RememberedWindow left;
    left.Frame = TwipsRect{100, 200, 15000, 9000};
    left.ColumnWidths = FirstWidths;
    WriteRememberedWindow(hive, left);
    // Same digits, other registry type: text where the top edge is expected as a number makes the
    // whole frame unreadable, though its other three values are intact.
    hive.SetValue(RememberedWindowKey, "WindowTop", platform::RegValue::Text("200"));
    // A non-number, an empty entry in the middle, at the end and at the start, and a number beyond
    // the range of int. None may yield a shortened list.
    for (const char *columns : {"1500,x,1800", "1500,,1800", "1500,", ",1500", "99999999999"}) {
        hive.SetValue(RememberedWindowKey, "ColumnWidths", platform::RegValue::Text(columns));
        const RememberedWindow read = ReadRememberedWindow(hive);
        EXPECT_FALSE(read.Frame) << "a frame without its top";
        EXPECT_TRUE(read.ColumnWidths.empty()) << columns;
    }
}

TEST(RememberedWindowHive, ThatCannotBeWrittenLosesThePlaceQuietly) {
    TempFolder home;
    // A plain file takes the folder's name, so nothing can be created below it and the hive's file
    // cannot come into being.
    WriteTestFile(home / "registry", "a file where the hive's folder should be");
    platform::RegFileHive hive(home / "registry/HKCU.reg",
                               std::make_shared<platform::LocalFileSystem>());
    RememberedWindow left;
    left.Frame = TwipsRect{100, 200, 15000, 9000};
    EXPECT_NO_THROW(WriteRememberedWindow(hive, left));
    EXPECT_FALSE(ReadRememberedWindow(hive).Frame);
}

} // namespace
