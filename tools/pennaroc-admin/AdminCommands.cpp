// SPDX-License-Identifier: MIT
#include "AdminCommands.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "BulkReservations.h"
#include "CommandLine.h"
#include "DemoWorkgroup.h"
#include "Listings.h"
#include "ProjectFileText.h"
#include "StoreAccess.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/PlatformHome.h"
#include "platform/Text.h"
#include "reserve/AuditTrail.h"
#include "standin/ServerPaths.h"
#include "standin/ServerState.h"
#include "standin/StandInDocument.h"
#include "standin/StandInProjectManager.h"

namespace {

using State = std::shared_ptr<cad::ServerState>;

// Made only once the arguments are known to be good, so a bad call leaves the home alone.
State OpenState(const std::string &platformHome) {
    return std::make_shared<cad::ServerState>(cad::AbsolutePath(platformHome));
}

int Init(const CommandLine &line, const std::string &home, AdminStreams streams) {
    // Arguments are checked before OpenState, in keeping with the rule above it.
    line.Expect(1, 0, {"store", "audit-folder"});
    State state = OpenState(home);
    if (std::optional<std::string> store = line.Option("store")) {
        std::string path = cad::AbsolutePath(*store);
        // This has to be asked before the store is opened, because opening in CreateIfMissing mode
        // makes the file. The inner block then closes the store before its permissions are changed
        // and it is checked. A store that was there before keeps its sharing as it is.
        const bool made = !cad::PathExists(path);
        { cad::ReservationStore opened(path, cad::ReservationStore::Mode::CreateIfMissing); }
        if (made)
            ShareWithFolderGroup(path);
        CheckStoreWritable(path);
        // The setting is written last: if the store cannot be opened or written, the exception
        // leaves the earlier setting in force. The audit folder below follows the same order.
        state->Settings().Set("Store", path);
    }
    if (std::optional<std::string> audit = line.Option("audit-folder")) {
        std::string folder = cad::AbsolutePath(*audit);
        CheckAuditLogWritable(folder);
        state->Settings().Set("AuditFolder", folder);
    }
    // The report is read back from the state, not from the options, so init without options shows
    // the settings in force.
    streams.Out << "Settings: " << state->Settings().SettingsPath() << "\n"
                << "Store: " << state->Store().Path() << "\n"
                << "Audit log: "
                << AuditLogPath(state->Settings().AuditFolder(
                       platform::LogFolderOf(cad::AbsolutePath(home))))
                << "\n";
    return 0;
}

// A Shared project whose workspace and one workgroup search path are the folder, so that a
// tree made for trying larger sizes can be chosen in the window and checked out.
void MakeProject(const std::string &home, const std::string &projectPath,
                 const std::string &folderPath, std::ostream &out) {
    std::string project = cad::AbsolutePath(projectPath);
    std::string folder = cad::AbsolutePath(folderPath);
    State state = OpenState(home);
    platform::FileSystem &files = state->Files();
    // Both checks come before anything is written, so a missing folder or an existing project file
    // ends the command with neither the file nor the settings changed.
    if (!files.FolderExists(folder))
        platform::Raise(platform::ErrPathNotFound, folder);
    if (cad::PathExists(project))
        platform::Raise(platform::ErrFileAlreadyExists, project);
    // The workgroup path is named after the last part of the folder, so /data/large gives "large".
    // A folder without such a part falls back to "Workgroup".
    std::string name = files.GetFileName(folder);
    files.WriteFile(
        project,
        XmlProject("Shared", "",
                   XmlProjectPath("Workspace", "Workspace", folder) +
                       XmlProjectPath("Workgroup", name.empty() ? "Workgroup" : name, folder)));
    // The project is registered only once its file is written, so a failed write leaves no entry
    // for it in the settings.
    state->Settings().AddProject(project);
    out << "Project: " << project << "\n"
        << "Workgroup: " << folder << "\n";
}

int Project(const CommandLine &line, const std::string &home, AdminStreams streams) {
    const auto &words = line.Words();
    // A missing verb becomes an empty string, which matches no branch and ends in the usage error
    // at the bottom.
    const std::string verb = words.size() >= 2 ? words[1] : "";
    if (verb == "add") {
        // Two command words and exactly one argument are required here, which is what makes
        // words[2] below valid; "make" likewise secures words[2] and words[3].
        line.Expect(2, 1, {});
        State state = OpenState(home);
        std::string path = cad::AbsolutePath(words[2]);
        if (!state->Files().FileExists(path))
            platform::Raise(platform::ErrFileNotFound, path);
        state->Settings().AddProject(path);
        return 0;
    }
    if (verb == "make") {
        line.Expect(2, 2, {});
        MakeProject(home, words[2], words[3], streams.Out);
        return 0;
    }
    if (verb == "list") {
        line.Expect(2, 0, {});
        std::int32_t count = 0;
        std::vector<std::string> paths;
        cad::StandInProjectManager(OpenState(home)).ListProjects(count, paths);
        for (const std::string &path : paths)
            streams.Out << path << "\n";
        return 0;
    }
    throw UsageError("project: expected \"add PATH\", \"make PROJECT DIR\" or \"list\"");
}

bool IsDocumentName(const std::filesystem::path &path) {
    static const char *const kinds[] = {".kpt", ".kam", ".kdw", ".kpn", ".kdv"};
    // The extension is lowered before the comparison, so PART.KPT counts as well as part.kpt.
    const std::string extension = platform::LowerCase(cad::Utf8Path(path.extension()));
    return std::find(std::begin(kinds), std::end(kinds), extension) != std::end(kinds);
}

int Documents(const CommandLine &line, const std::string &home, AdminStreams streams) {
    line.Expect(1, 1, {});
    State state = OpenState(home);
    std::string folder = cad::AbsolutePath(line.Words()[1]);
    if (!state->Files().FolderExists(folder))
        platform::Raise(platform::ErrPathNotFound, folder);
    std::vector<std::string> found;
    namespace fs = std::filesystem;
    // The walk uses the error_code forms, so a failure partway ends the loop instead of throwing,
    // and what was found until then is still listed. Folders without read permission are skipped
    // and do not count as errors.
    std::error_code error;
    fs::recursive_directory_iterator entries(cad::FilesystemPath(folder),
                                             fs::directory_options::skip_permission_denied, error);
    for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
        std::error_code status;
        // This follows links, so a link to a regular file is judged by the link's own name and can
        // be listed. Links to folders are not entered, since the iterator is not told to follow
        // them, and so a link back to a parent cannot make the walk endless.
        const bool regular = entries->is_regular_file(status);
        // A link that loops (or leads nowhere readable) is no document; the rest still are.
        if (status && entries->is_symlink())
            streams.Err << "pennaroc-admin: skipped the link " << cad::Utf8Path(entries->path())
                        << ": " << status.message() << "\n";
        if (regular && IsDocumentName(entries->path()))
            found.push_back(cad::Utf8Path(entries->path()));
    }
    // An incomplete walk is a warning on the error stream only: the documents found are still
    // printed and the exit status stays 0.
    if (error)
        streams.Err << "pennaroc-admin: " << folder
                    << " was not read to the end: " << error.message() << "\n";
    // Directory iteration has no defined order; sorting keeps the output the same from run to run.
    std::sort(found.begin(), found.end());
    for (const std::string &path : found) {
        streams.Out << path << "\t";
        // Each document has its own try block, so one that cannot be opened gets a reason on its
        // own line, after the path and tab already written, and the rest still follow.
        try {
            auto document = cad::OpenStandInDocument(state, path);
            streams.Out << document->BrowserLabel() << "\t"
                        << (document->IsReserved() ? document->ReservedByName() : "available")
                        << "\n";
        } catch (const platform::Failure &failure) {
            streams.Out << "cannot be opened: " << failure.Text() << "\n";
        }
    }
    return 0;
}

