// SPDX-License-Identifier: MIT
#include "ProjectFileText.h"

namespace {
// Meant for element text only, as quotes are left alone. Working on the input one character at a
// time keeps the ampersands it inserts from being escaped again.
std::string XmlEscaped(const std::string &text) {
    std::string escaped;
    for (char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}
} // namespace

// The type lands in an attribute unescaped, so it must be free of markup characters.
std::string XmlProjectPath(const std::string &type, const std::string &name,
                           const std::string &folder) {
    return "    <ProjectPath pathtype=\"" + type + "\"><PathName>" + XmlEscaped(name) +
           "</PathName><Path>" + XmlEscaped(folder) + "</Path></ProjectPath>\n";
}

// The paths are markup already, built by XmlProjectPath; escaping them would turn their tags into
// text.
std::string XmlProject(const std::string &kind, const std::string &included,
                       const std::string &paths) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Project>\n  <ProjectType>" + kind +
           "</ProjectType>\n  <IncludedProject>" + XmlEscaped(included) +
           "</IncludedProject>\n  <ProjectPaths>\n" + paths + "  </ProjectPaths>\n</Project>\n";
}

std::string IniLines(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text;
}
