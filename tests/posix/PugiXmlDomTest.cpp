// SPDX-License-Identifier: MIT
#include "platform/posix/PugiXmlDom.h"

#include "contract/XmlDomContract.h"

// Runs the shared XmlDomContract tests against the pugixml DOM, through a factory that makes a new
// object per call.
INSTANTIATE_TEST_SUITE_P(Contract, XmlDomContract,
                         ::testing::Values(XmlDomImplementation{
                             "Pugixml", [] { return std::make_shared<platform::PugiXmlDom>(); }}),
                         ImplementationName);
