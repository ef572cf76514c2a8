// SPDX-License-Identifier: MIT
#pragma once
// Whether bytes are valid UTF-8, judged by the C library's converter, or the platform's on
// Windows (not by our own code).
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>

inline bool IsValidUtf8(const std::string &bytes) {
    return bytes.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(),
                                                  static_cast<int>(bytes.size()), nullptr, 0) > 0;
}
#else
#include <iconv.h>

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
#endif
