// SPDX-License-Identifier: MIT
#pragma once
// Error numbers of the stand-in document server, in the range the platform leaves to
// components (facility ITF, as the real server's own errors would be).
#include <cstdint>

namespace cad {

enum ServerErrorNumber : std::int32_t {
    ErrReservedByOther = static_cast<std::int32_t>(0x80040201), // "Document is reserved by ..."
    ErrNotReserved = static_cast<std::int32_t>(0x80040202),
    ErrNotHolder = static_cast<std::int32_t>(0x80040203),
    ErrNotMultiUserProject = static_cast<std::int32_t>(0x80040204),
    ErrStore = static_cast<std::int32_t>(0x80040205),
    ErrDocumentRead = static_cast<std::int32_t>(0x80040206), // a Fail= line or a bad value
    ErrSettings = static_cast<std::int32_t>(0x80040207),
};

} // namespace cad
