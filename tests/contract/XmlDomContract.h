// SPDX-License-Identifier: MIT
#pragma once
// The contract of the XML DOM port: one table of cases that every implementation passes. The
// test program of an implementation instantiates XmlDomContract with a factory of it.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>

#include "platform/XmlDocument.h"

struct XmlDomImplementation {
    const char *Name;
    std::function<std::shared_ptr<platform::XmlDom>()> Make;
    // Where a platform's DOM falls short of the port, as its test program notes it: the deepest
    // nesting of elements it loads (0: any), and whether it loads entities made of entities.
    // Such a document is then refused as a whole, never half read.
    int MaxDepth = 0;
    bool LoadsNestedEntities = true;
};

inline void PrintTo(const XmlDomImplementation &implementation, std::ostream *out) {
    *out << implementation.Name;
}

inline std::string ImplementationName(const ::testing::TestParamInfo<XmlDomImplementation> &info) {
    return info.param.Name;
}

class XmlDomContract : public ::testing::TestWithParam<XmlDomImplementation> {
  protected:
    std::shared_ptr<platform::XmlDom> dom = GetParam().Make();
};
