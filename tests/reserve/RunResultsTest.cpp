// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "controls/StatusBar.h"
#include "reserve/RunProgress.h"
#include "reserve/RunResults.h"

namespace {

RowOutcome Row(const std::string &path, RowResult result, const std::string &holder,
               const std::string &reason) {
    RowOutcome row;
    row.Path = path;
    row.Result = result;
    row.Holder = holder;
    row.Reason = reason;
    return row;
}

// The path is made from the holder, so three rows for "bob" share /w/bob and still count as three
// skipped documents.
RowOutcome Skipped(const std::string &holder) {
    return Row("/w/" + holder, RowResult::Skipped, holder, "held by " + holder);
}

// All failed rows share one path and have no holder, so only the reason can tell them apart.
RowOutcome Failed(const std::string &reason) {
    return Row("/w/f", RowResult::Failed, "", reason);
}

TEST(SummaryTextTest, NoBoxWhenEveryRowWasDone) {
    RunResults results{true, {Row("/w/a", RowResult::Done, "me", "")}};
    EXPECT_EQ(SummaryText(results), "");
    EXPECT_EQ(SummaryText(RunResults{}), "");
}

// Holders most frequent first (ties by name), at most five, the rest counted.
TEST(SummaryTextTest, NamesTheFiveMostFrequentHolders) {
    RunResults results{true, {}};
    // The counts add up to 10 skipped rows, and the done row below makes 11 selected. After bob
    // (3) and dee (2), five holders tie at 1: ann, cy and eve take the three places left, fay and
    // gus become "2 more".
    for (const auto &[holder, times] : std::vector<std::pair<std::string, int>>{
             {"ann", 1}, {"bob", 3}, {"cy", 1}, {"dee", 2}, {"eve", 1}, {"fay", 1}, {"gus", 1}})
        for (int i = 0; i < times; ++i)
            results.Rows.push_back(Skipped(holder));
    results.Rows.push_back(Row("/w/mine", RowResult::Done, "me", ""));
    EXPECT_EQ(SummaryText(results),
              "1 document checked out of 11 selected.\r10 documents skipped, already checked "
              "out: bob (3), dee (2), ann (1), cy (1), eve (1), and 2 more\r\rWrite the result "
              "of every document to a file in the log folder?");
}

// The first three different reasons of the failed rows, each once.
TEST(SummaryTextTest, GivesTheFirstDifferentReasonsOfTheFailures) {
    // False selects the check-in wording. Five rows failed, but the repeated "Permission denied"
    // is listed once and the empty reason takes a place as "no reason given", so "Disk full", the
    // fourth different reason, is left out.
    RunResults results{false,
                       {Failed("Permission denied"), Failed("Permission denied"),
                        Failed("File not found"), Failed(""), Failed("Disk full"),
                        Row("/w/x", RowResult::Skipped, "", "not checked out")}};
    EXPECT_EQ(SummaryText(results),
              "0 documents checked in of 6 selected.\r1 document skipped, not checked out\r"
              "5 documents failed:\r    Permission denied\r    File not found\r"
              "    no reason given\r\rWrite the result of every document to a file in the log "
              "folder?");
}

TEST(DetailsTextTest, OneTabSeparatedLinePerRow) {
    // The third column holds the holder for a done row and the reason for a skipped or failed one.
    RunResults results{
        true, {Row("/w/a", RowResult::Done, "me", ""), Skipped("bob"), Failed("Disk full")}};
    EXPECT_EQ(DetailsText(results), "Document\tResult\tHolder or reason\r\n"
                                    "/w/a\tchecked out\tme\r\n"
                                    "/w/bob\tskipped\theld by bob\r\n"
                                    "/w/f\tfailed\tDisk full\r\n");
}

class RecordingBar : public controls::StatusBarObserver {
  public:
    // The bar keeps a pointer to this observer until the destructor removes it, so the bar has to
    // outlive the recorder; in the test it is declared first.
    explicit RecordingBar(controls::StatusBar &bar) : bar_(bar) { bar_.AddObserver(this); }
    ~RecordingBar() override { bar_.RemoveObserver(this); }
    void OnPanelChanged(int panel) override { Texts.push_back(bar_.Panels(panel).Text); }
    std::vector<std::string> Texts;

  private:
    controls::StatusBar &bar_;
};

class CountingPump : public platform::MessagePump {
  public:
    // Handling events in the middle of a run fails the test; only painting is allowed.
    void DoEvents() override { ADD_FAILURE() << "a run must not let events run"; }
    void PaintNow() override { ++Paints; }
    int Paints = 0;
};

// The first row at once, then one text per interval; each text painted at once; waiting is
// always shown.
TEST(RunProgressTest, ShowsRowsAtMostOncePerIntervalAndPaintsEachText) {
    controls::StatusBar bar(2);
    RecordingBar recorded(bar);
    CountingPump pump;
    RunProgress::Clock::time_point now{};
    // The clock captures now by reference, so adding to now below moves the time that progress
    // sees.
    RunProgress progress(&bar, &pump, true, [&] { return now; });

    progress.Waiting("/share/projects");
    // The waiting text before it does not use up the interval, so row 1 shows at 0 ms. Row 2 at 99
    // ms is dropped and never shown later; row 1234 at 100 ms is shown.
    progress.Row(1, 5000, "a.kpt");
    now += std::chrono::milliseconds(99);
    progress.Row(2, 5000, "b.kpt");
    now += std::chrono::milliseconds(1);
    progress.Row(1234, 5000, "c.kpt");

    EXPECT_EQ(recorded.Texts,
              (std::vector<std::string>{"Waiting for another check-out in /share/projects ...",
                                        "Checking out 1 of 5,000: a.kpt",
                                        "Checking out 1,234 of 5,000: c.kpt"}));
    EXPECT_EQ(pump.Paints, 3);

    // A new progress object starts its own interval, so its first row shows although the clock has
    // not moved.
    RunProgress checkIn(&bar, &pump, false, [&] { return now; });
    checkIn.Row(7, 9, "d.kpt");
    EXPECT_EQ(recorded.Texts.back(), "Checking in 7 of 9: d.kpt");
}

} // namespace
