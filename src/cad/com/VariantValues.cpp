// SPDX-License-Identifier: MIT
#include "cad/com/VariantValues.h"

#include "cad/win32/SystemTime.h"
#include "platform/Error.h"
#include "platform/win32/ComValues.h"
#include "platform/win32/WideText.h"

namespace cad {

namespace {

// Turns what an Automation call delivers into the program's own types. The scalar readers go
// through Converted, which has the platform coerce the value into a second variant and hands a
// failure to RaiseConversion. ObjectOrNothing and TextsOf test the type themselves and coerce
// nothing.
constexpr std::int32_t ErrOverflow = 6;
constexpr std::int32_t ErrTypeMismatch = 13;

// A result other than DISP_E_OVERFLOW, whatever its cause, comes out as error 13.
[[noreturn]] void RaiseConversion(HRESULT result, const wchar_t *member) {
    if (result == DISP_E_OVERFLOW)
        throw platform::Failure(ErrOverflow, "Overflow: " + platform::Narrow(member));
    throw platform::Failure(ErrTypeMismatch, "Type mismatch: " + platform::Narrow(member));
}

platform::Variant Converted(const VARIANT &value, VARTYPE type, const wchar_t *member) {
    platform::Variant converted;
    // The platform does not change its source, though its signature says so.
    const HRESULT result =
        ::VariantChangeType(converted.Out(), const_cast<VARIANT *>(&value), 0, type);
    if (FAILED(result))
        RaiseConversion(result, member);
    return converted;
}

} // namespace

std::string TextOf(const VARIANT &value, const wchar_t *member) {
    // The temporary variant lives until the end of the full expression, so bstrVal can still be
    // read while Utf8Of runs.
    return platform::Utf8Of(Converted(value, VT_BSTR, member).Value().bstrVal);
}

std::int32_t Int32Of(const VARIANT &value, const wchar_t *member) {
    return Converted(value, VT_I4, member).Value().lVal;
}

bool BoolOf(const VARIANT &value, const wchar_t *member) {
    // VARIANT_TRUE is -1, not 1, hence the comparison with VARIANT_FALSE.
    return Converted(value, VT_BOOL, member).Value().boolVal != VARIANT_FALSE;
}

DateTime DateTimeOf(const VARIANT &value, const wchar_t *member) {
    SYSTEMTIME time{};
    // A date that converts but does not fit SYSTEMTIME is reported as error 6, not 13.
    if (!::VariantTimeToSystemTime(Converted(value, VT_DATE, member).Value().date, &time))
        RaiseConversion(DISP_E_OVERFLOW, member);
    return DateTimeOf(time);
}

std::optional<platform::DispatchObject> ObjectOrNothing(const VARIANT &value,
                                                        const wchar_t *member) {
    // The type must match exactly: a text, a number or a VT_UNKNOWN ends in the default branch.
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return std::nullopt;
    case VT_DISPATCH:
        if (!value.pdispVal)
            return std::nullopt;
        return platform::DispatchObject(value.pdispVal);
    default:
        RaiseConversion(DISP_E_TYPEMISMATCH, member);
    }
}

std::vector<std::string> TextsOf(SAFEARRAY *array, const wchar_t *member) {
    std::vector<std::string> texts;
    if (!array)
        return texts;
    VARTYPE type = VT_EMPTY;
    // Must precede the loop, which passes a single index and receives each element as a BSTR.
    if (::SafeArrayGetDim(array) != 1 || FAILED(::SafeArrayGetVartype(array, &type)) ||
        type != VT_BSTR)
        RaiseConversion(DISP_E_TYPEMISMATCH, member);
    // An array without elements has its upper bound one below the lower, as 0 and -1 here, so the
    // loop does not run.
    LONG lower = 0, upper = -1;
    ::SafeArrayGetLBound(array, 1, &lower);
    ::SafeArrayGetUBound(array, 1, &upper);
    for (LONG index = lower; index <= upper; ++index) {
        platform::Bstr text;
        const HRESULT result = ::SafeArrayGetElement(array, &index, text.Out());
        if (FAILED(result))
            throw platform::AutomationFailure(result, nullptr, member);
        texts.push_back(platform::Utf8Of(text.Get()));
    }
    return texts;
}

} // namespace cad
