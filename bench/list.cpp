// SPDX-License-Identifier: MIT
// The document list with many rows: building the rows from the records, sorting by a column,
// selecting all, deleting every other row with its record, and the filter as it is typed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "documents/ListFilter.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"

using controls::ListView;

namespace {

bool Tiny() {
    return std::getenv("PENNAROC_BENCH_TINY") != nullptr;
}

void FillRecords(Session &session, int n) {
    session.Files = std::make_shared<clsFiles>();
    for (int i = 0; i < n; ++i) {
        auto record = std::make_shared<clsFile>();
        record->SetCheckedOutBy(i % 7 == 0 ? "anna" : AvailableText);
        if (i % 7 == 0)
            record->SetCheckedOutSince(cad::DateTime{2026, 1 + i % 12, 1 + i % 28, 9, 0, 0});
        record->SetCheckedOutVersion(std::to_string(i % 40));
        record->SetBrowserName("Doc" + std::to_string(i));
        record->SetFileName("d" + std::to_string(i % (n / 2 + 1)) + ".kpt");
        record->SetFilePath("/w/f" + std::to_string(i / 10));
        session.Files->Add(record);
    }
}

void BM_BuildRows(benchmark::State &state) {
    Session session;
    FillRecords(session, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ListView list;
        ListRecords(*session.Files, list);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortByColumn(benchmark::State &state) {
    Session session;
    FillRecords(session, static_cast<int>(state.range(0)));
    ListView list;
    ListRecords(*session.Files, list);
    for (auto _ : state)
        SortColumns(list, 8); // browser names: every row differs, toggling order each time
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SelectAll(benchmark::State &state) {
    Session session;
    FillRecords(session, static_cast<int>(state.range(0)));
    ListView list;
    ListRecords(*session.Files, list);
    for (auto _ : state)
        SelectAll(list);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DeleteEveryOtherRow(benchmark::State &state) {
    Session session;
    for (auto _ : state) {
        state.PauseTiming();
        FillRecords(session, static_cast<int>(state.range(0)));
        auto list = std::make_unique<ListView>();
        ListRecords(*session.Files, *list);
        std::vector<int> everyOther;
        for (int row = 1; row <= list->Count(); row += 2)
            everyOther.push_back(row);
        list->SetSelectedRows(everyOther);
        state.ResumeTiming();
        DeleteSelectedListViewItem(session, *list);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        list.reset(); // the rows left and the records go untimed
        session.Files.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

// One key press: the filter with one more letter over every row, as the bar applies it. The
// words end on the rows' own names, so that the last presses leave few rows.
void BM_FilterKeyPress(benchmark::State &state) {
    Session session;
    FillRecords(session, static_cast<int>(state.range(0)));
    ListView list;
    ListRecords(*session.Files, list);
    const std::string typed = "f12 d12";
    std::size_t length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        list.SetFilter(std::make_shared<DocumentRowFilter>(
            ListFilter{typed.substr(0, length), ReservationChoice::All, 0}, cad::LocalNow));
        benchmark::DoNotOptimize(list.ShownCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every criterion at once, each row tested on all of them.
void BM_FilterAllCriteria(benchmark::State &state) {
    Session session;
    FillRecords(session, static_cast<int>(state.range(0)));
    ListView list;
    ListRecords(*session.Files, list);
    int days = 0;
    for (auto _ : state) {
        days = days % 300 + 1;
        list.SetFilter(std::make_shared<DocumentRowFilter>(
            ListFilter{"doc kpt", ReservationChoice::CheckedOut, days}, cad::LocalNow));
        benchmark::DoNotOptimize(list.ShownCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A whole reorder by time, the column with the costliest order.
void BM_SortByTime(benchmark::State &state) {
    Session session;
    FillRecords(session, static_cast<int>(state.range(0)));
    ListView list;
    UseDocumentSortOrders(list);
    ListRecords(*session.Files, list);
    for (auto _ : state)
        SortColumns(list, 2);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark *b) {
    if (Tiny())
        b->Arg(100);
    else
        b->Arg(100000);
}

void DeleteSizes(benchmark::internal::Benchmark *b) {
    if (Tiny())
        b->Arg(100)->Arg(200);
    else
        b->Arg(50000)->Arg(100000)->Arg(200000);
    b->Complexity(benchmark::oN);
}

} // namespace

BENCHMARK(BM_BuildRows)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByColumn)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterKeyPress)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAllCriteria)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByTime)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEveryOtherRow)->Apply(DeleteSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
