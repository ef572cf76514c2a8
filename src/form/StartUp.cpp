// SPDX-License-Identifier: MIT
#include "form/StartUp.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "documents/ClearFileCollection.h"
#include "documents/clsFiles.h"
#include "form/GiveBack.h"
#include "form/RecoverFromJournal.h"
#include "form/WindowStates.h"
#include "form/frmMain.h"
#include "project/ProjectSelection.h"
#include "project/TemporaryProject.h"
#include "reports/ReportDriver.h"
#include "shell/FailureMessage.h"
#include "shell/FileFunctions.h"
#include "shell/RecoveryJournal.h"
#include "shell/Registry.h"
#include "shell/UpdateStatusbar.h"

namespace {

using Failures = std::vector<platform::Failure>;

const char *const Title = "Corvane Pennaroc";
const char *const UnnamedCaption = "Corvane Pennaroc - Unnamed";

platform::RecoveryJournal JournalOf(const Ports &ports, const Session &session) {
    return {*ports.FileSystem, session.PlatformHome};
}

// Gives back what is owed and keeps in the journal what could not be. The text for the box:
// the failures given first, then those of the give-back; "" when there is nothing to say.
std::string GiveBackAtEnd(const Ports &ports, Session &session,
                          const platform::JournalStartValues &owed, ProjectRule rule,
                          Failures failures) {
    // Goes first because its result says what is still owed, and that is what the journal must
    // hold afterwards.
    GivenBack result = GiveBack(ports, session, owed, rule);
    // Comes before the lists are merged, so KeepOwed is handed the failures of the give-back alone
    // and not the earlier ones.
    KeepOwed(*ports.FileSystem, session.PlatformHome, result.Owed, result.Failures);
    // Appends to the caller's failures and then moves the whole list back into result, because
    // GivenBackText reads it from there. One earlier failure and two from the give-back are told
    // as three, the earlier one first.
    failures.insert(failures.end(), result.Failures.begin(), result.Failures.end());
    result.Failures = std::move(failures);
    return GivenBackText(session.PlatformHome, result);
}

// Empty text means nothing went wrong worth telling, so no box interrupts the user.
void ShowText(platform::Dialogs &dialogs, const std::string &text) {
    if (!text.empty()) {
        dialogs.MessageBox(text, Title, platform::Buttons::OK, platform::Icon::Critical);
    }
}

// The key start-up journalled, for a shut-down that cannot read the release.
std::string JournalledRegistryKey(const Ports &ports, const Session &session) {
    // Must not throw: ShutDown calls this while handling another failure, and an exception from
    // here would skip the give-back. A journal without a start record and one that can't be read
    // both give "".
    try {
        const platform::JournalContent content = JournalOf(ports, session).Read();
        return content.Start ? content.Start->RegistryKey : std::string();
    } catch (...) {
        return {};
    }
}

void RefuseRelease(platform::Dialogs &dialogs) {
    dialogs.MessageBox("Please check if there is a new Pennaroc Version available,\r"
                       "this version only supports Corvane R6 to R2008.",
                       Title, platform::Buttons::OK, platform::Icon::Exclamation);
}

// Leaves Server empty, which ShutDown takes as the sign that there is nothing left to do. A start
// that failed and released the session is therefore not given back a second time.
void Release(Session &session) {
    session.Files.reset();
    session.Server.reset();
}

// Asked at "&New" and at shut-down; the deletion ignores every failure, a missing file too.
void OfferInfoLogDeletion(const Ports &ports, Session &session) {
    if (!session.InfoLogWritten) {
        return;
    }
    if (ports.Dialogs->MessageBox("Do you want to delete file 'Info.log' ?", Title,
                                  platform::Buttons::YesNo,
                                  platform::Icon::None) != platform::Answer::Yes) {
        return;
    }
    platform::ErrorRecord ignored;
    platform::ContinuePast(ignored, [&] {
        platform::FileSystem &files = *ports.FileSystem;
        files.DeleteFile(files.BuildPath(session.LogFolder, "Info.log"));
    });
    // Cleared even when the deletion failed, so after a Yes the question doesn't return until the
    // flag is set again. After a No the flag stays, and shut-down asks again.
    session.InfoLogWritten = false;
}

} // namespace

