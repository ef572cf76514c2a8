// SPDX-License-Identifier: MIT
#pragma once
// Module ProjectFilesXML: the questions asked of an XML project file and the three edits of
// the temporary reservation project. Every operation loads the file afresh; an edit saves it
// back, in the encoding it was read in, only when it found its node; an encoding that cannot
// be written, or cannot hold the edit, fails (75) and leaves the file as it was.
#include <string>

#include "platform/FileSystem.h"
#include "platform/XmlDocument.h"

// A well-formed XML document with a document element.
bool IsXmlProjectFile(platform::FileSystem &files, const platform::XmlDom &xml,
                      const std::string &path);
// The first ProjectType reads "Kaverel" exactly.
bool XmlIsKaverelProject(platform::FileSystem &files, const platform::XmlDom &xml,
                         const std::string &path);
// The text of the first IncludedProject; "" when it is empty or missing.
std::string XmlIncludedProject(platform::FileSystem &files, const platform::XmlDom &xml,
                               const std::string &path);
// The first text or element inside the first ProjectType reads "Shared". 91 when it has neither.
void XmlSetShared(platform::FileSystem &files, const platform::XmlDom &xml,
                  const std::string &path);
// The first ProjectPath whose pathtype is "Workspace" becomes the workgroup search path
// "Pennaroc_WS" with the same folder. 91 when the element has no content.
void XmlSetWorkgroup(platform::FileSystem &files, const platform::XmlDom &xml,
                     const std::string &path);
// The first IncludedProject's whole text becomes value. 5 for a value with a control
// character other than tab and line feed, which would not read back as written.
void XmlSetIncludedProject(platform::FileSystem &files, const platform::XmlDom &xml,
                           const std::string &path, const std::string &value);
