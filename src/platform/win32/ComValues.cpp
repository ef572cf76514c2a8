// SPDX-License-Identifier: MIT
#include "platform/win32/ComValues.h"

#include "platform/Error.h"
#include "platform/win32/WideText.h"

namespace platform {

// Carries text over the COM boundary as BSTRs allocated and read back by length, not up to a NUL;
// Detach leaves null behind, so the destructor does not free a string handed on.
Bstr::Bstr(std::string_view utf8) {
    const std::wstring wide = Wide(utf8);
    value_ = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!value_)
        Raise(ErrInternal, "out of memory for a text of " + std::to_string(wide.size()));
}

BSTR Bstr::Detach() {
    BSTR value = value_;
    value_ = nullptr;
    return value;
}

std::string Utf8Of(BSTR text) {
    return Narrow(std::wstring_view(text, ::SysStringLen(text)));
}

} // namespace platform
