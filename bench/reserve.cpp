// SPDX-License-Identifier: MIT
// Check-out and check-in of selected rows of a 50,000-row list against the stand-in server,
// each beside its limit, one durable reserve (or release) commit of the same store (ratios
// printed); and the parts of a row's time: finding the row's record, opening the document,
// setting the reservation user, committing the reservation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "reserve/ReservationRun.h"
#include "shell/RecoveryJournal.h"
#include "standin/ReservationStore.h"

#include "QuietPorts.h"
#include "Takes.h"

using controls::ListItem;
using controls::ListView;

namespace {

bool Tiny() {
    return std::getenv("PENNAROC_BENCH_TINY") != nullptr;
}

constexpr int DocumentsPerFolder = 100;

std::string MadeRoot() {
    char pattern[] = "/tmp/pennaroc-bench-reserve-XXXXXX";
    return ::mkdtemp(pattern);
}

// One platform home with a Semi-Isolated project, the documents on disk and their list.
struct Workgroup {
    Workgroup() {
        ::setenv("PENNAROC_PLATFORM_HOME", (root + "/home").c_str(), 1);
        documents = Tiny() ? 200 : 50000;
        session.PlatformHome = root + "/home";
        session.Server = ports.CreateServer();
        session.Files = std::make_shared<clsFiles>();
        const std::string project = root + "/projects/Design.kpj";
        std::filesystem::create_directories(root + "/projects");
        ports.FileSystem->WriteFile(project, "<?xml version=\"1.0\"?>\n<Project><ProjectType>"
                                             "Semi-Isolated</ProjectType></Project>\n");
        session.Server->ProjectManager()->SetActiveProjectPath(project);
        session.Server->SetReservationUser("me");
        session.StartProjectPath = session.CurrentProjectPath = project;
        session.StartReservationUser = session.CurrentReservationUser = "me";

        std::vector<ListItem> rows;
        for (int i = 0; i < documents; ++i) {
            const std::string folder = root + "/docs/f" + std::to_string(i / DocumentsPerFolder);
            if (i % DocumentsPerFolder == 0)
                std::filesystem::create_directories(folder);
            const std::string name = "d" + std::to_string(i) + ".kpt";
            ports.FileSystem->WriteFile(
                folder + "/" + name, "CorvaneDocument 1\nVersion=" + std::to_string(i % 40) + "\n");
            auto record = std::make_shared<clsFile>();
            record->SetCheckedOutBy(AvailableText);
            record->SetCheckedOutTime(AvailableText);
            record->SetCheckedOutVersion(AvailableText);
            record->SetFileName(name);
            record->SetFilePath(folder);
            session.Files->Add(record);
            rows.push_back(RowOfRecord(*record, i + 1));
        }
        list.AddRows(std::move(rows));
        // The list a user checks out from comes from a search, which read every document. A
        // first read after the write would update the file's access time, and that inode
        // update would ride in the journal transaction of the next durable commit.
        for (int i = 1; i <= documents; ++i) {
            const auto record = session.Files->Item(i);
            ports.FileSystem->ReadFile(record->FilePath() + "/" + record->FileName());
        }
    }
    ~Workgroup() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // Selects count rows spread evenly over the list.
    void Select(int count) {
        selected.clear();
        const int step = documents / count;
        for (int i = 0; i < count; ++i)
            selected.push_back(1 + i * step);
        list.SetSelectedRows(selected);
    }

