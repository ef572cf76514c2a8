// SPDX-License-Identifier: MIT
#pragma once
// The XML DOM over pugixml. The parser also takes text or a second element at the top, and
// stops at a NUL, none of which is XML: those documents are refused after the parse. Declared
// 8-bit charsets are converted here both ways, as the library reads Latin-1 at most.
#include "platform/XmlDocument.h"

namespace platform {

class PugiXmlDom : public XmlDom {
  public:
    std::unique_ptr<XmlDocument> Load(const std::string &bytes) const override;
};

} // namespace platform
