// SPDX-License-Identifier: MIT
#pragma once
#include <iosfwd>

// Where a command reads a list of paths ("-") and writes its results and its warnings.
struct AdminStreams {
    std::istream &In;
    std::ostream &Out;
    std::ostream &Err;
};
