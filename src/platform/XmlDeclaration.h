// SPDX-License-Identifier: MIT
#pragma once
// What every XML DOM implementation reads from and writes into a file's bytes alike: the
// encoding its declaration names, the reference of a character its 8-bit charset lacks, and
// the failure of a save that cannot keep the encoding.
#include <string>

namespace platform {

// The encoding named by the declaration of a file in 8-bit text, "" when it names none.
std::string DeclaredXmlEncoding(const std::string &bytes);

std::string XmlCharacterReference(char32_t c);

// Failure 75: the document cannot be written back as it was read, for the reason why.
[[noreturn]] void RaiseXmlUnwritable(const std::string &why, const std::string &path);

} // namespace platform
