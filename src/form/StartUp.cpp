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

platform::RecoveryJournal JournalOf(App &app) {
    return {*app.FileSystem, app.PlatformHome};
}

// Gives back what is owed and keeps in the journal what could not be. The text for the box:
// the failures given first, then those of the give-back; "" when there is nothing to say.
std::string GiveBackAtEnd(App &app, const platform::JournalStartValues &owed, ProjectRule rule,
                          Failures failures) {
    GivenBack result = GiveBack(app, owed, rule);
    KeepOwed(app, result.Owed, result.Failures);
    failures.insert(failures.end(), result.Failures.begin(), result.Failures.end());
    result.Failures = std::move(failures);
    return GivenBackText(app, result);
}

void ShowText(App &app, const std::string &text) {
    if (!text.empty()) {
        app.Dialogs->MessageBox(text, Title, platform::Buttons::OK, platform::Icon::Critical);
    }
}

// The key start-up journalled, for a shut-down that cannot read the release.
std::string JournalledRegistryKey(App &app) {
    try {
        const platform::JournalContent content = JournalOf(app).Read();
        return content.Start ? content.Start->RegistryKey : std::string();
    } catch (...) {
        return {};
    }
}

void RefuseRelease(App &app) {
    app.Dialogs->MessageBox("Please check if there is a new Pennaroc Version available,\r"
                            "this version only supports Corvane R6 to R2008.",
                            Title, platform::Buttons::OK, platform::Icon::Exclamation);
}

void Release(App &app) {
    app.Files.reset();
    app.Server.reset();
}

// Asked at "&New" and at shut-down; the deletion ignores every failure, a missing file too.
void OfferInfoLogDeletion(App &app) {
    if (!app.InfoLogWritten) {
        return;
    }
    if (app.Dialogs->MessageBox("Do you want to delete file 'Info.log' ?", Title,
                                platform::Buttons::YesNo,
                                platform::Icon::None) != platform::Answer::Yes) {
        return;
    }
    platform::ErrorRecord ignored;
    platform::ContinuePast(ignored, [&] {
        platform::FileSystem &files = *app.FileSystem;
        files.DeleteFile(files.BuildPath(app.LogFolder, "Info.log"));
    });
    app.InfoLogWritten = false;
}

} // namespace

bool StartUp(frmMain &form) {
    App &app = form.app;
    std::optional<platform::JournalStartValues> journalled;
    try {
        app.Files = std::make_shared<clsFiles>();
        app.Server = app.CreateServer();
        app.InfoLogWritten = false;
        app.Pointer->Set(platform::Pointer::Hourglass);
        // What a killed run could not give back is what the user had, not what the server
        // holds now.
        const platform::JournalStartValues owed = RecoverFromJournal(app);

        // Everything found is read and journalled before the first switch.
        platform::JournalStartValues found;
        const bool serverSwitch = app.Server->ServerSwitch();
        found.ServerSwitch = app.SavedServerSwitch = owed.ServerSwitch.value_or(serverSwitch);
        found.RegistryKey = RegistryKeyOf(app.Server->ReleaseInfo().MajorNumber);
        if (found.RegistryKey.empty()) {
            app.Pointer->Set(platform::Pointer::Default);
            RefuseRelease(app);
            Release(app);
            return false;
        }
        found.SemiIsolatedCreate = app.SavedSemiIsolatedCreate =
            owed.RegistryKey == found.RegistryKey
                ? owed.SemiIsolatedCreate
                : ReadRegistryDword(app, RegistryRoot::CurrentUser, found.RegistryKey,
                                    SemiIsolatedCreateName);
        app.CurrentProjectPath = app.Server->ProjectManager()->ActiveProjectPath();
        found.StartProjectPath = app.StartProjectPath =
            owed.StartProjectPath.value_or(app.CurrentProjectPath);
        found.StartReservationUser = app.StartReservationUser = app.CurrentReservationUser =
            owed.StartReservationUser.value_or(app.Server->ReservationUser());
        JournalOf(app).WriteStart(found);
        journalled = found;

        if (serverSwitch) {
            app.Server->SetServerSwitch(false);
        }
        WriteRegistryDword(app, RegistryRoot::CurrentUser, found.RegistryKey,
                           SemiIsolatedCreateName, 1);
        FillProjectCombo(*app.Server, form.Combo1);
        if (IsKaverelProject(app, app.CurrentProjectPath)) {
            ShowKaverelMessage(*app.Dialogs, app, form.Combo1);
        }
        MultiUserModeName(app.ProjectKindName, app.Server->ProjectKind());
        SelectProjectInCombo(*app.Server, app.CurrentProjectPath, form.Combo1);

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
        Failures failures{platform::CurrentFailure(std::current_exception())};
        app.Pointer->Set(platform::Pointer::Default);
        if (journalled) {
            ShowText(app,
                     GiveBackAtEnd(app, *journalled, ProjectRule::AsFound, std::move(failures)));
        } else {
            ShowFailures(*app.Dialogs, failures);
        }
        Release(app);
        return false;
    }
}

void CloseRequest(frmMain &form) {
    if (!QuerySaveDisplay(form)) {
        ClearFileCollection(form.app);
        form.app.Files.reset();
    }
}

void ShutDown(frmMain &form) {
    App &app = form.app;
    if (!app.Server) {
        return;
    }
    app.Pointer->Set(platform::Pointer::Hourglass);
    Failures failures;
    platform::JournalStartValues found;
    found.ServerSwitch = app.SavedServerSwitch;
    found.SemiIsolatedCreate = app.SavedSemiIsolatedCreate;
    found.StartProjectPath = app.StartProjectPath;
    found.StartReservationUser = app.StartReservationUser;
    try {
        found.RegistryKey = RegistryKeyOf(app.Server->ReleaseInfo().MajorNumber);
    } catch (...) {
        // The value is still owed, under the key start-up journalled.
        failures.push_back(platform::CurrentFailure(std::current_exception()));
        found.RegistryKey = JournalledRegistryKey(app);
    }
    const std::string text =
        GiveBackAtEnd(app, found, ProjectRule::KeepDefault, std::move(failures));
    app.Pointer->Set(platform::Pointer::Default);
    OfferInfoLogDeletion(app);
    ShowText(app, text);
    Release(app);
}

bool QuerySaveDisplay(frmMain &form) {
    App &app = form.app;
    if (!app.Files || app.Files->Count() == 0 || form.DisplaySaved) {
        return false;
    }
    if (app.Dialogs->MessageBox("Do you want to save the display content ?", Title,
                                platform::Buttons::YesNo,
                                platform::Icon::None) != platform::Answer::Yes) {
        return false;
    }
    ReportForm report{form.Form, form.SaveDialog, form.ListViewFiles};
    return !SaveReport(app, app, report, "Pennaroc Report", false);
}

void NewList(frmMain &form) {
    App &app = form.app;
    if (QuerySaveDisplay(form)) {
        return;
    }
    ClearFileCollection(app);
    form.ListViewFiles.Clear();
    form.DisplaySaved = false;
    form.Form.SetCaption(UnnamedCaption);
    OfferInfoLogDeletion(app);
    ApplyWindowState(form, WindowState::New);
    UpdateStatusbar(app, form.StatusBar1);
}
