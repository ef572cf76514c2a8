/*
 * Takes the program from start to end around a set of borrowed settings: the server switch, a
 * registry value, the active project and the reservation user. StartUp first settles a journal
 * left by an earlier run, then reads the current values, journals them and only then switches.
 * ShutDown gives the same values back from the copies in the session, through the GiveBack that
 * recovery and a failed start use too. Failures on the way back are collected and shown together.
 * Closing the window and starting a new list both ask first whether the display should be saved.
 */
#include "shell/form/StartUp.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "documents/clsFiles.h"
#include "platform/RecoveryJournal.h"
#include "platform/Text.h"
#include "project/ProjectSelection.h"
#include "project/TemporaryProject.h"
#include "reports/ReportDriver.h"
#include "reserve/RunLocks.h"
#include "shell/ClearFileCollection.h"
#include "shell/FailureMessage.h"
#include "shell/FileFunctions.h"
#include "shell/Registry.h"
#include "shell/UpdateStatusbar.h"
#include "shell/form/WindowStates.h"
#include "shell/form/frmMain.h"

namespace {

using Failures = std::vector<platform::Failure>;

const char *const Title = "Corvane Pennaroc";
const char *const UnnamedCaption = "Corvane Pennaroc - Unnamed";
// Name of the value under the per-release key: start-up sets it to 1, and GiveBack writes back the
// number found before.
const char *const SemiIsolatedCreate = "EnableSharedSemiIsolatedCreate";

// The per-release key of the switched value; "" for a release the program does not support.
std::string RegistryKeyOf(std::int32_t majorNumber) {
    // Majors 6 to 12 are supported, both ends included. Major 9 gives a key with
    // "RegistryVersion9.0" in it, while 5 and 13 give "", which StartUp takes as the sign to
    // refuse the release.
    if (majorNumber < 6 || majorNumber > 12) {
        return {};
    }
    return "Software\\Tessold\\Corvane\\RegistryVersion" + std::to_string(majorNumber) +
           ".0\\System\\Preferences\\File";
}

// Runs one restoring step; a failure is kept for the one report after the last step.
template <class Step> void Restore(Failures &failures, Step &&step) {
    // Nothing raised by the step leaves this function, so the caller's next step runs whatever
    // happened here. The order of the list is the order of the steps.
    try {
        step();
    } catch (...) {
        failures.push_back(platform::CurrentFailure(std::current_exception()));
    }
}

// Each call makes a new object, but the path comes from PlatformHome, so start-up, recovery and
// shut-down work on the same file.
platform::RecoveryJournal JournalOf(App &app) {
    return platform::RecoveryJournal(FileSystemOf(app), app.PlatformHome);
}

// A server left on its default project keeps it; a temporary reservation project found at
// start-up is not set back.
void RestoreActiveProject(App &app, const std::string &startProjectPath) {
    const std::string active = app.Server->ProjectManager()->ActiveProjectPath();
    // The name is lowered before the comparison, so "Default.KPJ" counts as the default project
    // too.
    if (platform::LowerCase(FileNameOf(app, active)) == "default.kpj") {
        return;
    }
    ClearActiveProject(app);
    // The active project has been cleared by now, so when the start project was a temporary one
    // the server is left without it.
    if (FileNameOf(app, startProjectPath) != FirstTempName) {
        app.Server->ProjectManager()->SetActiveProjectPath(startProjectPath);
    }
}

// Everything start-up switches, each step run even when an earlier one failed.
void GiveBack(App &app, const platform::JournalStartValues &found, Failures &failures) {
    // User, project and server switch are wrapped one by one: a project that cannot be set still
    // lets the server switch go back.
    Restore(failures, [&] { app.Server->SetReservationUser(found.StartReservationUser); });
    Restore(failures, [&] { RestoreActiveProject(app, found.StartProjectPath); });
    // ShutDown arrives here with an empty key when the release number could not be read; there is
    // then no key to write under.
    if (!found.RegistryKey.empty()) {
        WriteRegistryDword(app, RegistryRoot::CurrentUser, found.RegistryKey, SemiIsolatedCreate,
                           found.SemiIsolatedCreate);
    }
    Restore(failures, [&] { app.Server->SetServerSwitch(found.ServerSwitch); });
}

// A journal left by a run that did not end gives its values back before anything is read.
void RecoverFromJournal(App &app) {
    platform::RecoveryJournal journal = JournalOf(app);
    if (!journal.Exists()) {
        return;
    }
    Failures failures;
    platform::JournalContent content;
    // When Read raises, content stays empty, so neither the giving back nor the loop over
    // temporary files below does anything.
    Restore(failures, [&] { content = journal.Read(); });
    // Taken before GiveBack, which adds to the same list; later, a failed restoring step would
    // look like an unreadable journal.
    const bool unreadable = !failures.empty();
    if (content.Start) {
        GiveBack(app, *content.Start, failures);
    }
    for (const std::string &file : content.TemporaryFiles) {
        // A folder another user's run holds has that run's copy in it now, not ours.
        std::string busyFolder;
        // Each file is tried by itself with a wait of zero, so one busy folder neither holds up
        // the start nor keeps the other files from being deleted.
        if (RunLocks::Acquire(app, {file}, std::chrono::milliseconds(0), busyFolder)) {
            DeleteTempProject(app, file);
        }
    }
    journal.Remove();
    std::string text = "Corvane Pennaroc did not end properly the last time it ran.\r";
    if (unreadable) {
        // Nothing was given back: saying so keeps the user checking the settings by hand.
        text += "Its record of the settings it had changed could not be read:\r" +
                FailureLines(failures);
    } else {
        text += "The settings it had changed have been given back.";
        if (!failures.empty()) {
            text += "\r\rExcept for these:\r" + FailureLines(failures);
        }
    }
    app.Dialogs->MessageBox(text, Title, platform::Buttons::OK,
                            failures.empty() ? platform::Icon::Information
                                             : platform::Icon::Exclamation);
}

void RefuseRelease(App &app) {
    app.Dialogs->MessageBox("Please check if there is a new Pennaroc Version available,\r"
                            "this version only supports Corvane R6 to R2008.",
                            Title, platform::Buttons::OK, platform::Icon::Exclamation);
}

void Release(App &app) {
    app.Files.reset();
    app.FileSystem.reset();
    // An empty Server is also what makes a later ShutDown return at once, so nothing is given back
    // twice.
    app.Server.reset();
}

// Asked at "&New" and at shut-down; the deletion ignores every failure, a missing file too.
void OfferInfoLogDeletion(App &app) {
    if (!app.InfoLogWritten) {
        return;
    }
    // An answer other than Yes leaves InfoLogWritten set, so the question comes again at the next
    // new list or at shut-down.
    if (app.Dialogs->MessageBox("Do you want to delete file 'Info.log' ?", Title,
                                platform::Buttons::YesNo,
                                platform::Icon::None) != platform::Answer::Yes) {
        return;
    }
    // A local record takes the failure, which keeps the session's own pending error untouched.
    platform::ErrorRecord ignored;
    platform::ContinuePast(ignored, [&] {
        platform::FileSystem &files = FileSystemOf(app);
        files.DeleteFile(files.BuildPath(app.LogFolder, "Info.log"));
    });
    // Cleared even when the deletion failed, so the user is not asked about the same log again.
    app.InfoLogWritten = false;
}

} // namespace

