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

// Fills the list view from one document or from a folder tree, and leads the user through the
// choice of a document to open. A collection clears the old records and rows, reads documents into
// the session's Files, lists them, brings the status bar up to date and only then shows its
// notices. Failures during a tree search gather in the DocumentWalk and are reported together at
// the end. The open path asks the server to accept the project before it works out the dialog's
// first folder.
const char *const Title = "Corvane Pennaroc";
const char *const Searching = "Searching . . . ";

void Notice(platform::Dialogs &dialogs, const std::string &text, platform::Icon icon) {
    dialogs.MessageBox(text, Title, platform::Buttons::OK, icon);
}

// The walk of the tree below folder, breadth-first, each folder announced in panel 1 with the
// count so far.
void SearchTree(const WalkContext &context, const CollectionControls &controls,
                const std::string &folder, DocumentWalk &walk) {
    FolderQueue &queue = controls.ListBoxDirs;
    // Clear also forgets the identities of the previous search; without it Push would refuse a
    // folder searched before, and a repeated search would find nothing.
    queue.Clear();
    QueueFolder(context.Search, queue, folder);
    const int room = PanelRoom(controls.StatusBar1, 1);
    while (!queue.Empty()) {
        controls.StatusBar1.SetText(1,
                                    SearchProgressText(context.Files.Count(), queue.Front(), room));
        // The head stays queued while its folder is read: FindDocuments takes it by reference and
        // appends sub-folders behind it, which leaves references into a deque valid. Popping first
        // would leave the name dangling. After a stop FindDocuments returns at once, so the loop
        // merely drains the queue.
        FindDocuments(context, queue, queue.Front(), walk);
        queue.PopFront();
    }
    walk.Finish();
}

// Once per search: a list that leaves documents out says so, and where to find them.
void TellUnread(platform::Dialogs &dialogs, const ErrorLog &log) {
    if (log.Unread() == 0)
        return;
    const std::string unread = CountOf(log.Unread(), "document", "documents");
    if (log.Unwritten() == 0) {
        Notice(dialogs,
               unread + " could not be read and " + (log.Unread() == 1 ? "is" : "are") +
                   " not in the list. The error log names " + (log.Unread() == 1 ? "it" : "them") +
                   ":\r" + log.Path(),
               platform::Icon::Exclamation);
    } else {
        // Otherwise the documents that failed would leave no trace at all.
        Notice(dialogs,
               unread + " could not be read and " + (log.Unread() == 1 ? "is" : "are") +
                   " not in the list, and the error log could not be written:\r" + log.Path(),
               platform::Icon::Exclamation);
    }
}

// The session must hold Files here: ClearFileCollection accepts a session without them, but the
// listing below dereferences them in both modes.
void Collect(const Ports &ports, Session &session, const CollectionControls &controls,
             bool singleFile, const std::string &path) {
    ClearFileCollection(session);
    controls.ListViewFiles.Clear();
    // Made in both modes because the notices below read it. ReadSingleDocument is not given the
    // walk, so a single document never adds a failure to it.
    DocumentWalk walk(*ports.Pump, *ports.FileSystem, session.LogFolder);
    bool infoLogUnwritten = false;
    if (singleFile) {
        controls.StatusBar1.SetText(1, Searching + path);
        // False means only that the Info.log line could not be written. A document that failed to
        // open but was logged returns true and is announced through InfoLogWritten.
        infoLogUnwritten = !ReadSingleDocument(ports, session, path);
    } else {
        SearchTree(WalkContextOf(ports, session), controls, path, walk);
    }
    ListRecords(*session.Files, controls.ListViewFiles);
    // Before the notices, so the status under them is the list's, not the last folder searched.
    UpdateStatusbar(session, controls.StatusBar1);
    platform::Dialogs &dialogs = *ports.Dialogs;
    // Tests the session's flag, which Collect does not reset, rather than the outcome of this
    // collection alone.
    if (session.InfoLogWritten) {
        // The Part's line, and where the log now is: a folder of this user's, not the
        // program's.
        Notice(dialogs,
               "File 'Info.log' has been written to your application directory.\r" +
                   InfoLogPath(*ports.FileSystem, session.LogFolder),
               platform::Icon::Information);
    }
    if (!walk.StoreFailure().empty()) {
        // Otherwise a store that is not there looks like a folder without documents.
        Notice(dialogs,
               "The reservations could not be read, so documents are missing from the list:\r" +
                   walk.StoreFailure(),
               platform::Icon::Exclamation);
    }
    TellUnread(dialogs, walk.Log());
    if (infoLogUnwritten) {
        Notice(dialogs,
               "The document could not be opened, and the log 'Info.log' could not be written "
               "in the folder '" +
                   session.LogFolder + "'.",
               platform::Icon::Exclamation);
    }
}

