// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "documents/SearchProgress.h"
#include "shell/CountText.h"

namespace {

// Checks the texts a search shows in the status bar: grouped counts, paths cut in the middle, and
// the two joined to fit a panel. The last test follows the whole way from panel width to text:
// PanelRoom gives the room left in a StatusBar, CharactersIn turns it into a number of characters,
// and SearchProgressText has to fill exactly that many.
TEST(SearchProgress, CountsAreGroupedInThrees) {
    const struct {
        std::int64_t Count;
        const char *Text;
    } cases[] = {{0, "0"},
                 {7, "7"},
                 {999, "999"},
                 {1000, "1,000"},
                 {12345, "12,345"},
                 {999999, "999,999"},
                 {1000000, "1,000,000"},
                 {-1234, "-1,234"}};
    for (const auto &c : cases)
        EXPECT_EQ(CountText(c.Count), c.Text) << c.Count;
    EXPECT_EQ(CountOf(1, "document", "documents"), "1 document");
    EXPECT_EQ(CountOf(12345, "document", "documents"), "12,345 documents");
}

// The dots count towards the limit: at 25 characters "..." takes 3 and "/Gearbox" 8, which leaves
// 14 for the start, "/work/cad/proj".
TEST(SearchProgress, APathIsShortenedInTheMiddleKeepingItsStartAndItsName) {
    const struct {
        const char *Path;
        std::size_t Characters;
        const char *Shown;
    } cases[] = {
        {"/work/cad/projects/Gearbox", 40, "/work/cad/projects/Gearbox"}, // fits
        {"/work/cad/projects/Gearbox", 26, "/work/cad/projects/Gearbox"}, // just fits
        {"/work/cad/projects/Gearbox", 25, "/work/cad/proj.../Gearbox"},
        {"/work/cad/projects/Gearbox", 12, "/.../Gearbox"},
        {"/work/cad/projects/Gearbox", 11, ".../Gearbox"},     // no room for a start
        {"/work/cad/projects/Gearbox", 8, "...arbox"},         // the name's end
        {"/work/cad/projects/Gearbox/", 14, "/w.../Gearbox/"}, // a trailing "/"
        {"Gearbox", 5, "...ox"},
        {"/w", 2, "/w"},
        {"/work/cad/projects/Gearbox", 3, "..."},
        // Characters, not bytes: a sequence is never split.
        {"/\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4/Getriebe", 15,
         "/\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4/Getriebe"},
        {"/\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4/Getriebe", 14, "/\xC3\xA4.../Getriebe"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Path) + " in " + std::to_string(c.Characters));
        EXPECT_EQ(ShortenedInTheMiddle(c.Path, c.Characters), c.Shown);
    }
}

TEST(SearchProgress, TheTextFitsThePanelLeftByTheOtherPanels) {
    controls::StatusBar bar(2);
    bar.SetAutoSize(1, controls::PanelAutoSize::None);
    bar.SetWidth(1, 11000);
    bar.SetAutoSize(2, controls::PanelAutoSize::Contents);
    bar.SetText(2, "Multi-User mode: Shared");
    const int room = PanelRoom(bar, 1);
    // Panel 2's text has 23 characters, so the bound expects it to take more than 100 units of
    // width for each of them on average.
    EXPECT_LT(room, 11000 - 23 * 100); // the second panel's text takes its room
    const std::size_t fits = CharactersIn(room);

    const std::string folder = "/srv/cad/workgroups/north/projects/2024/Conveyor line 7/Parts";
    const std::string text = SearchProgressText(12345, folder, room);
    EXPECT_TRUE(text.starts_with("Searching . . . 12,345 documents: /srv/")) << text;
    EXPECT_TRUE(text.ends_with("/Parts")) << text;
    EXPECT_NE(text.find("..."), std::string::npos) << text;
    // The folder is plain ASCII, so size() counts characters; equality shows that no room is left
    // unused.
    EXPECT_EQ(text.size(), fits) << text;
    // A text that fits stays whole, with the singular noun.
    EXPECT_EQ(SearchProgressText(1, "/srv", room), "Searching . . . 1 document: /srv");
}

} // namespace
