// SPDX-License-Identifier: MIT
#pragma once
// A count as the window shows it: digits grouped in threes with commas ("12,345").
#include <cstdint>
#include <string>

std::string CountText(std::int64_t count);

// "1 document", "12,345 documents": the count with the noun, plural unless the count is 1.
std::string CountOf(std::int64_t count, const std::string &singular, const std::string &plural);
