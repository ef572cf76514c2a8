/*
 * Decides whether a parsed project file is XML with a single root element.
 */
#include "cad/XmlProjectForm.h"

namespace cad {

bool IsWellFormedXml(const pugi::xml_document &document, const pugi::xml_parse_result &result,
                     const std::string &bytes) {
    // UTF-16 has zero bytes in ordinary letters, so a NUL counts against eight-bit encodings only.
    const bool eightBit =
        result.encoding == pugi::encoding_utf8 || result.encoding == pugi::encoding_latin1;
    if (!result || (eightBit && bytes.find('\0') != std::string::npos))
        return false;
    int elements = 0;
    for (const pugi::xml_node &node : document.children()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            return false;
        // Comments and declarations are neither counted nor refused.
        if (node.type() == pugi::node_element)
            ++elements;
    }
    return elements == 1;
}

} // namespace cad