// The project file's format decides which reader is used; the value from either one is then
// resolved together with the project's own path.
std::string IncludedProjectOf(const Ports &ports, const std::string &project) {
    platform::FileSystem &files = *ports.FileSystem;
    const std::string included = IsXmlProjectFile(files, *ports.Xml, project)
                                     ? XmlIncludedProject(files, *ports.Xml, project)
                                     : IniIncludedProject(*ports.Profile, project);
    return ResolveIncludedProject(files, project, included);
}

void ChangeToFolder(platform::FileSystem &files, const std::string &folder) {
    // Drive and folder are two separate attempts, so a failed drive change does not keep the
    // folder change from being tried. The record is filled but not read.
    platform::ErrorRecord ignored;
    platform::ContinuePast(ignored, [&] { files.ChangeDrive(files.GetDriveName(folder)); });
    platform::ContinuePast(ignored, [&] { files.ChangeFolder(folder); });
}

} // namespace

void CollectDocuments(const Ports &ports, Session &session, const CollectionControls &controls,
                      bool singleFile, const std::string &path) {
    // Lives until Collect has returned, so it spans the notices too. ReadSingleDocument creates a
    // second one within this one.
    const Hourglass hourglass(*ports.Pointer);
    Collect(ports, session, controls, singleFile, path);
}

std::string OpenDialogInitialFolder(const Ports &ports, const Session &session) {
    cad::Server &server = *session.Server;
    // The fallback folder is worked out first, even when the included project then replaces it. It
    // comes from the server, while the included project is looked up from the session's
    // CurrentProjectPath. A failure in either goes to the caller.
    std::string folder = server.ProjectManager()->WorkspacePath();
    if (folder.empty()) {
        folder = FirstProjectFolder(server);
    }
    const std::string included = IncludedProjectOf(ports, session.CurrentProjectPath);
    return included.empty() ? folder : ParentFolderOf(*ports.FileSystem, included);
}

platform::FileDialogSettings FileSelectionSettings(const std::string &initialFolder) {
    platform::FileDialogSettings settings;
    settings.InitialFolder = initialFolder;
    settings.DefaultExt = ".kam";
    settings.Title = "Corvane File Selection";
    settings.Filter = "Part File (*.kpt)|*.kpt|Assembly File (*.kam)|*.kam"
                      "|Presentation File (*.kpn)|*.kpn|Drawing File (*.kdw)|*.kdw";
    // The second pair of the filter, the assembly files, in step with the default extension above;
    // reordering the pairs means changing this number.
    settings.FilterIndex = 2;
    return settings;
}

std::string PickDocument(const Ports &ports, const Session &session, const std::string &project) {
    // Only the server's refusal of the project is caught here; a failure while the first folder is
    // worked out goes to the caller.
    try {
        session.Server->ProjectManager()->SetActiveProjectPath(project);
    } catch (...) {
        Notice(*ports.Dialogs, platform::CurrentFailure(std::current_exception()).Text(),
               platform::Icon::Exclamation);
        return {};
    }
    const std::string folder = OpenDialogInitialFolder(ports, session);
    // With no folder found the current folder stays as it is, and the dialog is still shown with
    // an empty first folder.
    if (!folder.empty()) {
        ChangeToFolder(*ports.FileSystem, folder);
    }
    const platform::FileDialogResult picked =
        ports.Dialogs->OpenFile(FileSelectionSettings(folder));
    return picked.Chosen ? picked.FileName : std::string();
}
