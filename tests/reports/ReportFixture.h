// SPDX-License-Identifier: MIT
#pragma once
// A main window's report parts over a temporary folder, with every port composed: scripted
// dialogs, a recorded pointer and a spreadsheet automation whose applications record what the
// writer asks.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/xlsx/XlsxSpreadsheet.h"
#include "reports/FileFormats.h"
#include "shell/Ports.h"
#include "shell/Session.h"
#include "support/PlatformFileSystem.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedPorts.h"
#include "support/TempFolder.h"
#include "support/TestPorts.h"

// The stand-in application, with a record of the calls on it, its workbooks and its ranges in
// their order.
class RecordingApplication : public platform::SpreadsheetApplication {
  public:
    // The inner application gets the test's file system, so a full disk can reach the workbook as
    // well.
    explicit RecordingApplication(std::shared_ptr<platform::FileSystem> files)
        : Inner(std::make_shared<platform::XlsxApplication>(std::move(files))) {}

    // Does the real work. Tests also ask it for state that the call list cannot show, such as the
    // number of open workbooks.
    std::shared_ptr<platform::XlsxApplication> Inner;
    // The wrappers below keep a reference to this list, which puts calls on different objects into
    // one order. They must therefore not be used after the application is gone.
    std::vector<std::string> Calls;

    void SetVisible(bool visible, int locale) override {
        // Recorded before it is passed on, so a call that throws is still in the list. Hiding with
        // locale 1033 gives "Visible false 1033".
        Calls.push_back((visible ? "Visible true " : "Visible false ") + std::to_string(locale));
        Inner->SetVisible(visible, locale);
    }
    std::shared_ptr<platform::SpreadsheetWorkbooks> Workbooks() override {
        // Fetching the collection is not recorded, only Add on it.
        return std::make_shared<Books>(Inner->Workbooks(), Calls);
    }
    std::shared_ptr<platform::SpreadsheetRange> Range(const std::string &reference) override {
        Calls.push_back("Range " + reference);
        // The range is wrapped too, so that its Select and AutoFilter follow "Range A1" in the
        // list.
        return std::make_shared<Cells>(Inner->Range(reference), Calls);
    }
    void Quit() override {
        Calls.push_back("Quit");
        Inner->Quit();
    }

  private:
    class Cells : public platform::SpreadsheetRange {
      public:
        Cells(std::shared_ptr<platform::SpreadsheetRange> inner, std::vector<std::string> &calls)
            : inner_(std::move(inner)), calls_(calls) {}
        void Select() override {
            calls_.push_back("Select");
            inner_->Select();
        }
        void AutoFilter() override {
            calls_.push_back("AutoFilter");
            inner_->AutoFilter();
        }
        std::shared_ptr<platform::SpreadsheetRange> EntireColumn() override {
            // Returned unwrapped, so fitting the columns leaves no entry; its effect shows in the
            // column widths of the file.
            return inner_->EntireColumn();
        }
        void AutoFit() override { inner_->AutoFit(); }

      private:
        std::shared_ptr<platform::SpreadsheetRange> inner_;
        std::vector<std::string> &calls_;
    };

    class Book : public platform::SpreadsheetWorkbook {
      public:
        Book(std::shared_ptr<platform::SpreadsheetWorkbook> inner, std::vector<std::string> &calls)
            : inner_(std::move(inner)), calls_(calls) {}
        // Passed through without a record: what is written to the sheets is checked by reading the
        // workbook back.
        std::shared_ptr<platform::SpreadsheetSheets> Sheets() override { return inner_->Sheets(); }
        void Close(bool saveChanges, const std::string &fileName) override {
            // The file name is recorded only when changes are saved, as "Close " and the path.
            calls_.push_back(saveChanges ? "Close " + fileName : "Close unsaved");
            inner_->Close(saveChanges, fileName);
        }

      private:
        std::shared_ptr<platform::SpreadsheetWorkbook> inner_;
        std::vector<std::string> &calls_;
    };

    class Books : public platform::SpreadsheetWorkbooks {
      public:
        Books(std::shared_ptr<platform::SpreadsheetWorkbooks> inner,
              std::vector<std::string> &calls)
            : inner_(std::move(inner)), calls_(calls) {}
        std::shared_ptr<platform::SpreadsheetWorkbook> Add(int locale) override {
            calls_.push_back("Workbooks.Add " + std::to_string(locale));
            // The new workbook shares the application's list, so its Close lands after this Add.
            return std::make_shared<Book>(inner_->Add(locale), calls_);
        }

      private:
        std::shared_ptr<platform::SpreadsheetWorkbooks> inner_;
        std::vector<std::string> &calls_;
    };
};

// Attach gives Running when set; Create makes a recording application unless CanCreate is off.
class ScriptedAutomation : public platform::SpreadsheetAutomation {
  public:
    explicit ScriptedAutomation(std::shared_ptr<platform::FileSystem> files)
        : files_(std::move(files)) {}

    // Null means that no application is running; Attach then throws error 429 instead of returning
    // null.
    std::shared_ptr<RecordingApplication> Running;
    bool CanCreate = true;
    // Keeps the applications alive after the writer lets go of them, so that their calls can still
    // be read. It stays empty when Create throws.
    std::vector<std::shared_ptr<RecordingApplication>> Created;

