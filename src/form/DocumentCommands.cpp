// SPDX-License-Identifier: MIT
#include "form/DocumentCommands.h"

#include <string>

#include "documents/ClearFileCollection.h"
#include "documents/CollectDocuments.h"
#include "documents/FileProcessing.h"
#include "form/StartUp.h"
#include "form/WindowStates.h"
#include "form/frmMain.h"
#include "project/ProjectSelection.h"
#include "shell/UpdateStatusbar.h"

namespace {

const char *const Title = "Corvane Pennaroc";

CollectionControls ControlsOf(frmMain &form) {
    return {form.ListViewFiles, form.StatusBar1, form.ListBoxDirs};
}

// Marks the search as running; on every way out the window leaves the searching state.
class RunningSearch {
  public:
    explicit RunningSearch(frmMain &form) : form_(form) { form_.SearchRunning = true; }
    ~RunningSearch() {
        form_.SearchRunning = false;
        ApplyWindowState(form_, WindowState::SearchEnded);
    }
    RunningSearch(const RunningSearch &) = delete;
    RunningSearch &operator=(const RunningSearch &) = delete;

  private:
    frmMain &form_;
};

} // namespace

bool RefuseDuringSearch(frmMain &form) {
    if (!form.SearchRunning) {
        return false;
    }
    form.ports.Dialogs->MessageBox("A document search is running.\r"
                                   "Wait for it to end, or stop it with \"Stop Documents Search\".",
                                   Title, platform::Buttons::OK, platform::Icon::Information);
    return true;
}

void SearchDocuments(frmMain &form) {
    const Ports &ports = form.ports;
    Session &session = form.session;
    if (RefuseDuringSearch(form) || QuerySaveDisplay(form)) {
        return;
    }
    session.StopSearch = false;
    ports.Dialogs->MessageBox(
        "The search of Corvane files should be done in the scope of your active project file.",
        Title, platform::Buttons::OK, platform::Icon::Information);
    form.SearchPath = BrowseForFolder(ports, form.LastSearchFolder);
    if (form.SearchPath.empty()) {
        return;
    }
    form.LastSearchFolder = form.SearchPath;
    form.StatusBar1.SetText(1, "Search path: " + form.SearchPath + std::string(39, ' '));
    ApplyWindowState(form, WindowState::SearchStarted);
    form.StatusBar1.SetAutoSize(1, controls::PanelAutoSize::None);
    form.StatusBar1.SetWidth(1, form.Form.ScaleWidth - 10);
    const RunningSearch running(form);
    CollectDocuments(ports, session, ControlsOf(form), false, form.SearchPath);
    // A new list, whatever was saved before or during the search: a report saved during it
    // must not be replaced by this list without a question.
    form.DisplaySaved = false;
    form.Form.SetCaption("Corvane Pennaroc - Unnamed");
}

void OpenSingleDocument(frmMain &form) {
    const Ports &ports = form.ports;
    Session &session = form.session;
    if (RefuseDuringSearch(form) || QuerySaveDisplay(form)) {
        return;
    }
    const std::string picked = PickDocument(ports, session, SelectedComboText(form.Combo1));
    if (picked.empty()) {
        return;
    }
    ClearFileCollection(session);
    form.SearchPath = picked;
    CollectDocuments(ports, session, ControlsOf(form), true, picked);
    UpdateStatusbar(session, form.StatusBar1);
    form.DisplaySaved = false;
    ApplyWindowState(form, WindowState::Opened);
    // The report of the previous list must not be replaced by this one without a question.
    form.Form.SetCaption("Corvane Pennaroc - Unnamed");
}
