// SPDX-License-Identifier: MIT
#include "project/TemporaryProjectFixture.h"

namespace fs = std::filesystem;

// Runs tables of cases against the fixture's temporary folder and checks the disk after each one.
// One check puts something where a copy would go and expects the preparation to fail; the other
// deletes a path twice and looks at what is left. Both keep a separate file as the target for
// links and read it last, so a write or deletion through a link would show. The folder snapshot
// maps paths to bytes, so equal snapshots mean the same files with the same content.
std::map<std::string, std::string> FilesBelow(const std::string &folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadTestFile(entry.path().string());
    return files;
}

void TemporaryProject::ExpectNotTakenOver(const std::vector<InTheWayCase> &cases) {
    const std::string victim = Write("Elsewhere/victim.kpj", "victim");
    for (const InTheWayCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves its obstacle, and perhaps a first copy, behind; either would be
        // in the way of this one. The link target lies outside both trees and survives.
        RemoveTestTree(temp / "P");
        RemoveTestTree(temp / "Lib");
        const std::string included = Write("Lib/L.kpj", XmlProject("Single User", "", "LibWS"));
        const std::string chosen = Write("P/P.kpj", XmlProject("Semi-Isolated", included, "WS"));
        const std::string inTheWay = temp / c.inTheWay;
        if (c.kind == InTheWayCase::Link)
            fs::create_symlink(victim, inTheWay);
        else
            Write(c.inTheWay, "earlier");
        if (c.kind == InTheWayCase::ReadOnly)
            MakeReadOnly(inTheWay);
        std::vector<std::string> created;

        std::string first, second;
        const auto failure =
            PrepareReservationProject(ports, session, chosen, first, second,
                                      [&](const std::string &path) { created.push_back(path); });

        // Ends the whole table on success, because the lines below dereference the failure.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Number(), platform::ErrFileAlreadyExists);
        EXPECT_EQ(failure->Text(), "File already exists: " + inTheWay);
        EXPECT_TRUE(dialogs->Shown.empty());
        EXPECT_FALSE(session.Err.Pending());
        EXPECT_EQ(ReadTestFile(inTheWay), c.kind == InTheWayCase::Link ? "victim" : "earlier");
        EXPECT_EQ(fs::is_symlink(inTheWay), c.kind == InTheWayCase::Link);
        // With Lib/Temp$$$01.kpj in the way, the copy beside P.kpj already exists and is reported;
        // with P/Temp$$$00.kpj in the way, nothing is.
        const std::string firstCopy = temp / "P/Temp$$$00.kpj";
        EXPECT_EQ(first, c.firstMade ? firstCopy : "");
        EXPECT_EQ(second, "");
        EXPECT_EQ(created,
                  c.firstMade ? std::vector<std::string>{firstCopy} : std::vector<std::string>{});
        EXPECT_EQ(Active(), chosen);
    }
    EXPECT_EQ(ReadTestFile(victim), "victim");
}

void TemporaryProject::ExpectDeleted(const std::vector<DeleteCase> &cases) {
    const std::string target = Write("target.kpj", "target");
    for (const DeleteCase &c : cases) {
        const std::string folder = temp / c.name;
        const std::string path = temp / (std::string(c.name) + "/" + c.file);
        // A folder case creates a directory under the file's own name; the others need just its
        // parent.
        fs::create_directories(c.kind == DeleteCase::Folder ? path : folder);
        if (c.kind == DeleteCase::Link)
            fs::create_symlink(target, path);
        else if (c.kind != DeleteCase::Folder)
            WriteTestFile(path, "copy");
        if (c.kind == DeleteCase::ReadOnly)
            MakeReadOnly(path);

        DeleteTempProject(files, path);
        // The status of the link itself is asked, since plain exists would follow it to the
        // target.
        EXPECT_EQ(!fs::exists(fs::symlink_status(path)), c.deleted) << c.name;
        // The second call meets a path that is already gone or was refused before, and must change
        // nothing.
        DeleteTempProject(files, path);
        EXPECT_EQ(!fs::exists(fs::symlink_status(path)), c.deleted) << c.name;
    }
    EXPECT_EQ(ReadTestFile(target), "target");
    EXPECT_FALSE(session.Err.Pending());
}
