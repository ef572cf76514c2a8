// SPDX-License-Identifier: MIT
#pragma once
// An owned BSTR at the COM boundary, with text converted between UTF-8 inside and UTF-16
// outside (the owned VARIANT is in Dispatch.h).
#include <string>
#include <string_view>

#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <oleauto.h>

namespace platform {

class Bstr {
  public:
    Bstr() = default;
    // Failure 5 for bytes that are not UTF-8.
    explicit Bstr(std::string_view utf8);
    Bstr(const Bstr &) = delete;
    Bstr &operator=(const Bstr &) = delete;
    ~Bstr() { ::SysFreeString(value_); }

    BSTR Get() const { return value_; }
    BSTR *Out() { return &value_; }
    // Hands the string to whoever frees it next (an out parameter, a VARIANT).
    BSTR Detach();

  private:
    BSTR value_ = nullptr;
};

// A null BSTR is the empty text.
std::string Utf8Of(BSTR text);

} // namespace platform
