// SPDX-License-Identifier: MIT
#pragma once
// What a reservation run did to each selected row, and what the user is told of it
// afterwards: a run over thousands of rows must not pass over skips and failures in silence.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class RowResult { Done, Skipped, Failed };

struct RowOutcome {
    std::string Path; // the document's full path, or the row's file name without a record
    RowResult Result = RowResult::Done;
    std::string Holder;       // who holds the document after the row (empty when nobody does)
    std::string Reason;       // why the row was skipped or failed
    std::string HolderBefore; // who held it before the row
    std::optional<std::int32_t> Version; // the reservation's version, when known
};

struct RunResults {
    bool CheckOut = true;
    std::vector<RowOutcome> Rows;

    int Count(RowResult result) const;
    bool Changed() const { return Count(RowResult::Done) > 0; }
};

// The summary box's text, ending with the question whether to write the details; "" when
// every row was done (nothing worth a box).
std::string SummaryText(const RunResults &results);
// One line per row (path, result, holder or reason), tab-separated, CR LF ended.
std::string DetailsText(const RunResults &results);
