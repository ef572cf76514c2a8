// SPDX-License-Identifier: MIT
#pragma once
// The spreadsheet application, reached by automation: the objects a report drives (the
// application, its workbooks, a workbook's sheets, a worksheet, a range), each operation a
// call that may fail with a Failure. Handles are shared, as automation objects are counted:
// a caller releases one by letting it go.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// What the application raises for an operation it refuses ("Application-defined or
// object-defined error").
constexpr std::int32_t ErrSpreadsheetOperation = 1004;

// English (United States), for the operations that take a locale.
constexpr int LocaleEnglishUnitedStates = 1033;

class SpreadsheetRange {
  public:
    virtual ~SpreadsheetRange() = default;
    virtual void Select() = 0;
    // Filter buttons on the header row of the table around the range.
    virtual void AutoFilter() = 0;
    virtual std::shared_ptr<SpreadsheetRange> EntireColumn() = 0;
    // Each column of the range as wide as its contents.
    virtual void AutoFit() = 0;
};

class SpreadsheetWorksheet {
  public:
    virtual ~SpreadsheetWorksheet() = default;
    virtual void Activate() = 0;
    virtual std::string Name() = 0;
    virtual void SetName(const std::string &name) = 0;
    // Cells(row, column) = value; rows and columns from 1. The application interprets the
    // text as it interprets typed-in text, but never as a formula.
    virtual void SetCell(int row, int column, const std::string &value) = 0;
    // Columns("A:A"), Columns("B:D").
    virtual std::shared_ptr<SpreadsheetRange> Columns(const std::string &columns) = 0;
};

class SpreadsheetSheets {
  public:
    virtual ~SpreadsheetSheets() = default;
    // A new worksheet, before the active one, which it becomes.
    virtual std::shared_ptr<SpreadsheetWorksheet> Add() = 0;
};

class SpreadsheetWorkbook {
  public:
    virtual ~SpreadsheetWorkbook() = default;
    virtual std::shared_ptr<SpreadsheetSheets> Sheets() = 0;
    // Closes the workbook; with saveChanges it is first written to fileName. A workbook is
    // closed afterwards even when writing failed.
    virtual void Close(bool saveChanges, const std::string &fileName) = 0;
};

class SpreadsheetWorkbooks {
  public:
    virtual ~SpreadsheetWorkbooks() = default;
    // A new empty workbook, which becomes the active one.
    virtual std::shared_ptr<SpreadsheetWorkbook> Add(int locale) = 0;
};

class SpreadsheetApplication {
  public:
    virtual ~SpreadsheetApplication() = default;
    virtual void SetVisible(bool visible, int locale) = 0;
    virtual std::shared_ptr<SpreadsheetWorkbooks> Workbooks() = 0;
    // A cell or block ("A1") of the active sheet.
    virtual std::shared_ptr<SpreadsheetRange> Range(const std::string &reference) = 0;
    // Ends the application; open workbooks are closed without saving.
    virtual void Quit() = 0;
};

// Reaching the application: the running one, or a new one.
class SpreadsheetAutomation {
  public:
    virtual ~SpreadsheetAutomation() = default;
    // The running application; fails when none runs.
    virtual std::shared_ptr<SpreadsheetApplication> Attach() = 0;
    // A new application; fails when it cannot be started.
    virtual std::shared_ptr<SpreadsheetApplication> Create() = 0;
};

} // namespace platform
