// SPDX-License-Identifier: MIT
#pragma once
// Reads a written workbook back with Debian's openpyxl (/usr/bin/python3, from under Wine
// too), which opens only a file whose name says what it is, so tests see what a spreadsheet
// program sees.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct XlsxCell {
    char Type = 0; // 'n' number, 's' string, 'f' formula, 'b' boolean
    std::string Value;
};

struct XlsxSheet {
    std::string Name;
    std::string Filter; // the AutoFilter's range, "" when none
    int MaxRow = 0;
    int MaxColumn = 0;
    std::map<std::pair<int, int>, XlsxCell> Cells; // (row, column) from 1; empty cells absent
    std::map<std::string, double> Widths;          // column letter -> width set

    // The cell's text, "" when empty.
    std::string Text(int row, int column) const;
};

struct XlsxBook {
    std::vector<XlsxSheet> Sheets; // in tab order
    std::string Active;

    // The sheet of that name; fails the running test when there is none.
    const XlsxSheet &Sheet(const std::string &name) const;
};

XlsxBook ReadXlsx(const std::string &path);
