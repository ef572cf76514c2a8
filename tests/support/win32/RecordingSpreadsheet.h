// SPDX-License-Identifier: MIT
#pragma once
// A spreadsheet application of the tests' own, reached by automation as the platform's is:
// registered for this process (CoRegisterClassObject) under a ProgID of the user's classes,
// its objects (Application, Workbooks, Workbook, Sheets, Worksheet, Range) answer by name the
// members the port calls. Each call is recorded with its arguments and modelled (sheets, cells
// taken as typed-in text, the filter, fitted widths, the saved workbook), and a chosen call
// fails with the number and text a server gives in EXCEPINFO.
//
// Calls read "Class.Member(arguments)" for a method or a get with arguments, "Class.Member" for
// a get without, "Class.Member = value" for a put; texts quoted, a locale other than the
// user's default after them as " [1033]".
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/XlsxReader.h"

class RecordingSpreadsheet {
  public:
    // Registered until the object goes; a ProgID of this process's own.
    RecordingSpreadsheet();
    ~RecordingSpreadsheet();
    RecordingSpreadsheet(const RecordingSpreadsheet &) = delete;
    RecordingSpreadsheet &operator=(const RecordingSpreadsheet &) = delete;

    const std::string &ProgId() const;

    // An application running before the test, as a user's own would, in the running object
    // table until the object goes.
    void StartRunning();

    std::vector<std::string> Calls() const;
    // The first call from now on whose text begins with call fails after it is recorded:
    // DISP_E_EXCEPTION with EXCEPINFO's scode (and wCode when not 0) and description.
    void Fail(const std::string &call, std::int32_t scode, std::uint16_t wCode,
              const std::string &description);

    // Objects handed out and not yet released, the application's own included.
    int LiveObjects() const;
    // Applications made and not quit.
    int RunningApplications() const;
    // Applications made in all.
    int ApplicationsMade() const;

    bool WasSaved(const std::string &path) const;
    // What the last save under path wrote, as a spreadsheet program would read it; fails the
    // running test when nothing was saved there.
    XlsxBook Saved(const std::string &path) const;

    struct State;

  private:
    std::shared_ptr<State> state_;
};
