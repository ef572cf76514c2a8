// SPDX-License-Identifier: MIT
#pragma once
// A failed COM call as the program's failure: the component's own number and text where it
// raised an exception, else the HRESULT and the system's text for it.
#include <cstdint>
#include <string>

#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <oaidl.h>

namespace cad {

// The number a caller sees for a result: the small number itself for the control facility's
// results (where 53 travels as 0x800A0035), the HRESULT for everything else.
std::int32_t ComponentNumber(HRESULT result);

// The system's message for a result, without the line break; a fixed text naming the number
// where the system has none.
std::string SystemText(HRESULT result);

// context (what was being done) follows the system's text in brackets.
[[noreturn]] void RaiseComFailure(HRESULT result, const std::string &context);

// Frees the texts of info.
[[noreturn]] void RaiseComponentException(EXCEPINFO &info);

} // namespace cad
