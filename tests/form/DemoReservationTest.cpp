// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "ReservationFormFixture.h"

namespace {

// Builds a demo workgroup with the admin tool, then checks documents in and out through the form's
// menu commands and compares two views of who holds what: the tool's reservation listing and the
// rows of the window. Both views are reduced to maps from document path to holder, so one equality
// catches missing, extra and wrongly held documents. The demo must exist and be the active project
// before Start, and the list must be filled before a row is looked up by path. Dialog answers are
// queued before the command that asks for them.
class DemoReservationTest : public ReservationFormFixture {
  protected:
    // Runs the admin tool on the test's platform home; its standard output.
    std::string Admin(const std::string &arguments) {
        std::string output;
        // The command goes through a shell, which is what lets a caller append a redirection to
        // the arguments.
        FILE *pipe = ::popen((std::string(PENNAROC_ADMIN) + " " + arguments).c_str(), "r");
        EXPECT_TRUE(pipe);
        if (!pipe)
            return output;
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        // The output has been read to its end by now, so the tool cannot be stuck on a full pipe
        // while pclose waits for its exit status.
        EXPECT_EQ(::pclose(pipe), 0);
        return output;
    }

    // Rows count from 1. A missing path records a failure without ending the test, and row 1
    // merely gives the caller an index to go on with.
    int RowOf(const std::string &relative) {
        const std::string path = demo + "/Workgroup/" + relative;
        for (int row = 1; row <= form->ListViewFiles.Count(); ++row) {
            const auto &item = form->ListViewFiles.ListItems(row);
            if (item.SubItem(9) + "/" + item.SubItem(8) == path)
                return row;
        }
        ADD_FAILURE() << "no row for " << relative;
        return 1;
    }

    void SelectOnly(const std::vector<std::string> &relatives) {
        std::vector<int> rows;
        for (const std::string &relative : relatives)
            rows.push_back(RowOf(relative));
        form->ListViewFiles.SetSelectedRows(rows);
    }

    // Holder by document path, as the admin tool lists the store and as the window shows it.
    std::map<std::string, std::string> StoreHolders() {
        std::map<std::string, std::string> holders;
        std::istringstream lines(Admin("reservations"));
        for (std::string line; std::getline(lines, line);) {
            // Takes the first two tab-separated fields: in "a/b.kpt", tab, "sam", tab, "x" the
            // tabs are at 7 and 11, so the holder has 11 - 7 - 1 = 3 characters. Without a second
            // tab the length is cut at the line's end.
            const std::size_t tab = line.find('\t');
            holders[line.substr(0, tab)] = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
        }
        return holders;
    }
    std::map<std::string, std::string> WindowHolders() {
        std::map<std::string, std::string> holders;
        for (int row = 1; row <= form->ListViewFiles.Count(); ++row) {
            const auto &item = form->ListViewFiles.ListItems(row);
            // Checked in passing for each row, so every comparison also proves that the box is
            // ticked exactly when someone holds the document.
            EXPECT_EQ(item.Checked, item.Text != AvailableText) << item.SubItem(8);
            if (item.Text != AvailableText)
                holders[item.SubItem(9) + "/" + item.SubItem(8)] = item.Text;
        }
        return holders;
    }

    const std::string demo = platform.temp / "demo";
};

// On the demo workgroup: documents held by other users are checked in, others are checked
// out for a named user, and the window agrees with the store as the admin tool lists it.
TEST_F(DemoReservationTest, WindowAgreesWithTheStore) {
    Admin("demo " + demo + " > /dev/null");
    platform.SetServerSetting("ActiveProject", demo + "/Projects/Shared.kpj");
    Start();
    std::vector<std::string> documents;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(demo + "/Workgroup"))
        if (entry.is_regular_file())
            documents.push_back(entry.path().string());
    // Directory iteration has no specified order; sorting makes the fill the same on every run.
    std::sort(documents.begin(), documents.end());
    FillSelected(documents);
    EXPECT_EQ(WindowHolders(), StoreHolders());

    SelectOnly({"Gearbox/Gearbox.kam", "Library/Standard/Bolt_M8.kpt", "Pump/Parts/Shaft.kpt"});
    platform.dialogs->QueueAnswer(platform::Answer::No);
    form->mnuUnreserveSelectedFiles_Click();
    EXPECT_EQ(platform.dialogs->Shown.back().Text,
              "2 documents checked in of 3 selected.\r1 document skipped, not checked out\r\r"
              "Write the result of every document to a file in the log folder?");
    EXPECT_EQ(StoreHolders().count(demo + "/Workgroup/Gearbox/Gearbox.kam"), 0u);
    EXPECT_EQ(WindowHolders(), StoreHolders());

    // The name entered here becomes the holder in the check-out below, as the store shows
    // afterwards.
    platform.dialogs->QueueInput("sam");
    form->mnuReserveForUser_Click();
    SelectOnly({"Pump/Parts/Shaft.kpt", "Gearbox/Gearbox.kam", "Gearbox/Parts/Housing.kpt"});
    platform.dialogs->QueueAnswer(platform::Answer::No);
    form->pupmnuReserve_Click();
    EXPECT_EQ(platform.dialogs->Shown.back().Text,
              "2 documents checked out of 3 selected.\r1 document skipped, already checked "
              "out: tomas.keller (1)\r\rWrite the result of every document to a file in the "
              "log folder?");
    const std::map<std::string, std::string> holders = StoreHolders();
    EXPECT_EQ(holders.at(demo + "/Workgroup/Pump/Parts/Shaft.kpt"), "sam");
    EXPECT_EQ(holders.at(demo + "/Workgroup/Gearbox/Gearbox.kam"), "sam");
    EXPECT_EQ(holders.at(demo + "/Workgroup/Gearbox/Parts/Housing.kpt"), "tomas.keller");
    EXPECT_EQ(WindowHolders(), holders);
    EXPECT_EQ(platform.dialogs->Shown.size(), 3u); // the input box and the two summaries
}

} // namespace
