// SPDX-License-Identifier: MIT
// The folder walk on generated trees (documents in the stand-in's format and as many other
// files, folders of about ten entries), warm cache, against the real stand-ins:
//  - the walk with status reading beside its limit, a loop that lists the same tree and opens
//    and reads every document file (ratio printed);
//  - the search in the shown main window (a real X display) beside the same search with a
//    message pump that does nothing (ratio printed);
//  - the larger tree over the smaller one (5 is linear), the heap at the peak per record;
//  - the bare listing, and per document: open, all status reads, the store look-up alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documents/CollectDocuments.h"
#include "documents/DocumentStatus.h"
#include "documents/FileProcessing.h"
#include "documents/FolderQueue.h"
#include "documents/clsFiles.h"
#include "form/frmMain.h"
#include "gui/MainWindow.h"
#include "platform/posix/DirFileSearch.h"
#include "platform/posix/LocalFileSystem.h"
#include "standin/StandInServer.h"

#include "QuietPorts.h"
#include "Takes.h"

namespace fs = std::filesystem;

namespace {

bool Tiny() {
    const char *tiny = std::getenv("PENNAROC_BENCH_TINY");
    return tiny && std::string(tiny) == "1";
}

std::int64_t Small() {
    return Tiny() ? 20 : 20000;
}
std::int64_t Large() {
    return Tiny() ? 100 : 100000;
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

class QtPump : public platform::MessagePump {
  public:
    int Runs = 0;
    std::chrono::steady_clock::duration Spent{};
    void DoEvents() override {
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::processEvents();
        Spent += std::chrono::steady_clock::now() - start;
        ++Runs;
    }
};

// A real X display, not the offscreen platform: pumping with a window on screen is what
// costs.
bool HasWindowDisplay() {
    const char *display = std::getenv("DISPLAY");
    return display && *display && QGuiApplication::platformName() == "xcb";
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

template <class Step> double TimedMs(Step &&step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return Milliseconds(std::chrono::steady_clock::now() - start);
}

// Samples the heap every few entries; the walk's timing is not taken with it.
class SamplingPump : public platform::MessagePump {
  public:
    std::size_t Peak = 0;
    void DoEvents() override {
        if (++runs_ % 64 == 0)
            Peak = std::max(Peak, HeapInUse());
    }

  private:
    std::size_t runs_ = 0;
};

const char *const Extensions[] = {"kpt", "kam", "kdw", "kpn", "kdv"};

// Four documents, four other files and up to two sub-folders a folder, breadth-first as a
// binary tree of folders.
void MakeTree(const std::string &root, std::int64_t documents) {
    const std::int64_t folders = std::max<std::int64_t>(1, (documents + 3) / 4);
    std::vector<fs::path> paths = {root};
    for (std::int64_t k = 1; k < folders; ++k)
        paths.push_back(paths[(k - 1) / 2] / ("f" + std::to_string(k)));
    std::int64_t written = 0;
    for (const fs::path &folder : paths) {
        fs::create_directories(folder);
        for (int j = 0; j < 4 && written < documents; ++j, ++written) {
            const std::string name = "d" + std::to_string(written);
            std::ofstream(folder / (name + "." + Extensions[written % 5]))
                << "CorvaneDocument 1\nBrowserLabel=Doc" << written
                << "\nCreatedMajor=" << 6 + written % 7
                << "\nSavedMajor=12\nHealth=" << 11777 + written % 11
                << "\nVersion=" << 1 + written % 40
                << "\nModified=" << (written % 9 ? "False" : "True") << "\n";
            std::ofstream(folder / ("n" + std::to_string(written) + ".txt")) << "not a document\n";
        }
    }
}

// The ports and the session of one measured walk.
struct WalkRun {
    Ports ports;
    Session session;
};

// The walk as the search drives it.
void Walk(const Ports &ports, Session &session, const std::string &tree) {
    DocumentWalk walk(*ports.Pump, *ports.FileSystem, session.LogFolder);
    const WalkContext context = WalkContextOf(ports, session);
    FolderQueue queue;
    QueueFolder(*ports.Search, queue, tree);
    while (!queue.Empty()) {
        FindDocuments(context, queue, queue.Front(), walk);
        queue.PopFront();
    }
    walk.Finish();
}

// The trees, the platform home and the logs, made once and removed at exit.
class Workbench {
  public:
    Workbench() {
        std::string pattern = (fs::temp_directory_path() / "pennaroc-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        root_ = pattern;
        ::setenv("PENNAROC_PLATFORM_HOME", (root_ + "/home").c_str(), 1);
        fs::create_directories(root_ + "/logs");
        server_ = std::make_shared<cad::StandInServer>(root_ + "/home");
    }
    ~Workbench() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    // The tree of that many documents, made and walked once (warm cache, the store made).
    const std::string &Tree(std::int64_t documents) {
        auto found = trees_.find(documents);
        if (found != trees_.end())
            return found->second;
        const std::string tree = root_ + "/tree" + std::to_string(documents);
        MakeTree(tree, documents);
        for (const auto &entry : fs::recursive_directory_iterator(tree))
            if (entry.is_regular_file())
                std::ifstream(entry.path()).rdbuf();
        WalkRun run = NewRun(std::make_shared<NoPump>());
        Ports &ports = run.ports;
        Session &session = run.session;
        Walk(ports, session, tree);
        return trees_[documents] = tree;
    }

    WalkRun NewRun(std::shared_ptr<platform::MessagePump> pump) {
        WalkRun run{QuietPorts(root_ + "/home"), {}};
        run.ports.Pump = std::move(pump);
        run.session.Server = server_;
        run.session.Files = std::make_shared<clsFiles>();
        run.session.LogFolder = root_ + "/logs";
        return run;
    }

  private:
    std::string root_;
    std::shared_ptr<cad::Server> server_;
    std::map<std::int64_t, std::string> trees_;
};

Workbench &Bench() {
    static Workbench bench;
    return bench;
}

void ReportDocuments(benchmark::State &state, std::int64_t documents) {
    state.SetItemsProcessed(state.iterations() * documents);
    state.counters["us_per_document"] =
        benchmark::Counter(static_cast<double>(state.iterations() * documents) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The least a search must do: list the tree breadth-first and open and read every document
// file, nothing else.
std::int64_t ReadAll(platform::FileSearch &search, const std::string &tree) {
    std::int64_t bytes = 0;
    std::deque<std::string> folders = {tree};
    char buffer[4096];
    for (; !folders.empty(); folders.pop_front()) {
        const std::string folder = folders.front() + "/";
        auto listing = search.FindFirst(folder);
        platform::FoundEntry entry;
        while (listing && listing->Next(entry)) {
            if (entry.IsDirectory) {
                if (entry.Name.front() != '.')
                    folders.push_back(folder + entry.Name);
            } else if (IsDocumentName(entry.Name)) {
                const int fd = ::open((folder + entry.Name).c_str(), O_RDONLY | O_CLOEXEC);
                for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                    bytes += got;
                if (fd >= 0)
                    ::close(fd);
            }
        }
    }
    return bytes;
}

// The walk with status reading (no-op pump) beside the read-all limit, both in every
// iteration; the ratio taken within each iteration.
void BM_WalkAgainstReadAll(benchmark::State &state) {
    const std::string &tree = Bench().Tree(state.range(0));
    std::vector<double> walks, limits, ratios;
    for (auto _ : state) {
        WalkRun run = Bench().NewRun(std::make_shared<NoPump>());
        Ports &ports = run.ports;
        Session &session = run.session;
        std::int64_t bytes = 0;
        limits.push_back(TimedMs([&] { bytes = ReadAll(*ports.Search, tree); }));
        walks.push_back(TimedMs([&] { Walk(ports, session, tree); }));
        ratios.push_back(walks.back() / limits.back());
        state.SetIterationTime(walks.back() / 1000);
        benchmark::DoNotOptimize(bytes);
        if (session.Files->Count() != state.range(0))
            state.SkipWithError("not every document was recorded");
    }
    state.counters["walk_ms"] = Median(walks);
    state.counters["read_all_ms"] = Median(limits);
    ReportTakes(state, "walk_over_read_all", ratios);
    state.counters["walk_us_per_doc"] = Median(walks) * 1000 / static_cast<double>(state.range(0));
}

// The larger tree's walk over the smaller one's, both in every iteration (5 is linear).
void BM_WalkScaling(benchmark::State &state) {
    const std::string &small = Bench().Tree(Small());
    const std::string &large = Bench().Tree(Large());
    std::vector<double> smalls, larges, ratios;
    for (auto _ : state) {
        WalkRun a = Bench().NewRun(std::make_shared<NoPump>());
        smalls.push_back(TimedMs([&] { Walk(a.ports, a.session, small); }));
        WalkRun b = Bench().NewRun(std::make_shared<NoPump>());
        larges.push_back(TimedMs([&] { Walk(b.ports, b.session, large); }));
        ratios.push_back(larges.back() / smalls.back());
    }
    state.counters["small_ms"] = Median(smalls);
    state.counters["large_ms"] = Median(larges);
    ReportTakes(state, "large_over_small", ratios);
}

// The search as the window runs it: the main window shown, its status bar and list following
// the form, the walk pumping Qt's events; beside it the same search with a pump that does
// nothing (the window then shows nothing until the end).
void BM_WindowSearch(benchmark::State &state) {
    const std::string &tree = Bench().Tree(state.range(0));
    WalkRun run = Bench().NewRun(std::make_shared<NoPump>());
    Ports &ports = run.ports;
    Session &session = run.session;
    frmMain form(ports, session);
    MainWindow window(form);
    window.Restore(RememberedWindow{});
    window.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents();
    const CollectionControls controls{form.ListViewFiles, form.StatusBar1, form.ListBoxDirs};
    const auto qtPump = std::make_shared<QtPump>();
    const auto noPump = std::make_shared<NoPump>();
    std::vector<double> shown, unshown, ratios;
    for (auto _ : state) {
        ports.Pump = noPump;
        unshown.push_back(
            TimedMs([&] { CollectDocuments(ports, session, controls, false, tree); }));
        QCoreApplication::processEvents(); // the list it built is drawn outside the timing
        ports.Pump = qtPump;
        shown.push_back(TimedMs([&] { CollectDocuments(ports, session, controls, false, tree); }));
        QCoreApplication::processEvents();
        ratios.push_back(shown.back() / unshown.back());
        state.SetIterationTime(shown.back() / 1000);
        if (form.ListViewFiles.Count() != state.range(0))
            state.SkipWithError("not every document was listed");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["window_ms"] = Median(shown);
    state.counters["no_pump_ms"] = Median(unshown);
    ReportTakes(state, "window_over_no_pump", ratios);
    state.counters["pump_runs"] = qtPump->Runs / runs;
    state.counters["pump_ms"] = Milliseconds(qtPump->Spent) / runs;
}

// The same tree listed the same way with the open step left out.
void BM_BareListing(benchmark::State &state) {
    const std::string &tree = Bench().Tree(state.range(0));
    WalkRun run = Bench().NewRun(std::make_shared<NoPump>());
    for (auto _ : state) {
        std::int64_t documents = 0;
        FolderQueue queue;
        QueueFolder(*run.ports.Search, queue, tree);
        for (; !queue.Empty(); queue.PopFront()) {
            const std::string folder = queue.Front() + "/";
            auto listing = run.ports.Search->FindFirst(folder);
            platform::FoundEntry entry;
            while (listing->Next(entry)) {
                if (entry.IsDirectory && entry.Name.front() != '.')
                    QueueFolder(*run.ports.Search, queue, folder + entry.Name);
                else if (!entry.IsDirectory && IsDocumentName(folder + entry.Name))
                    ++documents;
                run.ports.Pump->DoEvents();
            }
        }
        benchmark::DoNotOptimize(documents);
    }
    ReportDocuments(state, state.range(0));
}

void BM_WalkPeakHeap(benchmark::State &state) {
    const std::string &tree = Bench().Tree(state.range(0));
    for (auto _ : state) {
        auto pump = std::make_shared<SamplingPump>();
        const std::size_t before = HeapInUse();
        WalkRun run = Bench().NewRun(pump);
        Ports &ports = run.ports;
        Session &session = run.session;
        Walk(ports, session, tree);
        pump->Peak = std::max(pump->Peak, HeapInUse());
        state.counters["peak_bytes_per_record"] =
            static_cast<double>(pump->Peak - before) / static_cast<double>(session.Files->Count());
    }
}

std::vector<std::string> DocumentPaths(const std::string &tree) {
    std::vector<std::string> paths;
    for (const auto &entry : fs::recursive_directory_iterator(tree))
        if (entry.is_regular_file() && IsDocumentName(entry.path().string()))
            paths.push_back(entry.path().string());
    return paths;
}

void BM_OpenDocument(benchmark::State &state) {
    const std::vector<std::string> paths = DocumentPaths(Bench().Tree(state.range(0)));
    WalkRun run = Bench().NewRun(std::make_shared<NoPump>());
    for (auto _ : state)
        for (const std::string &path : paths)
            benchmark::DoNotOptimize(run.session.Server->OpenDocument(path));
    ReportDocuments(state, static_cast<std::int64_t>(paths.size()));
}

// ReadDocumentStatus of documents already open (all reads, the store look-up, Files.Add), or
// the store look-up alone.
void StatusOfOpenDocuments(benchmark::State &state, bool storeOnly) {
    const std::vector<std::string> paths = DocumentPaths(Bench().Tree(state.range(0)));
    WalkRun run = Bench().NewRun(std::make_shared<NoPump>());
    Ports &ports = run.ports;
    Session &session = run.session;
    std::vector<std::shared_ptr<cad::ServerDocument>> documents;
    for (const std::string &path : paths)
        documents.push_back(session.Server->OpenDocument(path));
    for (auto _ : state) {
        session.Files = std::make_shared<clsFiles>();
        for (const auto &document : documents) {
            if (storeOnly)
                benchmark::DoNotOptimize(document->IsReserved());
            else
                ReadDocumentStatus(*ports.FileSystem, *session.Files, *document);
        }
    }
    ReportDocuments(state, static_cast<std::int64_t>(paths.size()));
}

void BM_StatusReads(benchmark::State &state) {
    StatusOfOpenDocuments(state, false);
}
void BM_StoreLookUp(benchmark::State &state) {
    StatusOfOpenDocuments(state, true);
}

void Sizes(benchmark::internal::Benchmark *bench) {
    bench->Arg(Small())->Arg(Large())->Unit(benchmark::kMillisecond)->Iterations(Tiny() ? 1 : 2);
}

BENCHMARK(BM_BareListing)->Apply(Sizes);
BENCHMARK(BM_WalkAgainstReadAll)->Apply(Sizes)->UseManualTime()->Iterations(Tiny() ? 1 : 5);
BENCHMARK(BM_WalkScaling)->Unit(benchmark::kMillisecond)->Iterations(Tiny() ? 1 : 5);
BENCHMARK(BM_WalkPeakHeap)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_OpenDocument)->Arg(Small())->Unit(benchmark::kMillisecond)->Iterations(Tiny() ? 1 : 3);
BENCHMARK(BM_StatusReads)->Arg(Small())->Unit(benchmark::kMillisecond)->Iterations(Tiny() ? 1 : 3);
BENCHMARK(BM_StoreLookUp)->Arg(Small())->Unit(benchmark::kMillisecond)->Iterations(Tiny() ? 1 : 3);

} // namespace

int main(int argc, char **argv) {
    const char *display = std::getenv("DISPLAY");
    if (!std::getenv("QT_QPA_PLATFORM") && !(display && *display))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    if (HasWindowDisplay()) {
        benchmark::RegisterBenchmark("BM_WindowSearch", BM_WindowSearch)
            ->Arg(Small())
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Tiny() ? 1 : 5);
    } else {
        std::cerr << "bench_walk: the search in the shown window needs a real X display "
                     "(DISPLAY set, QT_QPA_PLATFORM unset or xcb); it is skipped.\n";
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
