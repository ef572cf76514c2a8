// SPDX-License-Identifier: MIT
// The filter bar in the window: one key press with 100,000 rows, from the form's entry to the
// list painted again, as a user waits for it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "gui/MainWindow.h"
#include "platform/RegistryHive.h"
#include "shell/Ports.h"
#include "shell/Session.h"

#include "QuietPorts.h"

namespace {

bool Tiny() {
    return std::getenv("PENNAROC_BENCH_TINY") != nullptr;
}

// The filter bar keeps its place in the registry; where it is kept is no part of the measure.
class NoRegistry : public platform::RegistryHive {
  public:
    bool KeyExists(const std::string &) override { return false; }
    std::optional<platform::RegValue> QueryValue(const std::string &,
                                                 const std::string &) override {
        return std::nullopt;
    }
    void CreateKey(const std::string &) override {}
    void SetValue(const std::string &, const std::string &, const platform::RegValue &) override {}
};

// A window without a server: the list's commands need none.
struct Window {
    // Nothing of the platform home is used: the one port the commands touch is replaced.
    Ports ports = QuietPorts("");
    Session session;
    frmMain form{ports, session};
    MainWindow window{form};

    explicit Window(int rows) {
        ports.Registry = std::make_shared<NoRegistry>();
        session.Files = std::make_shared<clsFiles>();
        for (int i = 0; i < rows; ++i) {
            auto record = std::make_shared<clsFile>();
            record->SetCheckedOutBy(i % 7 == 0 ? "anna" : AvailableText);
            if (i % 7 == 0)
                record->SetCheckedOutSince(cad::DateTime{2026, 1 + i % 12, 1 + i % 28, 9, 0, 0});
            record->SetBrowserName("Doc" + std::to_string(i));
            record->SetFileName("d" + std::to_string(i) + ".kpt");
            record->SetFilePath("/w/f" + std::to_string(i / 10));
            session.Files->Add(record);
        }
        ListRecords(*session.Files, form.ListViewFiles);
        window.Restore({});
        window.show();
        form.mnuFilter_Click();
        QApplication::processEvents();
    }

    // Until the list has painted what the filter left.
    void Paint() {
        window.findChild<QTableView *>("ListViewFiles")->viewport()->repaint();
        QApplication::processEvents();
    }
};

void BM_FilterKeyPressInTheWindow(benchmark::State &state) {
    Window window(static_cast<int>(state.range(0)));
    // A current row and all rows selected: the persistent indexes Qt must move.
    window.form.mnuSelectAll_Click();
    const std::string typed = "f12 d12";
    std::size_t length = 0;
    for (auto _ : state) {
        length = length % typed.size() + 1;
        window.form.FilterBar_Change({typed.substr(0, length), ReservationChoice::All, 0});
        window.Paint();
        benchmark::DoNotOptimize(window.form.ListViewFiles.ShownCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SortInTheWindow(benchmark::State &state) {
    Window window(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        window.form.ListViewFiles_ColumnClick(2); // by time, both ways in turn
        window.Paint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark *b) {
    b->Arg(Tiny() ? 100 : 100000);
}

} // namespace

BENCHMARK(BM_FilterKeyPressInTheWindow)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortInTheWindow)->Apply(Sizes)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
