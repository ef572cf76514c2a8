// SPDX-License-Identifier: MIT
#include "documents/CollectDocuments.h"

#include <exception>
#include <vector>

#include "documents/ClearFileCollection.h"
#include "documents/DocumentStatus.h"
#include "documents/FileProcessing.h"
#include "documents/ListViewFiles.h"
#include "documents/LogFiles.h"
#include "documents/SearchProgress.h"
#include "documents/clsFiles.h"
#include "project/IncludedProjectPath.h"
#include "project/ProjectFilesINI.h"
#include "project/ProjectFilesXML.h"
#include "project/ProjectSelection.h"
#include "shell/CountText.h"
#include "shell/FileFunctions.h"
#include "shell/Hourglass.h"
#include "shell/UpdateStatusbar.h"

namespace {

const char *const Title = "Corvane Pennaroc";
const char *const Searching = "Searching . . . ";

void Notice(App &app, const std::string &text, platform::Icon icon) {
    app.Dialogs->MessageBox(text, Title, platform::Buttons::OK, icon);
}

// The walk of the tree below folder, breadth-first, each folder announced in panel 1 with the
// count so far.
void SearchTree(App &app, const CollectionControls &controls, const std::string &folder,
                DocumentWalk &walk) {
    FolderQueue &queue = controls.ListBoxDirs;
    queue.Clear();
    QueueFolder(app, queue, folder);
    const int room = PanelRoom(controls.StatusBar1, 1);
    while (!queue.Empty()) {
        controls.StatusBar1.SetText(1, SearchProgressText(app.Files->Count(), queue.Front(), room));
        FindDocuments(app, queue, queue.Front(), walk);
        queue.PopFront();
    }
    walk.Finish(app);
}

// Once per search: a list that leaves documents out says so, and where to find them.
void TellUnread(App &app, const ErrorLog &log) {
    if (log.Unread() == 0)
        return;
    const std::string unread = CountOf(log.Unread(), "document", "documents");
    if (log.Unwritten() == 0) {
        Notice(app,
               unread + " could not be read and " + (log.Unread() == 1 ? "is" : "are") +
                   " not in the list. The error log names " + (log.Unread() == 1 ? "it" : "them") +
                   ":\r" + ErrorLogPath(app),
               platform::Icon::Exclamation);
    } else {
        // Otherwise the documents that failed would leave no trace at all.
        Notice(app,
               unread + " could not be read and " + (log.Unread() == 1 ? "is" : "are") +
                   " not in the list, and the error log could not be written:\r" +
                   ErrorLogPath(app),
               platform::Icon::Exclamation);
    }
}

void Collect(App &app, const CollectionControls &controls, bool singleFile,
             const std::string &path) {
    ClearFileCollection(app);
    controls.ListViewFiles.Clear();
    DocumentWalk walk(app);
    bool infoLogUnwritten = false;
    if (singleFile) {
        controls.StatusBar1.SetText(1, Searching + path);
        infoLogUnwritten = !ReadSingleDocument(app, path);
    } else {
        SearchTree(app, controls, path, walk);
    }
    ListRecords(app, controls.ListViewFiles);
    if (app.InfoLogWritten) {
        // The Part's line, and where the log now is: a folder of this user's, not the
        // program's.
        Notice(app,
               "File 'Info.log' has been written to your application directory.\r" +
                   InfoLogPath(app),
               platform::Icon::Information);
    }
    if (!walk.StoreFailure().empty()) {
        // Otherwise a store that is not there looks like a folder without documents.
        Notice(app,
               "The reservations could not be read, so documents are missing from the list:\r" +
                   walk.StoreFailure(),
               platform::Icon::Exclamation);
    }
    TellUnread(app, walk.Log());
    if (infoLogUnwritten) {
        Notice(app,
               "The document could not be opened, and the log 'Info.log' could not be written "
               "in the folder '" +
                   app.LogFolder + "'.",
               platform::Icon::Exclamation);
    }
    UpdateStatusbar(app, controls.StatusBar1);
}

std::string IncludedProjectOf(App &app, const std::string &project) {
    const std::string included = IsXmlProjectFile(*app.FileSystem, *app.Xml, project)
                                     ? XmlIncludedProject(*app.FileSystem, *app.Xml, project)
                                     : IniIncludedProject(*app.Profile, project);
    return ResolveIncludedProject(*app.FileSystem, project, included);
}

void ChangeToFolder(App &app, const std::string &folder) {
    platform::ErrorRecord ignored;
    platform::FileSystem &files = *app.FileSystem;
    platform::ContinuePast(ignored, [&] { files.ChangeDrive(files.GetDriveName(folder)); });
    platform::ContinuePast(ignored, [&] { files.ChangeFolder(folder); });
}

} // namespace

void CollectDocuments(App &app, const CollectionControls &controls, bool singleFile,
                      const std::string &path) {
    const Hourglass hourglass(*app.Pointer);
    Collect(app, controls, singleFile, path);
}

std::string OpenDialogInitialFolder(App &app) {
    std::string folder = app.Server->ProjectManager()->WorkspacePath();
    if (folder.empty()) {
        folder = FirstProjectFolder(*app.Server);
    }
    const std::string included = IncludedProjectOf(app, app.CurrentProjectPath);
    return included.empty() ? folder : ParentFolderOf(*app.FileSystem, included);
}

platform::FileDialogSettings FileSelectionSettings(const std::string &initialFolder) {
    platform::FileDialogSettings settings;
    settings.InitialFolder = initialFolder;
    settings.DefaultExt = ".kam";
    settings.Title = "Corvane File Selection";
    settings.Filter = "Part File (*.kpt)|*.kpt|Assembly File (*.kam)|*.kam"
                      "|Presentation File (*.kpn)|*.kpn|Drawing File (*.kdw)|*.kdw";
    settings.FilterIndex = 2;
    return settings;
}

std::string PickDocument(App &app, const std::string &project) {
    try {
        app.Server->ProjectManager()->SetActiveProjectPath(project);
    } catch (...) {
        Notice(app, platform::CurrentFailure(std::current_exception()).Text(),
               platform::Icon::Exclamation);
        return {};
    }
    const std::string folder = OpenDialogInitialFolder(app);
    if (!folder.empty()) {
        ChangeToFolder(app, folder);
    }
    const platform::FileDialogResult picked = app.Dialogs->OpenFile(FileSelectionSettings(folder));
    return picked.Chosen ? picked.FileName : std::string();
}
