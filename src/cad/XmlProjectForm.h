#pragma once
// When a loaded project file counts as the XML form: the parser also takes text or a second
// element at the top, and stops at a NUL, none of which is XML. The server and the program
// must agree on this, or a project would be of one kind to one and another kind to the other.
#include <string>

#include <pugixml.hpp>

namespace cad {

bool IsWellFormedXml(const pugi::xml_document &document, const pugi::xml_parse_result &result,
                     const std::string &bytes);

} // namespace cad
