// SPDX-License-Identifier: MIT
#pragma once
// Whether bytes are valid UTF-8, judged by the C library's converter (not by our own code).
#include <iconv.h>
#include <string>
#include <vector>

inline bool IsValidUtf8(const std::string &bytes) {
    iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string in = bytes;
    std::vector<char> out(in.size() * 4 + 4);
    char *inAt = in.data(), *outAt = out.data();
    std::size_t inLeft = in.size(), outLeft = out.size();
    const bool valid =
        iconv(converter, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1) &&
        inLeft == 0;
    iconv_close(converter);
    return valid;
}
