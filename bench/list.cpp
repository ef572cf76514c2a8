// The document list with many rows: building the rows from the records, sorting by a column,
// selecting all, and deleting every other row with its record.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"

using platform::controls::ListView;

namespace {

bool Tiny() {
    return std::getenv("PENNAROC_BENCH_TINY") != nullptr;
}

void FillRecords(App &app, int n) {
    app.Files = std::make_shared<clsFiles>();
    for (int i = 0; i < n; ++i) {
        auto record = std::make_shared<clsFile>();
        record->SetCheckedOutBy(i % 7 == 0 ? "anna" : AvailableText);
        record->SetCheckedOutVersion(std::to_string(i % 40));
        record->SetBrowserName("Doc" + std::to_string(i));
        record->SetFileName("d" + std::to_string(i % (n / 2 + 1)) + ".kpt");
        record->SetFilePath("/w/f" + std::to_string(i / 10));
        app.Files->Add(record);
    }
}

void BM_BuildRows(benchmark::State &state) {
    App app;
    FillRecords(app, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ListView list;
        ListRecords(app, list);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortByColumn(benchmark::State &state) {
    App app;
    FillRecords(app, static_cast<int>(state.range(0)));
    ListView list;
    ListRecords(app, list);
    for (auto _ : state)
        SortColumns(list, 8); // browser names: every row differs, toggling order each time
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SelectAll(benchmark::State &state) {
    App app;
    FillRecords(app, static_cast<int>(state.range(0)));
    ListView list;
    ListRecords(app, list);
    for (auto _ : state)
        SelectAll(list);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DeleteEveryOtherRow(benchmark::State &state) {
    App app;
    for (auto _ : state) {
        state.PauseTiming();
        FillRecords(app, static_cast<int>(state.range(0)));
        auto list = std::make_unique<ListView>();
        ListRecords(app, *list);
        std::vector<int> everyOther;
        for (int row = 1; row <= list->Count(); row += 2)
            everyOther.push_back(row);
        list->SetSelectedRows(everyOther);
        state.ResumeTiming();
        DeleteSelectedListViewItem(app, *list);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        list.reset(); // the rows left and the records go untimed
        app.Files.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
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
BENCHMARK(BM_SelectAll)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEveryOtherRow)->Apply(DeleteSizes)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
