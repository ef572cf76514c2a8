// SPDX-License-Identifier: MIT
// The private-profile stand-in on a project file of ordinary size (about 50 lines) and on a
// large one (2,000 lines): reading a key of the last section, reading that section, and
// replacing a value (a locked read-modify-write with an atomic replace).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/ProfileFile.h"

namespace {

bool Tiny() {
    const char *tiny = std::getenv("PENNAROC_BENCH_TINY");
    return tiny && std::string(tiny) == "1";
}

// A file of sections of ten lines: header, eight entries, a blank line.
class ProjectFile {
  public:
    explicit ProjectFile(std::int64_t lines) {
        std::string pattern = (std::filesystem::temp_directory_path() / "pennaroc-bench-XXXXXX");
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        path_ = folder_ + "/project.kpj";
        std::string text;
        for (std::int64_t s = 0; s * 10 < lines; ++s) {
            lastSection_ = "Section " + std::to_string(s);
            text += "[" + lastSection_ + "]\r\n";
            for (int k = 0; k < 8; ++k)
                text += "Key " + std::to_string(k) + "=C:\\Projects\\Workgroup\\folder " +
                        std::to_string(s * 8 + k) + "\r\n";
            text += "\r\n";
        }
        platform::LocalFileSystem().WriteFile(path_, text);
    }
    ~ProjectFile() { std::filesystem::remove_all(folder_); }

    const std::string &Path() const { return path_; }
    const std::string &LastSection() const { return lastSection_; }

  private:
    std::string folder_, path_, lastSection_;
};

void Sizes(benchmark::internal::Benchmark *bench) {
    bench->ArgName("lines");
    bench->Arg(Tiny() ? 5 : 50)->Arg(Tiny() ? 20 : 2000);
}

void BM_GetString(benchmark::State &state) {
    ProjectFile file(state.range(0));
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.GetString(file.LastSection(), "key 7", "", 255, file.Path()));
}
BENCHMARK(BM_GetString)->Apply(Sizes);

void BM_GetSection(benchmark::State &state) {
    ProjectFile file(state.range(0));
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.GetSection(file.LastSection(), 32767, file.Path()));
}
BENCHMARK(BM_GetSection)->Apply(Sizes);

void BM_WriteString(benchmark::State &state) {
    ProjectFile file(state.range(0));
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    std::int64_t i = 0;
    for (auto _ : state)
        if (!ini.WriteString(file.LastSection(), "Key 7", std::to_string(i++ % 2), file.Path()))
            state.SkipWithError("write refused");
}
BENCHMARK(BM_WriteString)->Apply(Sizes);

// The value already stands in the file: read under the lock and left alone, no replace.
void BM_WriteSameValue(benchmark::State &state) {
    ProjectFile file(state.range(0));
    platform::ProfileFile ini(std::make_shared<platform::LocalFileSystem>());
    if (!ini.WriteString(file.LastSection(), "Key 7", "same", file.Path()))
        state.SkipWithError("write refused");
    for (auto _ : state)
        if (!ini.WriteString(file.LastSection(), "Key 7", "same", file.Path()))
            state.SkipWithError("write refused");
}
BENCHMARK(BM_WriteSameValue)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
