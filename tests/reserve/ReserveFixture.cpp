// SPDX-License-Identifier: MIT
#include "ReserveFixture.h"

#include <cstdlib>
#include <filesystem>

#include "documents/DocumentStatus.h"
#include "documents/ListViewFiles.h"
#include "documents/clsFiles.h"
#include "standin/ServerState.h"

// Builds a session over a server with an active project, then gives tests the means to fill it and
// look at the outcome. Document writes a file, Fill turns its status into records and then rows,
// and Select picks rows by number. HoldAs and Holder bypass the session and work on the
// reservation store under the platform home, keyed by canonical path. RowState and RecordState
// read the list and the collection separately, so a test can check each on its own.
ReserveFixture::ReserveFixture() {
    ports.Dialogs = platform.dialogs;
    ports.Pointer = platform.pointer;
    session.PlatformHome = platform.home;
    session.LogFolder = platform.temp / "logs";
    session.Server = ports.CreateServer();
    session.Files = std::make_shared<clsFiles>();
    project = platform.XmlProject(platform.projects + "/Design.kpj", "Semi-Isolated");
    session.Server->ProjectManager()->SetActiveProjectPath(project);
    session.StartProjectPath = session.CurrentProjectPath = project;
    session.Server->SetReservationUser("me");
    // Start and current user begin equal. A test that changes only the current one, say to
    // "alice", can see the run reserve as alice and still leave the server at "me".
    session.StartReservationUser = session.CurrentReservationUser = "me";
}

ReserveFixture::~ReserveFixture() = default;

std::string ReserveFixture::Document(const std::string &name, const std::string &lines) {
    const std::string path = work + "/" + name;
    WriteTestFile(path, "CorvaneDocument 1\nBrowserLabel=" + name + "\nVersion=3\n" + lines);
    return path;
}

void ReserveFixture::Fill(const std::vector<std::string> &paths) {
    for (const std::string &path : paths)
        ReadDocumentStatus(*ports.FileSystem, *session.Files, *session.Server->OpenDocument(path));
    ListRecords(*session.Files, list);
}

void ReserveFixture::Select(const std::vector<int> &rows) {
    list.SetSelectedRows(rows);
}

void ReserveFixture::HoldAs(const std::string &path, const std::string &user,
                            const cad::DateTime &since, std::int32_t version) {
    // canonical throws for a path that does not exist, so the document must be written first.
    cad::Reservation reservation{std::filesystem::canonical(path).string(), user, since, version};
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_FALSE(cad::ServerState(platform.home).Store().Reserve(reservation));
}

std::optional<cad::Reservation> ReserveFixture::Holder(const std::string &path) {
    return cad::ServerState(platform.home).Store().Find(std::filesystem::canonical(path).string());
}

std::string ReserveFixture::RowState(int row) const {
    const controls::ListItem &item = list.ListItems(row);
    return item.Text + "|" + item.SubItem(1) + "|" + item.SubItem(2) + "|" +
           (item.Checked ? "x" : "-");
}

std::string ReserveFixture::RecordState(int row) {
    const auto record = session.Files->Item(row);
    return record->CheckedOutBy() + "|" + record->CheckedOutTime() + "|" +
           record->CheckedOutVersion();
}

// The iteration order is unspecified, so callers expecting several files sort the result.
std::vector<std::string> ReserveFixture::TemporaryFiles() const {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(platform.temp.Path()))
        if (entry.path().filename().string().starts_with("Temp$$$"))
            found.push_back(entry.path().string());
    return found;
}
