// SPDX-License-Identifier: MIT
#pragma once
// Where an XML project file names its kind. The program and the server must read it alike, or
// a project would be of one kind to one and of another kind to the other.
#include <string>

#include "platform/XmlDocument.h"

namespace platform {

inline constexpr const char *ProjectTypeQuery = ".//ProjectType";

// The kind as written: the text of the first ProjectType, "" without one.
inline std::string ProjectTypeText(const XmlDocument &document) {
    return document.Text(document.SelectFirst(ProjectTypeQuery));
}

} // namespace platform
