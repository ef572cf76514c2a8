// SPDX-License-Identifier: MIT
#pragma once
// The temporary reservation project's cases: project files of both forms, a server to activate
// them on, and the checks that tables of both platforms share.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "project/ProjectFilesFixture.h"
#include "project/ProjectServer.h"
#include "project/TemporaryProject.h"

inline const char *const PermissionHint = "Hint: \r"
                                          "You need full access rights to files and directories\r"
                                          "from your Corvane project.\r";

// The box for a permission failure of the step named by label.
inline std::string PermissionBox(const std::string &label, const std::string &text) {
    return "Modul: " + label + "\rError: " + text + "\r\r" + PermissionHint;
}

inline std::string XmlProject(const std::string &kind, const std::string &included,
                              const std::string &workspace) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n  <ProjectType>" + kind +
           "</ProjectType>\n  <IncludedProject>" + included +
           "</IncludedProject>\n  <ProjectPaths>\n    <ProjectPath pathtype=\"Workspace\">"
           "<PathName>Workspace</PathName><Path>" +
           workspace + "</Path></ProjectPath>\n  </ProjectPaths>\n</Project>\n";
}

inline std::string IniProject(const std::string &kind, const std::string &included,
                              const std::string &workspace) {
    return "; kept\r\n[Project Defaults]\r\nMultiUser=" + kind +
           "\r\n\r\n[Included Path File]\r\nIncluded Pathfile=" + included +
           "\r\n\r\n[Workspace]\r\nWorkspace=" + workspace + "\r\n";
}

// A file already in a copy's place (an earlier run's copy, anyone's file, a link) is never
// taken over: the preparation fails naming it, without a box (no permission failure), leaves
// it as it was, and gives only the paths of the copies it made.
struct InTheWayCase {
    const char *name;
    const char *inTheWay;
    enum { Writable, ReadOnly, Link } kind;
    bool firstMade;
};

// DeleteTempProject deletes only the two temporary names, never through a link.
struct DeleteCase {
    const char *name;
    const char *file;
    enum { Regular, ReadOnly, Folder, Link } kind;
    bool deleted;
};

class TemporaryProject : public ::testing::Test, public ProjectFilesFixture {
  public:
    void SetUp() override { session.Server = ProjectServer(ports, home); }

    std::string Active() { return session.Server->ProjectManager()->ActiveProjectPath(); }
    void Activate(const std::string &path) {
        session.Server->ProjectManager()->SetActiveProjectPath(path);
    }
    // The folder of the active project's search path of that name, "" when there is none.
    std::string SearchPath(const std::string &name) {
        std::int32_t count = 0;
        std::vector<std::string> names, folders;
        session.Server->ProjectManager()->ListSearchPaths(count, names, folders);
        for (std::int32_t i = 0; i < count; ++i)
            if (names[i] == name)
                return folders[i];
        return {};
    }

    void ExpectNotTakenOver(const std::vector<InTheWayCase> &cases);
    void ExpectDeleted(const std::vector<DeleteCase> &cases);
};

// Every file below folder with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string &folder);
