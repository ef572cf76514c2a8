// SPDX-License-Identifier: MIT
// The two reports of a large list, and beside them a plain libxlsxwriter program writing the
// same cells (the library's own limit). Each writer's peak memory above the list it reads is
// measured once, in a forked child, so the other benchmarks' peaks do not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <xlsxwriter.h>

#include "controls/FormModel.h"
#include "controls/ListView.h"
#include "controls/SaveDialogSettings.h"
#include "platform/Error.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/xlsx/XlsxSpreadsheet.h"
#include "reports/FileFormats.h"

namespace {

using controls::ListItem;
using controls::ListView;

// Times three writers over one shared list: the text report, the spreadsheet report and a direct
// use of the library. Each benchmark hands its writer to Measure, which takes the peak memory in a
// forked child the first time it sees the file name, then times the writer in this process and
// adds the counters. The list has to exist before the fork, or its own memory would count as the
// writer's. A tiny run, asked for with exactly "1", has 100 rows.
int Rows() {
    const char *tiny = std::getenv("PENNAROC_BENCH_TINY");
    return tiny && std::string(tiny) == "1" ? 100 : 100000;
}

// A list as the walk fills it: one document in eight reserved, versions as numbers.
ListView &List() {
    // Built on the first call and shared by every benchmark after it, so all the writers read the
    // same rows.
    static ListView list = [] {
        ListView made;
        std::vector<ListItem> rows;
        rows.reserve(static_cast<std::size_t>(Rows()));
        for (int i = 0; i < Rows(); ++i) {
            ListItem row;
            // Row 8 is held: its user is "user3" (8 % 5) and its version "9" (1 + 8 % 40). Row 9
            // reads "available" in the first three columns.
            const bool held = i % 8 == 0;
            const std::string n = std::to_string(i);
            row.Text = held ? "user" + std::to_string(i % 5) : "available";
            row.SubItem(1) = held ? "5/3/2024 2:15:00 PM" : "available";
            row.SubItem(2) = held ? std::to_string(1 + i % 40) : "available";
            row.SubItem(3) = i % 3 ? "False" : "True";
            row.SubItem(4) = "Good";
            row.SubItem(5) = "R2008";
            row.SubItem(6) = "R2008";
            row.SubItem(7) = "Part " + n;
            row.SubItem(8) = "part" + n + ".kpt";
            row.SubItem(9) = "/work/tree/f" + std::to_string(i / 10) + "/sub";
            row.Key = row.SubItem(8);
            rows.push_back(std::move(row));
        }
        made.AddRows(std::move(rows));
        return made;
    }();
    return list;
}

struct Folder {
    std::string Path;
    Folder() {
        Path = (std::filesystem::temp_directory_path() / "pennaroc-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so Path holds the real folder name afterwards.
        if (!::mkdtemp(Path.data()))
            std::abort();
    }
    ~Folder() { std::filesystem::remove_all(Path); }
};

// The second field of statm is the resident size in pages; with 4096-byte pages, 1000 of them give
// 4000 KiB. The result is 0 if the file cannot be read.
long RssKiB() {
    long pages = 0, resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The peak resident memory that write adds to the process, in KiB, run once in a child.
long PeakAboveKiB(const std::function<void()> &write) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    // The child inherits the finished list, and whatever the writer allocates there goes away with
    // it.
    const pid_t child = ::fork();
    if (child == 0) {
        const long before = RssKiB();
        write();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is a high-water mark, so memory the writer has already freed still counts. On
        // Linux it is in KiB, the unit of before.
        const long above = usage.ru_maxrss - before;
        // _exit skips the exit handlers and stream buffers inherited from the parent, so nothing
        // buffered there is printed twice.
        if (::write(pipeEnds[1], &above, sizeof above) != sizeof above)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    long above = -1;
    // The parent has closed its write end, so a child that dies early gives end of file instead of
    // a read that blocks; the result is then -1.
    if (child < 0 || ::read(pipeEnds[0], &above, sizeof above) != sizeof above)
        above = -1;
    ::close(pipeEnds[0]);
    // The check matters: waitpid with -1 would wait for any child.
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return above;
}

// Runs the report writer under the benchmark and notes its memory once.
void Measure(benchmark::State &state, const std::function<void(const std::string &)> &write,
             const char *name) {
    List(); // built before any measuring
    Folder folder;
    const std::string path = folder.Path + "/" + name;
    // The library may call a benchmark function several times while it settles the iteration
    // count; the map keeps the fork to one per name. Each benchmark therefore needs its own file
    // name.
    static std::map<std::string, long> peaks;
    if (!peaks.count(name))
        peaks[name] = PeakAboveKiB([&] { write(path); });
    for (auto _ : state)
        write(path);
    state.counters["rows"] = Rows();
    state.counters["peak_above_list_MiB"] = static_cast<double>(peaks[name]) / 1024;
    // Read while folder still exists, since its destructor deletes the file.
    state.counters["file_MiB"] =
        static_cast<double>(std::filesystem::file_size(path)) / (1024 * 1024);
}

// Members are initialized in declaration order, so form and dialog must stay above report, and
// files above spreadsheet.
struct Window {
    controls::FormModel form;
    controls::SaveDialogSettings dialog;
    ReportForm report{form, dialog, List()};
    std::shared_ptr<platform::LocalFileSystem> files =
        std::make_shared<platform::LocalFileSystem>();
    platform::XlsxSpreadsheetAutomation spreadsheet{files};
    platform::ErrorRecord err;
};

void BM_TextReport(benchmark::State &state) {
    Window window;
    Measure(
        state,
        [&](const std::string &path) { WriteTextReport(*window.files, window.report, path); },
        "report.txt");
}
BENCHMARK(BM_TextReport)->Unit(benchmark::kMillisecond);

void BM_SpreadsheetReport(benchmark::State &state) {
    Window window;
    Measure(
        state,
        [&](const std::string &path) {
            // One spreadsheet object and one error record serve all iterations, so making them is
            // not timed.
            WriteSpreadsheetReport(window.spreadsheet, window.err, window.report, path);
        },
        "report.xlsx");
}
BENCHMARK(BM_SpreadsheetReport)->Unit(benchmark::kMillisecond);

// The same cells straight into the library: headers, strings, the version column as numbers
// where it holds one, the filter and the fitted widths.
void WritePlain(const std::string &path) {
    static const std::array<const char *, ReportColumnCount> headers = {"Checked Out By",
                                                                        "Checked Out Time",
                                                                        "Checked Out Version",
                                                                        "Dirty",
                                                                        "Health",
                                                                        "Version first created",
                                                                        "Version last saved",
                                                                        "Browser Name",
                                                                        "File Name",
                                                                        "File Path"};
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory, so cells must be written in
    // row order, as the loop below does.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Pennaroc Summary");
    workbook_add_worksheet(book, "Sheet1");
    std::array<std::size_t, ReportColumnCount> longest{};
    for (lxw_col_t c = 0; c < ReportColumnCount; ++c) {
        worksheet_write_string(sheet, 0, c, headers[c], nullptr);
        // Starting from the heading keeps it readable over short values: "Health" has 6 characters
        // and "Good" 4, so that column gets width 7.
        longest[c] = std::strlen(headers[c]);
    }
    const ListView &list = List();
    // List items count from 1 and sheet row 0 holds the headings, so item i lands on sheet row i.
    for (int i = 1; i <= list.Count(); ++i) {
        const ListItem &row = list.ListItems(i);
        for (lxw_col_t c = 0; c < ReportColumnCount; ++c) {
            const std::string &text = row.ColumnText(c);
            // std::stod throws on text that is no number, so "available" has to be kept away from
            // it.
            if (c == 2 && text != "available")
                worksheet_write_number(sheet, static_cast<lxw_row_t>(i), c, std::stod(text),
                                       nullptr);
            else
                worksheet_write_string(sheet, static_cast<lxw_row_t>(i), c, text.c_str(), nullptr);
            longest[c] = std::max(longest[c], text.size());
        }
    }
    // Both corners are inclusive and count from 0, hence the last column is ReportColumnCount - 1.
    worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(list.Count()), ReportColumnCount - 1);
    for (lxw_col_t c = 0; c < ReportColumnCount; ++c)
        worksheet_set_column(sheet, c, c, static_cast<double>(longest[c]) + 1, nullptr);
    // The file is put together only at the close, so a failure shows here; aborting keeps a failed
    // write from being reported as a time.
    if (workbook_close(book) != LXW_NO_ERROR)
        std::abort();
}

void BM_PlainLibxlsxwriter(benchmark::State &state) {
    Measure(state, WritePlain, "plain.xlsx");
}
BENCHMARK(BM_PlainLibxlsxwriter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
