#pragma once
#include <string>

// text as a JSON string literal, quotes included; UTF-8 passes through, control characters
// are escaped.
std::string JsonString(const std::string &text);
