// SPDX-License-Identifier: MIT
#pragma once
// Late-bound automation: a member found by its name (GetIDsOfNames) and called through
// IDispatch::Invoke, as a script would call it; a call that fails becomes the program's
// Failure with the server's number and text.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Error.h"
#include "platform/win32/WindowsApi.h"
// after windows.h, which they need
#include <oleauto.h>
#include <wrl/client.h>

namespace platform {

// A VARIANT that owns what it holds.
class Variant {
  public:
    Variant();
    explicit Variant(int value);
    explicit Variant(bool value);
    // Bytes that are not UTF-8 (a file name from disk) become U+FFFD, as the report shows them.
    explicit Variant(const std::string &utf8);
    Variant(const Variant &other);
    Variant &operator=(const Variant &other);
    ~Variant();

    const VARIANT &Value() const { return value_; }
    VARIANT *Out(); // cleared, for a result
    // The value as text (VariantChangeType); 13 "Type mismatch" when it has none.
    std::string Text() const;

  private:
    VARIANT value_;
};

enum class DispatchKind { Method, Get, Put };

// One automation object; copies share it (AddRef), the last one releases it.
class DispatchObject {
  public:
    DispatchObject() = default;
    explicit DispatchObject(Microsoft::WRL::ComPtr<IDispatch> object);

    // member with the arguments in the order a caller writes them (for Put the value last).
    Variant Call(const wchar_t *member, DispatchKind kind,
                 const std::vector<Variant> &arguments = {},
                 LCID locale = LOCALE_USER_DEFAULT) const;
    // A call whose result is an object; 424 "Object required" when it returns none.
    DispatchObject Object(const wchar_t *member, DispatchKind kind,
                          const std::vector<Variant> &arguments = {},
                          LCID locale = LOCALE_USER_DEFAULT) const;

    IDispatch *Get() const { return object_.Get(); }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    Microsoft::WRL::ComPtr<IDispatch> object_;
};

constexpr std::int32_t ErrObjectRequired = 424;

// The system's message for an HRESULT, without its line break; "Automation error" where the
// system has none.
std::string SystemText(HRESULT result);

// The program's error for a failed call: an error of the server's own (the code of an
// HRESULT in FACILITY_CONTROL, e.g. 1004, or EXCEPINFO's wCode) as that number, any other
// HRESULT as itself; the server's description, else the system's text for the HRESULT, with
// the member that failed.
Failure AutomationFailure(HRESULT result, EXCEPINFO *exception, const wchar_t *member);

// The object of an IUnknown or IDispatch result; 424 when it is none.
DispatchObject ObjectOf(const Variant &result, const wchar_t *member);

} // namespace platform