    std::shared_ptr<platform::SpreadsheetApplication> Attach() override {
        if (!Running)
            throw platform::Failure(429, "No spreadsheet application is running");
        return Running;
    }
    std::shared_ptr<platform::SpreadsheetApplication> Create() override {
        if (!CanCreate)
            throw platform::Failure(429, "Cannot start the spreadsheet application");
        Created.push_back(std::make_shared<RecordingApplication>(files_));
        return Created.back();
    }

  private:
    std::shared_ptr<platform::FileSystem> files_;
};

// The platform's file system on a full disk: nothing new can be written.
class FullDisk : public PlatformFileSystem {
  public:
    // Raises before touching the disk, so a file already at the path keeps its content.
    void WriteFile(const std::string &path, const std::string &) override {
        platform::Raise(platform::ErrDiskFull, path);
    }
    // Names the target and not the source, so the message shows the file being replaced.
    void ReplaceWith(const std::string &, const std::string &target) override {
        platform::Raise(platform::ErrDiskFull, target);
    }
};

using Texts = std::array<std::string, ReportColumnCount>;

struct ReportFixture : testing::Test {
    TempFolder temp;
    controls::FormModel form;
    controls::SaveDialogSettings saveDialog;
    controls::ListView list;
    // Built from the three controls above, so it has to be declared after them.
    ReportForm report{form, saveDialog, list};
    std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
    std::shared_ptr<RecordedPointer> pointer = std::make_shared<RecordedPointer>();
    std::shared_ptr<ScriptedAutomation> automation;
    // Needs temp, which is therefore the first member.
    Ports ports = LocalTestPorts(temp / "home");
    Session session;

    ReportFixture() { UseFileSystem(std::make_shared<PlatformFileSystem>()); }

    // Puts the ports on another file system and returns the caption and the save dialog to their
    // starting state. A test that needs a known file or another filter must set them after this
    // call.
    void UseFileSystem(std::shared_ptr<platform::FileSystem> files) {
        ports.FileSystem = files;
        // The spreadsheet side must write through the same files as the ports. The automation is
        // new, so a CanCreate or Running set on the former one is lost.
        automation = std::make_shared<ScriptedAutomation>(files);
        ports.Spreadsheet = automation;
        ports.Dialogs = dialogs;
        ports.Pointer = pointer;
        session.ProgramFolder = temp / "program";
        form.SetCaption(UnnamedReportCaption);
        saveDialog.Filter = ReportSaveFilter;
        saveDialog.FilterIndex = 1;
    }

    // An answer left in the queue means that an expected box never came, which fails the test.
    void TearDown() override { EXPECT_TRUE(dialogs->AllUsed()); }

    void Place(const std::vector<Texts> &rows) {
        std::vector<controls::ListItem> items;
        for (const Texts &texts : rows) {
            controls::ListItem item;
            // Column 8, the file name, serves as the key. Column 0 is the item's own text and the
            // others become sub-items under their own index, so sub-item 8 is the file name again.
            item.Key = texts[8];
            item.Text = texts[0];
            for (int k = 1; k < ReportColumnCount; ++k)
                item.SubItem(k) = texts[static_cast<std::size_t>(k)];
            items.push_back(item);
        }
        // Cleared first, so a second Place replaces the rows instead of adding to them.
        list.Clear();
        list.AddRows(std::move(items));
    }

    // Three documents: one nobody holds, one held, one whose texts carry "|" and "=".
    static std::vector<Texts> Documents() {
        // By file name the rows are in neither rising nor falling order, so a sorted report
        // differs from the list as placed.
        return {
            {"available", "available", "available", "False", "Good", "R2008", "R2008", "Bracket",
             "bracket.kpt", "/work/parts"},
            {"alice", "5/3/2024 2:15:00 PM", "12", "True", "Needs repair", "R10", "R2008",
             "Main assembly", "main.kam", "/work/asm"},
            {"bob", "5/4/2024", "7", "False", "Good", "R9", "R11", "=cmd|' /C calc'!A0", "a|b.kdw",
             "/work/draw-ings"},
        };
    }
};

// The save command's cases: a file chosen in the save dialog, and the report's format.
struct ReportDriver : ReportFixture {
    // Only queues the accepted dialog, so it has to come before SaveReport.
    void Choose(const std::string &path, int filterIndex) {
        dialogs->QueueFile({true, path, filterIndex});
    }
    const ShownBox &OnlyBox() {
        // A wrong count does not stop the test here; with no box at all, at(0) throws instead of
        // reading past the end.
        EXPECT_EQ(dialogs->Shown.size(), 1u);
        return dialogs->Shown.at(0);
    }
    // The text report of rows as WriteTextReport writes it.
    static std::string TextOf(const std::vector<Texts> &rows) {
        std::string text;
        for (const Texts &row : rows) {
            // The separator goes before each text but the first. Texts are not escaped, so
            // "a|b.kdw" looks like two columns.
            for (std::size_t i = 0; i < row.size(); ++i)
                text += (i ? "|" : "") + row[i];
            text += "\r\n";
        }
        return text;
    }
};

// FilterIndex counts from 1 in the order of the save dialog's filter, workbook before text; the
// two orders must agree.
struct Format {
    const char *Name;
    int FilterIndex;
    const char *Extension;
};
const Format Formats[] = {{"Spreadsheet", 1, ".xlsx"}, {"Text", 2, ".txt"}};
