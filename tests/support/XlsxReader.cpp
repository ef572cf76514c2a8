// SPDX-License-Identifier: MIT
#include "support/XlsxReader.h"

#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/PythonScript.h"

namespace {

// One record per line, fields separated by tabs; tab, newline, CR and backslash escaped.
constexpr const char *Script = R"PY(
import sys, openpyxl
def esc(v):
    return str(v).replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')
book = openpyxl.load_workbook(sys.argv[1])
print('active\t' + esc(book.active.title))
for ws in book.worksheets:
    print('sheet\t' + esc(ws.title) + '\t' + esc(ws.auto_filter.ref or '') + '\t' +
          str(ws.max_row) + '\t' + str(ws.max_column))
    for letter, dim in ws.column_dimensions.items():
        if dim.customWidth:
            print('width\t' + letter + '\t' + repr(dim.width))
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print('cell\t%d\t%d\t%s\t%s' % (c.row, c.column, c.data_type, esc(c.value)))
)PY";

// Undoes the script's escaping while splitting at real tabs. It starts with one empty field, so
// even an empty line gives a first field that ReadXlsx can look at.
std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\t') {
            fields.emplace_back();
        } else if (line[i] == '\\' && i + 1 < line.size()) {
            // The character after a backslash is consumed in the same step, so an escaped
            // backslash followed by the letter t stays a backslash and a t instead of turning into
            // a tab.
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            fields.back() += line[i];
        }
    }
    return fields;
}

} // namespace

std::string XlsxSheet::Text(int row, int column) const {
    const auto cell = Cells.find({row, column});
    return cell == Cells.end() ? std::string() : cell->second.Value;
}

const XlsxSheet &XlsxBook::Sheet(const std::string &name) const {
    for (const XlsxSheet &sheet : Sheets)
        if (sheet.Name == name)
            return sheet;
    // This marks the test as failed but does not stop it, so a reference must still be returned;
    // the static empty sheet outlives the call.
    ADD_FAILURE() << "no sheet " << name;
    static const XlsxSheet none;
    return none;
}

// Relies on the order of the script's lines: each width or cell belongs to the last sheet line
// before it, and one that comes before any sheet is refused.
XlsxBook ReadXlsx(const std::string &path) {
    const std::string output = RunPython(Script, path);

    XlsxBook book;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> f = Fields(line);
        // The field count is checked with the record's name, so no index below can run past the
        // end.
        if (f[0] == "active" && f.size() == 2) {
            book.Active = f[1];
        } else if (f[0] == "sheet" && f.size() == 5) {
            XlsxSheet sheet;
            sheet.Name = f[1];
            sheet.Filter = f[2];
            sheet.MaxRow = std::stoi(f[3]);
            sheet.MaxColumn = std::stoi(f[4]);
            book.Sheets.push_back(sheet);
        } else if (f[0] == "width" && f.size() == 3 && !book.Sheets.empty()) {
            book.Sheets.back().Widths[f[1]] = std::stod(f[2]);
        } else if (f[0] == "cell" && f.size() == 5 && !book.Sheets.empty()) {
            // The line "cell, 2, 3, s, Total" puts a string cell with the text Total at row 2,
            // column 3.
            book.Sheets.back().Cells[{std::stoi(f[1]), std::stoi(f[2])}] = {f[3][0], f[4]};
        } else {
            // RunPython returns the script's error output as well, so a warning printed by Python
            // also ends up here.
            throw std::runtime_error("unexpected line from openpyxl: " + line);
        }
    }
    return book;
}
