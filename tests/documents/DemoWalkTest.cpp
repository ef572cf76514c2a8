// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DocumentsFixture.h"
#include "documents/clsFiles.h"

namespace fs = std::filesystem;

namespace {

// The demo's documents outside its dot-folder, by folder below Workgroup.
const std::map<std::string, std::set<std::string>> DemoDocuments = {
    {"Library/Standard",
     {"Bolt_M6.kpt", "Bolt_M8.kpt", "Nut_M6.kpt", "Nut_M8.kpt", "Washer_6.kpt", "Washer_8.kpt",
      "Pin_4x20.kpt", "Bearing_6204.kpt", "Bearing_6205.kpt", "Key_6x6.kpt"}},
    {"Gearbox/Parts",
     {"Housing.kpt", "Cover.kpt", "InputShaft.kpt", "OutputShaft.kpt", "Gear_Z18.kpt",
      "Gear_Z54.kpt", "Seal_40.kpt", "Spacer.kpt"}},
    {"Gearbox",
     {"InputStage.kam", "Gearbox.kam", "InputStage.kdw", "Gearbox.kdw", "Gearbox.kpn",
      "Gearbox.kdv"}},
    {"Pump/Parts",
     {"Housing.kpt", "Impeller.kpt", "Shaft.kpt", "Flange_DN50.kpt", "Gasket_DN50.kpt"}},
    {"Pump", {"Pump.kam", "Pump.kdw", "Pump.kpn", "Pump.kdv"}},
    {"Conveyor/Parts", {"Roller.kpt", "Frame.kpt", "Belt.kpt", "Motor_Bracket.kpt"}},
    {"Conveyor", {"Conveyor.kam", "Conveyor.kdw"}},
    {"Fixtures", {"Clamp.kpt", "Clamp.kam", "Clamp.kdw", "Clamp.kdv"}},
};

// The three values are kept as the texts a record shows, so they are compared without any parsing.
struct Holder {
    std::string user, time, version;
};
// Keyed by folder and file name below Workgroup. A document that is not listed here is expected to
// read "available" in all three fields. A time without hours is how a reservation made at midnight
// is shown.
const std::map<std::string, Holder> DemoReservations = {
    {"Gearbox/Gearbox.kam", {"anna.berg", "05/14/24 09:30:15", "21"}},
    {"Gearbox/Parts/Housing.kpt", {"tomas.keller", "06/03/24", "14"}},
    {"Pump/Pump.kdw", {"li.wei", "06/10/24 16:45:02", "9"}},
    {"Library/Standard/Bolt_M8.kpt", {"tomas.keller", "04/22/24 11:02:59", "4"}},
};

// Folders below root, breadth-first, each level in the order the folder listing gives.
std::vector<std::string> FoldersBreadthFirst(const fs::path &root) {
    // The vector is both the result and the queue: folders found are appended while the loop walks
    // towards them. That is why the outer loop goes by index, since push_back may move the
    // elements. A folder whose name starts with a dot is left out with everything below it.
    std::vector<std::string> order = {""};
    for (std::size_t at = 0; at < order.size(); ++at)
        for (const fs::directory_entry &entry : fs::directory_iterator(root / order[at]))
            if (entry.is_directory() && entry.path().filename().string().front() != '.')
                order.push_back(fs::path(order[at]) / entry.path().filename());
    return order;
}

class DemoWalk : public DocumentsFixture {};

} // namespace

TEST_F(DemoWalk, RecordsTheReadableDocumentsBreadthFirst) {
    const std::string demo = temp / "demo";
    // The demo is made by the admin program in a process of its own. It gets the fixture's home
    // through the environment, so that its reservations are found by the session under test. The
    // single quotes let the paths hold spaces, but not a single quote.
    const std::string command = "PENNAROC_PLATFORM_HOME='" + home +
                                "' '" PENNAROC_ADMIN "' demo '" + demo + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string workgroup = demo + "/Workgroup";

    Walk(workgroup);

    // One block of records per folder, the blocks breadth-first.
    std::vector<std::string> blocks;
    std::map<std::string, std::set<std::string>> found;
    for (std::int32_t i = 1; i <= session.Files->Count(); ++i) {
        auto record = session.Files->Item(i);
        const std::string folder = fs::path(record->FilePath()).lexically_relative(workgroup);
        // A folder is added whenever it differs from the one before. If the records of a folder
        // were split by those of another, it would appear twice and the comparison with
        // withDocuments would fail.
        if (blocks.empty() || blocks.back() != folder)
            blocks.push_back(folder);
        // insert reports false for a name already in the set, so a document recorded twice is
        // caught here; the map compared below could not show it.
        EXPECT_TRUE(found[folder].insert(record->FileName()).second) << record->FileName();
        const std::string relative = folder + "/" + record->FileName();
        const auto held = DemoReservations.find(relative);
        const Holder expected = held == DemoReservations.end()
                                    ? Holder{"available", "available", "available"}
                                    : held->second;
        EXPECT_EQ(record->CheckedOutBy(), expected.user) << relative;
        EXPECT_EQ(record->CheckedOutTime(), expected.time) << relative;
        EXPECT_EQ(record->CheckedOutVersion(), expected.version) << relative;
    }
    EXPECT_EQ(found, DemoDocuments);
    std::vector<std::string> withDocuments;
    // Folders that hold only other folders, such as Library, have no records and so no block; they
    // must be left out before comparing.
    for (const std::string &folder : FoldersBreadthFirst(workgroup))
        if (DemoDocuments.contains(folder))
            withDocuments.push_back(folder);
    EXPECT_EQ(blocks, withDocuments);
    // The damaged file is missing from DemoDocuments because it cannot be read. Comparing the
    // whole log also shows that no other document failed.
    EXPECT_EQ(ErrorLog(),
              "File has created Error: " + workgroup + "/Conveyor/Parts/Damaged.kpt\r\n");
}