bool StartUp(frmMain &form) {
    const Ports &ports = form.ports;
    Session &session = form.session;
    // Stays empty until the journal is written. The handler at the end uses it to tell whether
    // anything may have been switched and so must be given back.
    std::optional<platform::JournalStartValues> journalled;
    try {
        session.Files = std::make_shared<clsFiles>();
        session.Server = ports.CreateServer();
        session.InfoLogWritten = false;
        ports.Pointer->Set(platform::Pointer::Hourglass);
        // What a killed run could not give back is what the user had, not what the server
        // holds now.
        const platform::JournalStartValues owed = RecoverFromJournal(ports, session);

        // Everything found is read and journalled before the first switch.
        platform::JournalStartValues found;
        // The server's present setting is kept apart from the one to restore. If a killed run left
        // the option off and true is still owed, serverSwitch is false and found.ServerSwitch is
        // true: there is nothing to turn off now, but it is turned on again at exit.
        const bool serverSwitch = session.Server->ServerSwitch();
        found.ServerSwitch = session.SavedServerSwitch = owed.ServerSwitch.value_or(serverSwitch);
        found.RegistryKey = RegistryKeyOf(session.Server->ReleaseInfo().MajorNumber);
        // An empty key marks a release that isn't supported. This return comes before WriteStart
        // and before the first switch, so this start has nothing to give back.
        if (found.RegistryKey.empty()) {
            ports.Pointer->Set(platform::Pointer::Default);
            RefuseRelease(*ports.Dialogs);
            Release(session);
            return false;
        }
        // The owed value counts only under the key it was found under. If the server's release has
        // changed since the killed run, the key differs and the value is read afresh from the new
        // key.
        found.SemiIsolatedCreate = session.SavedSemiIsolatedCreate =
            owed.RegistryKey == found.RegistryKey
                ? owed.SemiIsolatedCreate
                : ReadRegistryDword(ports, RegistryRoot::CurrentUser, found.RegistryKey,
                                    SemiIsolatedCreateName);
        // Two paths that may differ: if a killed run started in project A and left B active, with
        // A still owed, the current path is B and the start path is A. The combo below selects B,
        // and A is what shut-down is given to restore.
        session.CurrentProjectPath = session.Server->ProjectManager()->ActiveProjectPath();
        found.StartProjectPath = session.StartProjectPath =
            owed.StartProjectPath.value_or(session.CurrentProjectPath);
        found.StartReservationUser = session.StartReservationUser = session.CurrentReservationUser =
            owed.StartReservationUser.value_or(session.Server->ReservationUser());
        JournalOf(ports, session).WriteStart(found);
        // Set only once WriteStart has returned. If writing the journal fails, nothing has been
        // switched yet, and the handler only shows the failure.
        journalled = found;

        // Written only when the option is on; the registry value below is set to 1 whatever it
        // was.
        if (serverSwitch) {
            session.Server->SetServerSwitch(false);
        }
        WriteRegistryDword(ports, RegistryRoot::CurrentUser, found.RegistryKey,
                           SemiIsolatedCreateName, 1);
        // The combo must be filled before SelectProjectInCombo can find the current project in it.
        FillProjectCombo(*session.Server, form.Combo1);
        if (IsKaverelProject(ports, session.CurrentProjectPath)) {
            ShowKaverelMessage(*ports.Dialogs, session, form.Combo1);
        }
        MultiUserModeName(session.ProjectKindName, session.Server->ProjectKind());
        SelectProjectInCombo(*session.Server, session.CurrentProjectPath, form.Combo1);

        form.Form.SetCaption(UnnamedCaption);
        form.SaveDialog.Filter = ReportSaveFilter;
        form.SaveDialog.FilterIndex = 1;
        UpdateStatusbar(session, form.StatusBar1);
        ApplyWindowState(form, WindowState::StartUp);
        form.mnuGridlinesOn.SetChecked(true);
        form.SetGridlines(true);
        ports.Pointer->Set(platform::Pointer::Default);
        return true;
    } catch (...) {
        // Kept as the first failure, so the box names what stopped the start before anything that
        // went wrong in giving back.
        Failures failures{platform::CurrentFailure(std::current_exception())};
        ports.Pointer->Set(platform::Pointer::Default);
        if (journalled) {
            ShowText(*ports.Dialogs, GiveBackAtEnd(ports, session, *journalled,
                                                   ProjectRule::AsFound, std::move(failures)));
        } else {
            ShowFailures(*ports.Dialogs, failures);
        }
        // Comes after the give-back, which works through the session and so needs it whole.
        Release(session);
        return false;
    }
}

