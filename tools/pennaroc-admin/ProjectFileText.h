// SPDX-License-Identifier: MIT
#pragma once
// The text of the project files the admin tool writes (the demo's and `project make`'s).
#include <string>
#include <vector>

// One <ProjectPath> line of an XML project: type "Workspace" or "Workgroup".
std::string XmlProjectPath(const std::string &type, const std::string &name,
                           const std::string &folder);
// An XML project file of the kind (its ProjectType text) with the included project and the
// <ProjectPath> lines given.
std::string XmlProject(const std::string &kind, const std::string &included,
                       const std::string &paths);
// An INI project file: the lines, each ended with CR LF.
std::string IniLines(const std::vector<std::string> &lines);
