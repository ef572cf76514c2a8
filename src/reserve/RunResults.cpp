// SPDX-License-Identifier: MIT
#include "reserve/RunResults.h"

#include <algorithm>
#include <map>
#include <utility>

#include "shell/CountText.h"

namespace {

// Turns the outcome of each row into two texts: a summary for a message box and a table for a
// file. SummaryText counts the rows by result, then has HolderList explain the skipped ones and
// FirstReasons the failed ones. Both of those cut long lists short, while DetailsText gives every
// row its line. The summary separates lines with CR, the table with CR LF.
constexpr std::size_t MostHolders = 5;
constexpr std::size_t MostReasons = 3;

std::string Documents(int count) {
    return CountOf(count, "document", "documents");
}

// Holders of the skipped rows, most frequent first (ties by name, so the text is stable).
std::string HolderList(const RunResults &results) {
    // The map hands the holders over in name order, and the stable sort by count keeps that order
    // among equal counts.
    std::map<std::string, int> counts;
    for (const RowOutcome &row : results.Rows)
        if (row.Result == RowResult::Skipped && !row.Holder.empty())
            ++counts[row.Holder];
    std::vector<std::pair<std::string, int>> ordered(counts.begin(), counts.end());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    std::string text;
    for (std::size_t i = 0; i < ordered.size() && i < MostHolders; ++i)
        text += (i ? ", " : "") + ordered[i].first + " (" + CountText(ordered[i].second) + ")";
    // With seven holders, five are named and the text ends with ", and 2 more".
    if (ordered.size() > MostHolders)
        text +=
            ", and " + CountText(static_cast<std::int64_t>(ordered.size() - MostHolders)) + " more";
    return text;
}

std::string FirstReasons(const RunResults &results) {
    std::vector<std::string> reasons;
    for (const RowOutcome &row : results.Rows) {
        if (row.Result != RowResult::Failed)
            continue;
        const std::string reason = row.Reason.empty() ? "no reason given" : row.Reason;
        // Equal reasons are listed once, in the order of the rows. The search ends at the third
        // different reason, and the text does not say that there may be others.
        if (std::find(reasons.begin(), reasons.end(), reason) == reasons.end())
            reasons.push_back(reason);
        if (reasons.size() == MostReasons)
            break;
    }
    std::string text;
    for (const std::string &reason : reasons)
        text += "\r    " + reason;
    return text;
}

const char *ResultWord(const RunResults &results, const RowOutcome &row) {
    switch (row.Result) {
    case RowResult::Done:
        return results.CheckOut ? "checked out" : "checked in";
    case RowResult::Skipped:
        return "skipped";
    case RowResult::Failed:
        break;
    }
    return "failed";
}

} // namespace

int RunResults::Count(RowResult result) const {
    return static_cast<int>(std::count_if(
        Rows.begin(), Rows.end(), [&](const RowOutcome &row) { return row.Result == result; }));
}

std::string SummaryText(const RunResults &results) {
    const int done = results.Count(RowResult::Done);
    const int skipped = results.Count(RowResult::Skipped);
    const int failed = results.Count(RowResult::Failed);
    // An empty run also ends here, since both counts are 0.
    if (skipped == 0 && failed == 0)
        return "";
    std::string text = Documents(done) + (results.CheckOut ? " checked out" : " checked in") +
                       " of " + CountText(static_cast<std::int64_t>(results.Rows.size())) +
                       " selected.";
    if (skipped > 0) {
        const std::string holders = HolderList(results);
        // Names are given for a check-out alone. A check-in, or a check-out whose skipped rows
        // name no holder, gets the fixed words.
        text += "\r" + Documents(skipped) + " skipped, " +
                (results.CheckOut && !holders.empty() ? "already checked out: " + holders
                                                      : std::string("not checked out"));
    }
    if (failed > 0)
        text += "\r" + Documents(failed) + " failed:" + FirstReasons(results);
    return text + "\r\rWrite the result of every document to a file in the log folder?";
}

std::string DetailsText(const RunResults &results) {
    std::string text = "Document\tResult\tHolder or reason\r\n";
    for (const RowOutcome &row : results.Rows) {
        text += row.Path + "\t" + ResultWord(results, row) + "\t";
        // A skipped row shows its reason here; its holder appears in the summary alone.
        text += row.Result == RowResult::Done ? row.Holder : row.Reason;
        text += "\r\n";
    }
    return text;
}
