// SPDX-License-Identifier: MIT
// A write of a small file through the file-system stand-in (a temporary beside it, its
// lock, the removal of earlier writes' stale temporaries, fsync, rename) in a folder that
// holds that many other files, as a project folder beside thousands of documents does; and
// the same through a private folder, as a report is saved (the removal of killed saves'
// folders included).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/posix/LocalFileSystem.h"

namespace {

bool Tiny() {
    const char *tiny = std::getenv("PENNAROC_BENCH_TINY");
    return tiny && std::string(tiny) == "1";
}

class Folder {
  public:
    explicit Folder(std::int64_t others) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pennaroc-bench-XXXXXX");
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        for (std::int64_t i = 0; i < others; ++i)
            std::ofstream(path_ + "/d" + std::to_string(i) + ".kpt") << "CorvaneDocument 1\n";
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string &Path() const { return path_; }

  private:
    std::string path_;
};

void BM_WriteFileBesideOthers(benchmark::State &state) {
    const Folder folder(state.range(0));
    platform::LocalFileSystem files;
    const std::string target = folder.Path() + "/Temp$$$00.kpj";
    const std::string bytes(2000, 'x');
    for (auto _ : state)
        files.WriteFile(target, bytes);
}

void BM_ReplaceFromPrivateFolderBesideOthers(benchmark::State &state) {
    const Folder folder(state.range(0));
    platform::LocalFileSystem files;
    const std::string target = folder.Path() + "/report.xlsx";
    const std::string bytes(2000, 'x');
    for (auto _ : state) {
        const auto privateFolder = files.CreatePrivateFolderBeside(target);
        const std::string temporary = privateFolder->PathOf("workbook.xlsx");
        std::ofstream(temporary) << bytes;
        files.ReplaceWith(temporary, target);
    }
}

} // namespace

BENCHMARK(BM_WriteFileBesideOthers)
    ->Arg(0)
    ->Arg(Tiny() ? 100 : 10000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReplaceFromPrivateFolderBesideOthers)
    ->Arg(0)
    ->Arg(Tiny() ? 100 : 10000)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