int Demo(const CommandLine &line, const std::string &home, AdminStreams streams) {
    line.Expect(1, 1, {});
    MakeDemoWorkgroup(*OpenState(home), cad::AbsolutePath(line.Words()[1]), streams.Out);
    return 0;
}

} // namespace

int RunAdminCommand(const CommandLine &line, const std::string &platformHome,
                    AdminStreams streams) {
    using Command = int (*)(const CommandLine &, const std::string &, AdminStreams);
    // All handlers share one signature so that they can stand in this table. Only the first word
    // is matched here; a handler such as Project reads its own second word. A new command needs a
    // row here and an Expect call of its own.
    static const std::pair<const char *, Command> commands[] = {
        {"init", Init},
        {"project", Project},
        {"reservations", ListReservations},
        {"reserve", ReserveDocuments},
        {"release", ReleaseDocuments},
        {"audit", ListAuditEntries},
        {"documents", Documents},
        {"demo", Demo},
    };
    // This must precede the lookup, which reads the first word without checking that there is one.
    if (line.Words().empty())
        throw UsageError("no command given");
    for (const auto &[name, run] : commands)
        if (line.Words()[0] == name)
            return run(line, platformHome, streams);
    throw UsageError("unknown command \"" + line.Words()[0] + "\"");
}
