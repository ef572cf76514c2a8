// The folder walk on generated trees (documents in the stand-in's format and as many other
// files, folders of about ten entries), warm cache, against the real stand-ins:
//  - documents recorded per second by the walk with status reading, beside the bare listing
//    of the same tree (the walk with the open step left out);
//  - both tree sizes side by side for the scaling, and the heap at the peak per record;
//  - the walk with Qt's event processing as the pump beside a pump that does nothing;
//  - per document: open, all status reads, and the reservation store look-up alone.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/StandInServer.h"
#include "documents/DocumentStatus.h"
#include "documents/FileProcessing.h"
#include "documents/FolderQueue.h"
#include "documents/clsFiles.h"
#include "platform/DirFileSearch.h"
#include "platform/LocalFileSystem.h"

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

class NoPump : public platform::MessagePump {
  public:
    void DoEvents() override {}
};

class QtPump : public platform::MessagePump {
  public:
    void DoEvents() override { QCoreApplication::processEvents(); }
};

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

    // The tree of that many documents, made and read once (warm cache).
    const std::string &Tree(std::int64_t documents) {
        auto found = trees_.find(documents);
        if (found != trees_.end())
            return found->second;
        const std::string tree = root_ + "/tree" + std::to_string(documents);
        MakeTree(tree, documents);
        for (const auto &entry : fs::recursive_directory_iterator(tree))
            if (entry.is_regular_file())
                std::ifstream(entry.path()).rdbuf();
        return trees_[documents] = tree;
    }

    App NewApp(std::shared_ptr<platform::MessagePump> pump) {
        App app;
        app.FileSystem = std::make_shared<platform::LocalFileSystem>();
        app.Search = std::make_shared<platform::DirFileSearch>();
        app.Server = server_;
        app.Files = std::make_shared<clsFiles>();
        app.Pump = std::move(pump);
        app.LogFolder = root_ + "/logs";
        return app;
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

void Walk(App &app, const std::string &tree) {
    DocumentWalk walk;
    FolderQueue queue;
    QueueFolder(app, queue, tree);
    while (!queue.Empty()) {
        FindDocuments(app, queue, queue.Front(), walk);
        queue.PopFront();
    }
    walk.Finish(app);
}

void ReportDocuments(benchmark::State &state, std::int64_t documents) {
    state.SetItemsProcessed(state.iterations() * documents);
    state.counters["us_per_document"] =
        benchmark::Counter(static_cast<double>(state.iterations() * documents) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WalkWithStatus(benchmark::State &state) {
    const std::string &tree = Bench().Tree(state.range(0));
    std::shared_ptr<platform::MessagePump> pump;
    if (state.range(1))
        pump = std::make_shared<QtPump>();
    else
        pump = std::make_shared<NoPump>();
    for (auto _ : state) {
        App app = Bench().NewApp(pump);
        Walk(app, tree);
        if (app.Files->Count() != state.range(0))
            state.SkipWithError("not every document was recorded");
    }
    ReportDocuments(state, state.range(0));
}

// The same tree listed the same way with the open step left out.
void BM_BareListing(benchmark::State &state) {
    const std::string &tree = Bench().Tree(state.range(0));
    App app = Bench().NewApp(std::make_shared<NoPump>());
    for (auto _ : state) {
        std::int64_t documents = 0;
        FolderQueue queue;
        QueueFolder(app, queue, tree);
        for (; !queue.Empty(); queue.PopFront()) {
            const std::string folder = queue.Front() + "/";
            auto listing = app.Search->FindFirst(folder);
            platform::FoundEntry entry;
            while (listing->Next(entry)) {
                if (entry.IsDirectory && entry.Name.front() != '.')
                    QueueFolder(app, queue, folder + entry.Name);
                else if (!entry.IsDirectory && IsDocumentName(folder + entry.Name))
                    ++documents;
                app.Pump->DoEvents();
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
        App app = Bench().NewApp(pump);
        Walk(app, tree);
        pump->Peak = std::max(pump->Peak, HeapInUse());
        state.counters["peak_bytes_per_record"] =
            static_cast<double>(pump->Peak - before) / static_cast<double>(app.Files->Count());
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
    App app = Bench().NewApp(std::make_shared<NoPump>());
    for (auto _ : state)
        for (const std::string &path : paths)
            benchmark::DoNotOptimize(app.Server->OpenDocument(path));
    ReportDocuments(state, static_cast<std::int64_t>(paths.size()));
}

// ReadDocumentStatus of documents already open (all reads, the store look-up, Files.Add), or
// the store look-up alone.
void StatusOfOpenDocuments(benchmark::State &state, bool storeOnly) {
    const std::vector<std::string> paths = DocumentPaths(Bench().Tree(state.range(0)));
    App app = Bench().NewApp(std::make_shared<NoPump>());
    std::vector<std::shared_ptr<cad::ServerDocument>> documents;
    for (const std::string &path : paths)
        documents.push_back(app.Server->OpenDocument(path));
    for (auto _ : state) {
        app.Files = std::make_shared<clsFiles>();
        for (const auto &document : documents) {
            if (storeOnly)
                benchmark::DoNotOptimize(document->IsReserved());
            else
                ReadDocumentStatus(app, *document);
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

void SizesAndPumps(benchmark::internal::Benchmark *bench) {
    bench->ArgNames({"documents", "qt_pump"})
        ->Args({Small(), 0})
        ->Args({Small(), 1})
        ->Args({Large(), 0})
        ->Args({Large(), 1})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(Tiny() ? 1 : 2);
}

BENCHMARK(BM_BareListing)->Apply(Sizes);
BENCHMARK(BM_WalkWithStatus)->Apply(SizesAndPumps);
BENCHMARK(BM_WalkPeakHeap)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_OpenDocument)->Arg(Small())->Unit(benchmark::kMillisecond)->Iterations(Tiny() ? 1 : 3);
BENCHMARK(BM_StatusReads)->Arg(Small())->Unit(benchmark::kMillisecond)->Iterations(Tiny() ? 1 : 3);
BENCHMARK(BM_StoreLookUp)->Arg(Small())->Unit(benchmark::kMillisecond)->Iterations(Tiny() ? 1 : 3);

} // namespace

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