// Gives true when the window is ready for work. On false, after a refused release or a failure,
// the session has already been released.
bool StartUp(frmMain &form) {
    App &app = form.app;
    // Set once WriteStart has succeeded. While it is empty nothing has been switched, and the
    // handler below has nothing to give back.
    std::optional<platform::JournalStartValues> journalled;
    try {
        app.Files = std::make_shared<clsFiles>();
        app.Server = app.CreateServer();
        app.InfoLogWritten = false;
        app.Pointer->Set(platform::Pointer::Hourglass);
        // Must come before the reads below: a killed run may have left the registry value at 1,
        // and reading that first would record 1 as the user's own setting.
        RecoverFromJournal(app);

        // Everything found is read and journalled before the first switch.
        platform::JournalStartValues found;
        // Each value goes to two places: found feeds the journal and a failed start, the session's
        // copy feeds ShutDown.
        found.ServerSwitch = app.SavedServerSwitch = app.Server->ServerSwitch();
        found.RegistryKey = RegistryKeyOf(app.Server->ReleaseInfo().MajorNumber);
        if (found.RegistryKey.empty()) {
            app.Pointer->Set(platform::Pointer::Default);
            RefuseRelease(app);
            // The refusal comes before the journal is written and before the first switch, so
            // releasing is all that is needed.
            Release(app);
            return false;
        }
        found.SemiIsolatedCreate = app.SavedSemiIsolatedCreate = ReadRegistryDword(
            app, RegistryRoot::CurrentUser, found.RegistryKey, SemiIsolatedCreate);
        found.StartProjectPath = app.StartProjectPath = app.CurrentProjectPath =
            app.Server->ProjectManager()->ActiveProjectPath();
        found.StartReservationUser = app.StartReservationUser = app.CurrentReservationUser =
            app.Server->ReservationUser();
        JournalOf(app).WriteStart(found);
        journalled = found;

        if (found.ServerSwitch) {
            app.Server->SetServerSwitch(false);
        }
        WriteRegistryDword(app, RegistryRoot::CurrentUser, found.RegistryKey, SemiIsolatedCreate,
                           1);
        FillProjectCombo(app, form.Combo1);
        if (IsKaverelProject(app, app.CurrentProjectPath)) {
            ShowKaverelMessage(app, form.Combo1);
        }
        MultiUserModeName(app, app.Server->ProjectKind());
        SelectProjectInCombo(app, app.CurrentProjectPath, form.Combo1);

        form.Form.SetCaption(UnnamedCaption);
        form.SaveDialog.Filter = ReportSaveFilter;
        form.SaveDialog.FilterIndex = 1;
        UpdateStatusbar(app, form.StatusBar1);
        ApplyWindowState(form, WindowState::StartUp);
        form.mnuGridlinesOn.SetChecked(true);
        form.SetGridlines(true);
        app.Pointer->Set(platform::Pointer::Default);
        return true;
    } catch (...) {
        // The failure that stopped the start heads the list; those from giving back follow it in
        // the same message.
        Failures failures{platform::CurrentFailure(std::current_exception())};
        if (journalled) {
            GiveBack(app, *journalled, failures);
            Restore(failures, [&] { JournalOf(app).Remove(); });
        }
        if (app.Pointer) {
            app.Pointer->Set(platform::Pointer::Default);
        }
        ShowFailures(app, failures);
        Release(app);
        return false;
    }
}

