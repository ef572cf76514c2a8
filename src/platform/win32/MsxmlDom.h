// SPDX-License-Identifier: MIT
#pragma once
// The XML DOM over MSXML through COM: DOMDocument 6.0, or 3.0 where 6.0 is missing, with
// XPath selection. MSXML holds the tree; the bytes are decoded and encoded here, by the rules
// of the port, since MSXML would refuse an encoding it does not know, write a byte order mark
// of its own and expand the entities of a DTD. COM is initialised on each thread that loads.
#include "platform/XmlDocument.h"

namespace platform {

class MsxmlDom : public XmlDom {
  public:
    std::unique_ptr<XmlDocument> Load(const std::string &bytes) const override;
};

} // namespace platform
