// SPDX-License-Identifier: MIT
#include "reserve/ReservationCommands.h"

#include <cmath>
#include <ctime>
#include <string>

#include "documents/DocumentStatus.h"
#include "platform/LocalTime.h"
#include "platform/Text.h"
#include "project/TemporaryProject.h"
#include "reserve/ReservationRun.h"
#include "shell/UpdateStatusbar.h"

namespace {

// A quarter of a length in twips, halves to the even number.
int Quarter(int twips) {
    // In the default rounding mode 10 twips give 2.5 and so 2, while 14 give 3.5 and so 4.
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / 4.0));
}

// "20261222-101500", local time: sorts as it happened and is a valid file name everywhere.
std::string FileTimeStamp() {
    const std::time_t now = std::time(nullptr);
    const std::tm local = platform::LocalTime(now);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The per-row results in the log folder, named by the run's kind and time.
void WriteRunDetails(const Ports &ports, Session &session, const RunResults &results) {
    platform::FileSystem &files = *ports.FileSystem;
    const std::string stem =
        files.BuildPath(session.LogFolder, std::string("Pennaroc ") +
                                               (results.CheckOut ? "check-out" : "check-in") + " " +
                                               FileTimeStamp());
    // Two runs in one second (one program per user, so one after the other) keep both files.
    std::string path = stem + ".txt";
    // Takes the first free name, so no earlier file is overwritten: with the plain name and " (2)"
    // both present, the loop stops at " (3)".
    for (int n = 2; files.FileExists(path); ++n)
        path = stem + " (" + std::to_string(n) + ").txt";
    std::string text;
    // A failed write leaves its error in session.Err, and the message takes its reason from there,
    // so the text must be complete before the Clear below.
    if (ContinuePast(session, [&] { files.WriteFile(path, DetailsText(results)); }))
        text = "The result of every document was written to:\r" + path;
    else
        text = "The result of every document could not be written to:\r" + path + "\r\r" +
               session.Err.Description;
    session.Err.Clear();
    ports.Dialogs->MessageBox(text, "Corvane Pennaroc", platform::Buttons::OK,
                              platform::Icon::Information);
}

void ShowRunSummary(const Ports &ports, Session &session, const RunResults &results) {
    const std::string summary = SummaryText(results);
    // The details file is offered only together with a summary; a run without one ends with no box
    // at all.
    if (summary.empty())
        return;
    if (ports.Dialogs->MessageBox(summary, "Corvane Pennaroc", platform::Buttons::YesNo,
                                  platform::Icon::Exclamation) == platform::Answer::Yes)
        WriteRunDetails(ports, session, results);
}

} // namespace

void ChooseReservationUser(platform::Dialogs &dialogs, Session &session,
                           const controls::FormModel &form, controls::StatusBar &statusBar) {
    // This call is not wrapped in ContinuePast: if it fails, the caller gets the failure before
    // the box appears, and CurrentReservationUser keeps its value.
    const std::string proposal = session.Server->ReservationUser();
    const std::string entered = dialogs.InputBox("Check Out files for User:", "Corvane Pennaroc",
                                                 proposal, form.Left + Quarter(form.ScaleWidth),
                                                 form.Top + Quarter(form.ScaleHeight));
    // Lower-casing first also refuses "Available". The run stores AvailableText as the holder of a
    // free document, so a real user of that name would be taken for nobody.
    if (platform::LowerCase(entered) == AvailableText) {
        dialogs.MessageBox("The user name 'available' is a internal name and can not be used.",
                           "Corvane Pennaroc", platform::Buttons::OK, platform::Icon::Information);
        session.CurrentReservationUser = session.StartReservationUser;
    } else if (entered.empty()) {
        session.CurrentReservationUser = session.StartReservationUser;
    } else {
        // Stored as typed; the lower-cased form serves only the comparison above.
        session.CurrentReservationUser = entered;
    }
    UpdateStatusbar(session, statusBar);
}

void ReserveSelection(const Ports &ports, Session &session, controls::ListView &list,
                      controls::StatusBar &statusBar, bool checkOut, bool &changed) {
    RunProgress progress(&statusBar, &*ports.Pump, checkOut);
    const RunResults results = checkOut ? CheckOutFiles(ports, session, list, &progress)
                                        : CheckInFiles(ports, session, list, &progress);
    changed = results.Changed();
    // Must follow the run, whose progress has been writing to the same status bar, and comes
    // before the summary so that the panels are right while its box is open.
    UpdateStatusbar(session, statusBar);
    // The run has already given up its locks here, so a question left unanswered keeps no other
    // run waiting.
    ShowRunSummary(ports, session, results);
    ClearActiveProject(session);
    // The run has already tried to set this path but passed over a failure; repeated here without
    // ContinuePast, the failure reaches the caller.
    session.Server->ProjectManager()->SetActiveProjectPath(session.CurrentProjectPath);
}
