// SPDX-License-Identifier: MIT
#include "DocumentsFixture.h"

#include <filesystem>

#include "documents/FolderQueue.h"
#include "documents/clsFiles.h"
#include "standin/ServerState.h"

// Sets up what the document tests share: a tree of document files, a log folder and a session
// whose server and ports run against them. Tests write files with Document, reserve them with
// Reserve, run Walk or a single read, and then compare Recorded and the logs. The folders must
// exist before anything is written or logged, and the pump and pointer are put into the ports
// first so that tests can inspect them afterwards.
DocumentsFixture::DocumentsFixture() {
    std::filesystem::create_directories(tree);
    session.LogFolder = temp / "logs";
    std::filesystem::create_directories(session.LogFolder);
    ports.Pump = pump;
    ports.Pointer = pointer;
    session.Server = ports.CreateServer();
    session.Files = std::make_shared<clsFiles>();
}

DocumentsFixture::~DocumentsFixture() = default;

std::string DocumentsFixture::Document(const std::string &relative, const std::string &lines) {
    const std::string path = tree + "/" + relative;
    WriteTestFile(path, "CorvaneDocument 1\nBrowserLabel=" + relative + "\n" + lines);
    return path;
}

void DocumentsFixture::Reserve(const std::string &path, const std::string &user,
                               const cad::DateTime &since, std::int32_t version) {
    cad::ServerState state(home);
    cad::Reservation reservation;
    // canonical throws when the file does not exist, so Document must come before Reserve.
    reservation.Path = std::filesystem::canonical(path).string();
    reservation.User = user;
    reservation.Since = since;
    reservation.Version = version;
    // A result that tests true means the store refused. The assertion then leaves this helper
    // only; the test itself goes on.
    ASSERT_FALSE(state.Store().Reserve(reservation));
}

DocumentWalk DocumentsFixture::NewWalk() {
    // The clock moves on by step at each call, so times depend on the number of calls and not on
    // the machine. The lambda holds this, so the walk must not outlive the fixture.
    return DocumentWalk(*ports.Pump, *ports.FileSystem, session.LogFolder,
                        [this] { return now += step; });
}

WalkContext DocumentsFixture::Context() {
    return WalkContextOf(ports, session);
}

void DocumentsFixture::Walk(const std::string &folder) {
    DocumentWalk walk = NewWalk();
    FolderQueue queue;
    QueueFolder(*ports.Search, queue, folder);
    while (!queue.Empty()) {
        // The folder stays at the front while it is read and is popped afterwards; the queue is
        // passed along so that further folders can join it.
        FindDocuments(Context(), queue, queue.Front(), walk);
        queue.PopFront();
    }
    // Finish comes before the results are read. The two counts add up over several walks, while
    // storeFailure keeps the last one only.
    walk.Finish();
    unreadDocuments += walk.Log().Unread();
    unwrittenLogLines += walk.Log().Unwritten();
    storeFailure = walk.StoreFailure();
}

std::vector<std::string> DocumentsFixture::Recorded() const {
    std::vector<std::string> recorded;
    for (std::int32_t i = 1; i <= session.Files->Count(); ++i) {
        auto record = session.Files->Item(i);
        std::string folder = record->FilePath();
        // Below the tree, "/sub" is left and becomes "sub/held.kam"; for a document in the tree
        // itself nothing is left and the file name stands alone.
        if (folder.starts_with(tree))
            folder.erase(0, tree.size());
        recorded.push_back(folder.empty() ? record->FileName()
                                          : folder.substr(1) + "/" + record->FileName());
    }
    return recorded;
}

std::string DocumentsFixture::ErrorLog() const {
    return ReadTestFile(session.LogFolder + "/Pennaroc.err");
}

std::string DocumentsFixture::InfoLog() const {
    return ReadTestFile(session.LogFolder + "/Info.log");
}
