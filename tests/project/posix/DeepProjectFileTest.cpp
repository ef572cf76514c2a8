// SPDX-License-Identifier: MIT
// Nesting as deep as the parser takes: every question and edit answers without recursing once
// per level, for the program and the server. (MSXML loads no more than 256 levels, which the
// contract table checks for Windows.)
#include <gtest/gtest.h>

#include "cad/Server.h"
#include "project/ProjectFilesFixture.h"
#include "project/ProjectFilesXML.h"
#include "standin/ProjectFileReader.h"
#include "support/HostileFiles.h"

namespace {

class DeepProjectFile : public ::testing::Test, public ProjectFilesFixture {};

TEST_F(DeepProjectFile, ElementsAreReadAndEdited) {
    constexpr int kDepth = 200000;
    std::string open, close;
    for (int i = 0; i < kDepth; ++i) {
        open += "<x>";
        close += "</x>";
    }
    // Each value is wrapped separately, so finding the kind, the included project, the path's name
    // and its folder each means going all the way down.
    const std::string deep = "<Project><ProjectType>" + open + "Kaverel" + close +
                             "</ProjectType><IncludedProject>" + open + "Lib.kpj" + close +
                             "</IncludedProject><ProjectPath pathtype=\"Workspace\"><PathName>" +
                             open + "WS" + close + "</PathName><Path>" + open + "ws" + close +
                             "</Path></ProjectPath></Project>";
    const std::string path = Write("Deep.kpj", deep);
    const std::string outcome = OutcomeWithin(
        [&] {
            cad::ProjectFileReader server(files, profile, xml);
            // Collected before the edits, which change the same file.
            std::string answers = std::to_string(IsXmlProjectFile(files, xml, path)) +
                                  std::to_string(XmlIsKaverelProject(files, xml, path)) + " " +
                                  XmlIncludedProject(files, xml, path) + " " +
                                  std::to_string(server.Kind(path)) + " " + server.Workspace(path) +
                                  ";";
            XmlSetShared(files, xml, path);
            XmlSetIncludedProject(files, xml, path, "Other.kpj");
            XmlSetWorkgroup(files, xml, path);
            return answers + std::to_string(server.Kind(path)) + " " +
                   XmlIncludedProject(files, xml, path) + " " +
                   std::to_string(server.SearchPaths(path).size());
        },
        std::chrono::seconds(60));
    // "11" is two answers, XML form and Kaverel project. After the semicolon come the new kind,
    // the new included project and the single search path made from the workspace.
    EXPECT_EQ(outcome, "11 Lib.kpj " + std::to_string(cad::KindKaverel) + " " + (temp / "ws") +
                           ";" + std::to_string(cad::KindShared) + " Other.kpj 1");
}

} // namespace
