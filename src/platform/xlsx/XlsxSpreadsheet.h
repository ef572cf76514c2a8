// SPDX-License-Identifier: MIT
#pragma once
// The stand-in spreadsheet application: answers the automation operations of a report and
// writes real .xlsx workbooks with libxlsxwriter on Close. There is never a running one to
// attach to; creating one always succeeds.
//
// Cells stream in constant-memory mode: each row goes to the library's temporary storage when
// the next row starts, so a cell of an earlier row is refused (1004) rather than lost. Sheets
// can be added and renamed until the workbook's first cell, filter or column width. A text
// that is a plain decimal integer (no sign but "-", no leading zero, up to 15 digits, so it
// reads back unchanged) becomes a number; every other text a string, never a formula.
// Texts are written as XML can carry them (see XmlCharacters). AutoFit measures the longest
// text of a column in characters (the library cannot measure glyphs). A workbook is written
// into a private folder beside its target, where nobody else can put a link for the library
// to follow, checked to be a whole package, and put in place by the file system, so a failed
// save leaves the target as it was.
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Spreadsheet.h"

namespace platform {

// The application's state, shared with its workbooks.
struct XlsxSession;

class XlsxApplication : public SpreadsheetApplication {
  public:
    explicit XlsxApplication(std::shared_ptr<FileSystem> fileSystem);
    ~XlsxApplication() override;

    void SetVisible(bool visible, int locale) override;
    std::shared_ptr<SpreadsheetWorkbooks> Workbooks() override;
    std::shared_ptr<SpreadsheetRange> Range(const std::string &reference) override;
    void Quit() override;

    bool Visible() const;
    bool Running() const;
    int OpenWorkbooks() const;

  private:
    std::shared_ptr<XlsxSession> session_;
};

class XlsxSpreadsheetAutomation : public SpreadsheetAutomation {
  public:
    explicit XlsxSpreadsheetAutomation(std::shared_ptr<FileSystem> fileSystem);
    // Fails with 429: no application runs.
    std::shared_ptr<SpreadsheetApplication> Attach() override;
    std::shared_ptr<SpreadsheetApplication> Create() override;

  private:
    std::shared_ptr<FileSystem> fileSystem_;
};

} // namespace platform