void CloseRequest(frmMain &form) {
    // True means that the user wanted to save but no report was saved, so the records stay and the
    // close goes no further.
    if (!QuerySaveDisplay(form)) {
        ClearFileCollection(form.app);
        form.app.Files.reset();
    }
}

void ShutDown(frmMain &form) {
    App &app = form.app;
    // There is no server after a refused or failed start or an earlier shut-down, and then nothing
    // is owed.
    if (!app.Server) {
        return;
    }
    app.Pointer->Set(platform::Pointer::Hourglass);
    Failures failures;
    // Rebuilt from the session and not read from the journal, so a damaged journal does not hinder
    // a normal end.
    platform::JournalStartValues found;
    found.ServerSwitch = app.SavedServerSwitch;
    found.SemiIsolatedCreate = app.SavedSemiIsolatedCreate;
    found.StartProjectPath = app.StartProjectPath;
    found.StartReservationUser = app.StartReservationUser;
    // Asking the server for its release can fail; the key then stays empty and the other three
    // values are still given back.
    Restore(failures,
            [&] { found.RegistryKey = RegistryKeyOf(app.Server->ReleaseInfo().MajorNumber); });
    GiveBack(app, found, failures);
    app.Pointer->Set(platform::Pointer::Default);
    OfferInfoLogDeletion(app);
    Restore(failures, [&] { JournalOf(app).Remove(); });
    ShowFailures(app, failures);
    Release(app);
}

bool QuerySaveDisplay(frmMain &form) {
    App &app = form.app;
    // Files is tested before Count because CloseRequest and Release leave it empty. An empty list
    // or a display already saved needs no question.
    if (!app.Files || app.Files->Count() == 0 || form.DisplaySaved) {
        return false;
    }
    if (app.Dialogs->MessageBox("Do you want to save the display content ?", Title,
                                platform::Buttons::YesNo,
                                platform::Icon::None) != platform::Answer::Yes) {
        return false;
    }
    ReportForm report{form.Form, form.SaveDialog, form.ListViewFiles};
    // Turned round for the callers: a saved report gives false, "go on", and one not saved gives
    // true, "stop".
    return !SaveReport(app, report, "Pennaroc Report", false);
}

void NewList(frmMain &form) {
    App &app = form.app;
    // Asked before anything is cleared, so stopping here leaves the records, the list view and the
    // caption as they were.
    if (QuerySaveDisplay(form)) {
        return;
    }
    ClearFileCollection(app);
    form.ListViewFiles.Clear();
    // The next list starts as unsaved; a flag left true would make QuerySaveDisplay skip its
    // question for it.
    form.DisplaySaved = false;
    form.Form.SetCaption(UnnamedCaption);
    OfferInfoLogDeletion(app);
    ApplyWindowState(form, WindowState::New);
    UpdateStatusbar(app, form.StatusBar1);
}
