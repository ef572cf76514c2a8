// SPDX-License-Identifier: MIT
// The stand-in document server: opening one document with the status reads that a list row
// needs, and reserving plus releasing one document, each commit durable.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "standin/StandInServer.h"

namespace {

// Being set is enough for the short run: an empty value or 0 counts as well, since only null is
// tested.
bool Tiny() {
    return std::getenv("PENNAROC_BENCH_TINY") != nullptr;
}

// A platform home of its own with a Shared project active and one document, removed at the
// end.
class Workgroup {
  public:
    Workgroup() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pennaroc-bench-XXXXXX").string();
        // mkdtemp fills in the six X's in place, so pattern then holds the path of the new folder.
        // Without a folder nothing can be measured, hence the abort.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder_ = pattern;
        Write("Shared.kpj", "<Project><ProjectType>Shared</ProjectType></Project>\n");
        Write("Shaft.kpt", "CorvaneDocument 1\nBrowserLabel=Shaft\nCreatedMajor=11\n"
                           "SavedMajor=12\nHealth=11778\nVersion=7\nModified=False\n");
        server = std::make_unique<cad::StandInServer>(folder_ + "/home");
        server->ProjectManager()->SetActiveProjectPath(folder_ + "/Shared.kpj");
    }
    ~Workgroup() {
        // Members are destroyed only after this body, so without the reset the server would
        // outlive its home, which lies inside the folder removed next.
        server.reset();
        std::filesystem::remove_all(folder_);
    }

    std::string Document() const { return folder_ + "/Shaft.kpt"; }

    std::unique_ptr<cad::StandInServer> server;

  private:
    void Write(const std::string &name, const std::string &text) {
        std::ofstream(folder_ + "/" + name) << text;
    }
    std::string folder_;
};

void BM_OpenAndStatusReads(benchmark::State &state) {
    Workgroup workgroup;
    workgroup.server->SetReservationUser("anna");
    // Reserved once before the timing, so that the loop's reads of name, time and version have a
    // reservation to report.
    workgroup.server->OpenDocument(workgroup.Document())->SetReservationFlag(true);
    for (auto _ : state) {
        // Opened anew in each iteration, so the time covers the opening as well as the reads.
        auto document = workgroup.server->OpenDocument(workgroup.Document());
        if (document->IsReserved()) {
            benchmark::DoNotOptimize(document->ReservedByName());
            benchmark::DoNotOptimize(document->ReservedSince());
            benchmark::DoNotOptimize(document->ReservedAtVersion());
        }
        benchmark::DoNotOptimize(document->IsModified());
        benchmark::DoNotOptimize(document->HealthCode());
        benchmark::DoNotOptimize(document->CreatedRelease());
        benchmark::DoNotOptimize(document->SavedRelease());
        benchmark::DoNotOptimize(document->BrowserLabel());
        benchmark::DoNotOptimize(document->FullPath());
    }
}

void BM_ReserveAndRelease(benchmark::State &state) {
    Workgroup workgroup;
    workgroup.server->SetReservationUser("anna");
    // Opened outside the loop, which leaves only the two flag changes in the timing.
    auto document = workgroup.server->OpenDocument(workgroup.Document());
    for (auto _ : state) {
        // One iteration is a pair, so the reported time covers both commits; ending released gives
        // the next iteration the same start.
        document->SetReservationFlag(true);
        document->SetReservationFlag(false);
    }
}

void Size(benchmark::internal::Benchmark *b) {
    // Three fixed iterations for a tiny run; otherwise the library picks the count from the
    // running time.
    if (Tiny())
        b->Iterations(3);
}

} // namespace

BENCHMARK(BM_OpenAndStatusReads)->Apply(Size)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReserveAndRelease)->Apply(Size)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
