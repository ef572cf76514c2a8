// SPDX-License-Identifier: MIT
// Look-ups in the document collection of a large list: by file name (the reservation runs
// and the list) and by folder and file name, with a rename through Item between look-ups
// and the emptying by Remove(1) that precedes every new list.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "documents/clsFile.h"
#include "documents/clsFiles.h"

namespace {

std::int32_t Records() {
    const char *tiny = std::getenv("PENNAROC_BENCH_TINY");
    return tiny && std::string(tiny) == "1" ? 100 : 50000;
}

// Folders of ten documents; every name occurs in five folders, as copies of parts do.
std::string FolderOf(std::int32_t i) {
    return "/work/tree/f" + std::to_string(i / 10);
}
std::string NameOf(std::int32_t i) {
    return "part" + std::to_string(i % (Records() / 5)) + ".kpt";
}

void Fill(clsFiles &files) {
    for (std::int32_t i = 0; i < Records(); ++i) {
        auto record = std::make_shared<clsFile>();
        record->SetFilePath(FolderOf(i));
        record->SetFileName(NameOf(i));
        files.Add(record);
    }
}

// The texts looked up, made before the timing.
struct Keys {
    std::vector<std::string> folders, names;
    Keys() {
        for (std::int32_t i = 0; i < Records(); ++i) {
            folders.push_back(FolderOf(i));
            names.push_back(NameOf(i));
        }
    }
};

void BM_Search(benchmark::State &state) {
    clsFiles files;
    Fill(files);
    const Keys keys;
    std::int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.Search(keys.names[i]));
        i = (i + 7919) % Records();
    }
    state.counters["records"] = Records();
}
BENCHMARK(BM_Search);

void BM_SearchMissing(benchmark::State &state) {
    clsFiles files;
    Fill(files);
    const std::string missing = "nowhere.kpt";
    for (auto _ : state)
        benchmark::DoNotOptimize(files.Search(missing));
}
BENCHMARK(BM_SearchMissing);

void BM_SearchFolderAndName(benchmark::State &state) {
    clsFiles files;
    Fill(files);
    const Keys keys;
    std::int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.SearchFolderAndName(keys.folders[i], keys.names[i]));
        i = (i + 7919) % Records();
    }
}
BENCHMARK(BM_SearchFolderAndName);

// A name changed through Item, then both look-ups of the new name.
void BM_RenameThenSearch(benchmark::State &state) {
    clsFiles files;
    Fill(files);
    std::int32_t i = 0, round = 0;
    for (auto _ : state) {
        auto record = files.Item(i + 1);
        record->SetFileName("renamed" + std::to_string(round++) + ".kpt");
        benchmark::DoNotOptimize(files.Search(record->FileName()));
        benchmark::DoNotOptimize(files.SearchFolderAndName(record->FilePath(), record->FileName()));
        i = (i + 7919) % Records();
    }
}
BENCHMARK(BM_RenameThenSearch);

// Item(k) after removals in the middle, where positions have shifted.
void BM_ItemAfterRemovals(benchmark::State &state) {
    clsFiles files;
    Fill(files);
    for (std::int32_t k = 0; k < Records() / 4; ++k)
        files.Remove(files.Count() / 2);
    std::int32_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(files.Item(i + 1));
        i = (i + 7919) % files.Count();
    }
}
BENCHMARK(BM_ItemAfterRemovals);

// Remove(1) until empty, as the emptying before a new list does.
void BM_RemoveFirstUntilEmpty(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        clsFiles files;
        Fill(files);
        state.ResumeTiming();
        while (files.Count() > 0)
            files.Remove(1);
    }
    state.SetItemsProcessed(state.iterations() * Records());
}
BENCHMARK(BM_RemoveFirstUntilEmpty)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
