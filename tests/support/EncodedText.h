// SPDX-License-Identifier: MIT
#pragma once
// Fixture texts in the encodings and line breaks that files come in.
#include <string>

// ASCII text as UTF-16 with its byte order mark.
std::string Utf16WithMark(const std::string &ascii, bool bigEndian = false);
// Text written with CR LF, each CR LF replaced by eol.
std::string WithLineBreaks(const std::string &crlfText, const std::string &eol);