    std::string root = MadeRoot();
    int documents = 0;
    std::vector<int> selected; // list rows, which are also the records' positions
    Ports ports = QuietPorts(root + "/home");
    Session session;
    ListView list;
};

Workgroup &Shared() {
    static Workgroup workgroup;
    return workgroup;
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The limit of a row: one durable reserve commit and one durable release commit of the
// run's store, made directly on it; seconds per commit of each kind. Each commit's path sits
// beside a selected row's, so it lands in the same pages of the store's index as the rows do.
std::pair<double, double> CommitLimit(Workgroup &w, int commits) {
    cad::ReservationStore store(w.root + "/home/server/reservations.sqlite",
                                cad::ReservationStore::Mode::CreateIfMissing);
    double reserve = 0, release = 0;
    for (int i = 0; i < commits; ++i) {
        const auto record = w.session.Files->Item(w.selected[i * w.selected.size() / commits]);
        cad::Reservation reservation;
        reservation.Path = record->FilePath() + "/" + record->FileName() + "~";
        reservation.User = "me";
        const auto t0 = std::chrono::steady_clock::now();
        store.Reserve(reservation);
        const auto t1 = std::chrono::steady_clock::now();
        store.Release(reservation.Path, "me");
        const auto t2 = std::chrono::steady_clock::now();
        reserve += Seconds(t1 - t0);
        release += Seconds(t2 - t1);
    }
    return {reserve / commits, release / commits};
}

// One check-out and one check-in of the same rows per iteration, each timed on its own, and
// each between two takes of the commit limit on the store as the run finds it and leaves it:
// without the rows' reservations before the check-out and after the check-in, with them in
// between (a commit into the fuller store writes more pages). A run's limit is the mean of
// the takes around it, which follows a disk whose speed drifts. The disk's sync time moves
// by more than a row's own cost between one second and the next, so each figure is the
// median over the iterations, the ratios each taken within its iteration.
void BM_CheckOutCheckIn(benchmark::State &state) {
    Workgroup &w = Shared();
    const int rows = static_cast<int>(state.range(0)) / (Tiny() ? 100 : 1);
    const int commits = std::min(rows, 1000);
    w.Select(rows);
    std::vector<double> out, in, reserveCommit, releaseCommit, empty, full, outRatio, inRatio;
    for (auto _ : state) {
        const auto before = CommitLimit(w, commits);
        const auto t0 = std::chrono::steady_clock::now();
        CheckOutFiles(w.ports, w.session, w.list);
        const auto t1 = std::chrono::steady_clock::now();
        const auto between = CommitLimit(w, commits);
        const auto t2 = std::chrono::steady_clock::now();
        CheckInFiles(w.ports, w.session, w.list);
        const auto t3 = std::chrono::steady_clock::now();
        const auto after = CommitLimit(w, commits);
        out.push_back(Seconds(t1 - t0) / rows);
        in.push_back(Seconds(t3 - t2) / rows);
        reserveCommit.push_back((before.first + between.first) / 2);
        releaseCommit.push_back((between.second + after.second) / 2);
        empty.push_back((before.first + before.second + after.first + after.second) / 4);
        full.push_back((between.first + between.second) / 2);
        outRatio.push_back(out.back() / reserveCommit.back());
        inRatio.push_back(in.back() / releaseCommit.back());
        if (w.list.ListItems(1).Text != AvailableText)
            state.SkipWithError("check-in left a row reserved");
    }
    state.counters["rows"] = rows;
    state.counters["out_us_per_row"] = Median(out) * 1e6;
    state.counters["in_us_per_row"] = Median(in) * 1e6;
    state.counters["reserve_commit_us"] = Median(reserveCommit) * 1e6;
    state.counters["release_commit_us"] = Median(releaseCommit) * 1e6;
    state.counters["commit_empty_us"] = Median(empty) * 1e6;
    state.counters["commit_full_us"] = Median(full) * 1e6;
    ReportTakes(state, "out_over_commit", outRatio);
    ReportTakes(state, "in_over_commit", inRatio);
}

void BM_RecordLookup(benchmark::State &state) {
    Workgroup &w = Shared();
    int row = 0;
    for (auto _ : state) {
        row = row % w.documents + 1;
        benchmark::DoNotOptimize(RecordOfRow(w.session, w.list.ListItems(row)));
    }
}

void BM_OpenDocument(benchmark::State &state) {
    Workgroup &w = Shared();
    int position = 0;
    for (auto _ : state) {
        position = position % w.documents + 1;
        const auto record = w.session.Files->Item(position);
        benchmark::DoNotOptimize(
            w.session.Server->OpenDocument(record->FilePath() + "/" + record->FileName()));
    }
}

// Setting the reservation user (the same name, as in a run) and reserving, then the same for
// the release: the commits of one check-out row and one check-in row.
void BM_ReservationCommit(benchmark::State &state) {
    Workgroup &w = Shared();
    const auto record = w.session.Files->Item(1);
    const auto document =
        w.session.Server->OpenDocument(record->FilePath() + "/" + record->FileName());
    for (auto _ : state) {
        w.session.Server->SetReservationUser("me");
        document->SetReservationFlag(true);
        w.session.Server->SetReservationUser("me");
        document->SetReservationFlag(false);
    }
}

// The reservation user put per row: the name it holds already (nothing is written), and a
// name that changes with every row (a check-in of rows held by different users).
void BM_SetReservationUser(benchmark::State &state) {
    Workgroup &w = Shared();
    int row = 0;
    for (auto _ : state)
        w.session.Server->SetReservationUser(state.range(0) ? "user" + std::to_string(++row % 2)
                                                            : std::string("me"));
    w.session.Server->SetReservationUser("me");
}

// One durable write of the recovery journal with range(0) documents already recorded: what a
// run pays per batch of rows (compare with a row's time above).
void BM_JournalWrite(benchmark::State &state) {
    Workgroup &w = Shared();
    platform::RecoveryJournal journal(*w.ports.FileSystem, w.root + "/journal-bench");
    std::filesystem::create_directories(w.root + "/journal-bench");
    std::vector<platform::JournalDocument> documents;
    for (int i = 0; i < state.range(0); ++i)
        documents.push_back({platform::JournalAction::CheckedOut, "me",
                             w.root + "/docs/f" + std::to_string(i / DocumentsPerFolder) + "/d" +
                                 std::to_string(i) + ".kpt"});
    journal.WriteStart({false, "key", 0, w.session.StartProjectPath, "me"});
    journal.AddDocuments(documents, 0);
    for (auto _ : state)
        journal.AddDocuments({}, 16);
    journal.Remove();
}

} // namespace

BENCHMARK(BM_JournalWrite)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckOutCheckIn)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordLookup);
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReservationCommit)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_SetReservationUser)
    ->ArgName("changing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