void CloseRequest(frmMain &form) {
    // When a wanted save didn't happen, the collection is left standing here and is let go by
    // ShutDown through Release.
    if (!QuerySaveDisplay(form)) {
        ClearFileCollection(form.session);
        form.session.Files.reset();
    }
}

void ShutDown(frmMain &form) {
    const Ports &ports = form.ports;
    Session &session = form.session;
    // Server is empty after a failed or refused start and after an earlier shut-down, so a second
    // call does nothing.
    if (!session.Server) {
        return;
    }
    ports.Pointer->Set(platform::Pointer::Hourglass);
    Failures failures;
    // Built again from what start-up saved in the session; only the registry key has to be worked
    // out anew from the server's release.
    platform::JournalStartValues found;
    found.ServerSwitch = session.SavedServerSwitch;
    found.SemiIsolatedCreate = session.SavedSemiIsolatedCreate;
    found.StartProjectPath = session.StartProjectPath;
    found.StartReservationUser = session.StartReservationUser;
    try {
        found.RegistryKey = RegistryKeyOf(session.Server->ReleaseInfo().MajorNumber);
    } catch (...) {
        // The value is still owed, under the key start-up journalled.
        failures.push_back(platform::CurrentFailure(std::current_exception()));
        found.RegistryKey = JournalledRegistryKey(ports, session);
    }
    // The give-back is finished before the first dialog opens, so a user who leaves a question
    // unanswered doesn't hold it up. Its text is shown after the question about the log.
    const std::string text =
        GiveBackAtEnd(ports, session, found, ProjectRule::KeepDefault, std::move(failures));
    ports.Pointer->Set(platform::Pointer::Default);
    OfferInfoLogDeletion(ports, session);
    ShowText(*ports.Dialogs, text);
    Release(session);
}

bool QuerySaveDisplay(frmMain &form) {
    const Ports &ports = form.ports;
    Session &session = form.session;
    // Nothing is asked when the collection is gone or empty, or when the list hasn't changed since
    // it was saved.
    if (!session.Files || session.Files->Count() == 0 || form.DisplaySaved) {
        return false;
    }
    if (ports.Dialogs->MessageBox("Do you want to save the display content ?", Title,
                                  platform::Buttons::YesNo,
                                  platform::Icon::None) != platform::Answer::Yes) {
        return false;
    }
    ReportForm report{form.Form, form.SaveDialog, form.ListViewFiles};
    // SaveReport's answer is turned round: a report that wasn't saved gives true, which stops
    // NewList and keeps CloseRequest from clearing the list.
    return !SaveReport(ports, session, report, "Pennaroc Report", false);
}

void NewList(frmMain &form) {
    const Ports &ports = form.ports;
    Session &session = form.session;
    if (QuerySaveDisplay(form)) {
        return;
    }
    // The collection and the shown list are separate, so both are emptied.
    ClearFileCollection(session);
    form.ListViewFiles.Clear();
    // Whatever is added next counts as unsaved. While the list is empty, the count check in
    // QuerySaveDisplay keeps the question away.
    form.DisplaySaved = false;
    form.Form.SetCaption(UnnamedCaption);
    OfferInfoLogDeletion(ports, session);
    ApplyWindowState(form, WindowState::New);
    UpdateStatusbar(session, form.StatusBar1);
}
