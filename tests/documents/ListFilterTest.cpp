// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "documents/ListFilter.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"

using controls::ListView;

namespace {

// A fixed time for the filter's clock, so the ages of the rows do not depend on the day the tests
// run.
const cad::DateTime Now{2026, 12, 22, 12, 0, 0};

struct Doc {
    const char *Holder;
    const char *Browser;
    const char *Name;
    const char *Folder;
    // Empty for a document that nobody holds; such a row has no age.
    std::optional<cad::DateTime> Since;
};

// Held for 40 days, 31 days less a minute and 2 hours; two available.
const std::vector<Doc> Docs = {
    {"Anna", "Main Assembly", "main.kam", "/work/Gearbox", cad::DateTime{2026, 11, 12, 12, 0, 0}},
    {"bob", "Shaft", "shaft.kpt", "/work/Gearbox/parts", cad::DateTime{2026, 11, 21, 12, 1, 0}},
    {"anna", "Cover plate", "cover.kpt", "/work/Housing", cad::DateTime{2026, 12, 22, 10, 0, 0}},
    {AvailableText, "Bracket", "bracket.kpt", "/work/Housing", std::nullopt},
    {AvailableText, "Gear drawing", "gear.kdw", "/work/Gearbox/draw", std::nullopt},
};

struct FilterCase {
    const char *Name;
    ListFilter Filter;
    std::vector<std::string> Shown; // file names, in list order
};

// Each case runs one filter over the same five rows, so an expected list can be checked against
// Docs alone.
class ListFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ListFilterTest, ShowsExactlyTheMatchingRows) {
    clsFiles records;
    for (const Doc &doc : Docs) {
        auto record = std::make_shared<clsFile>();
        record->SetCheckedOutBy(doc.Holder);
        record->SetBrowserName(doc.Browser);
        record->SetFileName(doc.Name);
        record->SetFilePath(doc.Folder);
        record->SetCheckedOutSince(doc.Since);
        // The same word in every row: if the filter looked at this column, "gearbox" would match
        // all five.
        record->SetDirty("Gearbox"); // a column the words never look at
        records.Add(record);
    }
    ListView list;
    ListRecords(records, list);
    // The filter asks this function for the time instead of the system clock.
    list.SetFilter(std::make_shared<DocumentRowFilter>(GetParam().Filter, [] { return Now; }));

    std::vector<std::string> shown;
    // Positions count the shown rows from 1, and ShownRow turns a position into the number of the
    // row in the whole list.
    for (int position = 1; position <= list.ShownCount(); ++position)
        shown.push_back(list.ListItems(list.ShownRow(position)).SubItem(FileNameSubItem));
    EXPECT_EQ(shown, GetParam().Shown);
    // Filtering hides rows and does not remove them.
    EXPECT_EQ(list.Count(), 5);
}

using R = ReservationChoice;

// Words must all be found, but may be in different columns: "gearbox  anna" finds main.kam by path
// and holder, while cover.kpt has the holder alone. The age must be more than the days given:
// shaft.kpt, held 30 days, 23 hours and 59 minutes, passes 30 and fails 31. In the last case the
// word leaves three rows, CheckedOut drops gear.kdw, and both others are older than 20 days.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListFilterTest,
    ::testing::Values(
        FilterCase{"NothingSetShowsAll",
                   {},
                   {"main.kam", "shaft.kpt", "cover.kpt", "bracket.kpt", "gear.kdw"}},
        FilterCase{"BlanksAloneShowAll",
                   {" \t ", R::All, 0},
                   {"main.kam", "shaft.kpt", "cover.kpt", "bracket.kpt", "gear.kdw"}},
        FilterCase{"HolderInAnyCase", {"ANNA", R::All, 0}, {"main.kam", "cover.kpt"}},
        FilterCase{"BrowserName", {"plate", R::All, 0}, {"cover.kpt"}},
        FilterCase{"FileName", {".KDW", R::All, 0}, {"gear.kdw"}},
        FilterCase{"Path", {"gearbox", R::All, 0}, {"main.kam", "shaft.kpt", "gear.kdw"}},
        FilterCase{"EveryWordSomewhere", {"gearbox  anna", R::All, 0}, {"main.kam"}},
        FilterCase{"AWordFoundNowhere", {"gearbox zebra", R::All, 0}, {}},
        FilterCase{
            "AvailableIsTheHoldersText", {"available", R::All, 0}, {"bracket.kpt", "gear.kdw"}},
        FilterCase{"CheckedOut", {"", R::CheckedOut, 0}, {"main.kam", "shaft.kpt", "cover.kpt"}},
        FilterCase{"Available", {"", R::Available, 0}, {"bracket.kpt", "gear.kdw"}},
        FilterCase{"MoreThanThirtyDays", {"", R::All, 30}, {"main.kam", "shaft.kpt"}},
        FilterCase{"AMinuteShortIsNotMore", {"", R::CheckedOut, 31}, {"main.kam"}},
        FilterCase{"AgeWithAvailableShowsNothing", {"", R::Available, 1}, {}},
        FilterCase{
            "WordsFindHeldAndAvailable", {"housing", R::All, 0}, {"cover.kpt", "bracket.kpt"}},
        FilterCase{"AllThree", {"gearbox", R::CheckedOut, 20}, {"main.kam", "shaft.kpt"}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(ListFilter, EachPassMeasuresAgainstItsOwnTime) {
    clsFiles records;
    auto record = std::make_shared<clsFile>();
    record->SetCheckedOutBy("anna");
    record->SetCheckedOutSince(cad::DateTime{2026, 11, 22, 12, 0, 0});
    records.Add(record);
    ListView list;
    ListRecords(records, list);
    cad::DateTime now{2026, 12, 22, 12, 0, 0}; // exactly 30 days
    // The clock refers to the local variable, so moving that moves the filter's time.
    list.SetFilter(std::make_shared<DocumentRowFilter>(ListFilter{"", ReservationChoice::All, 30},
                                                       [&now] { return now; }));
    EXPECT_EQ(list.ShownCount(), 0);
    // One second past 30 days is enough to be more than 30. The change shows only after Refilter,
    // which asks for the time again.
    now.Second = 1;
    list.Refilter();
    EXPECT_EQ(list.ShownCount(), 1);
}

} // namespace
