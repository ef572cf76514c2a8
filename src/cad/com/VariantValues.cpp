// SPDX-License-Identifier: MIT
#include "cad/com/VariantValues.h"

#include "cad/com/ComFailure.h"
#include "platform/Error.h"
#include "platform/win32/ComValues.h"

namespace cad {

namespace {

constexpr std::int32_t ErrOverflow = 6;
constexpr std::int32_t ErrTypeMismatch = 13;

[[noreturn]] void RaiseConversion(HRESULT result, const char *member) {
    if (result == DISP_E_OVERFLOW)
        throw platform::Failure(ErrOverflow, std::string("Overflow: ") + member);
    throw platform::Failure(ErrTypeMismatch, std::string("Type mismatch: ") + member);
}

// value converted to type, into converted.
void Convert(const VARIANT &value, VARTYPE type, platform::Variant &converted, const char *member) {
    // The platform does not change its source, though its signature says so.
    const HRESULT result =
        ::VariantChangeType(converted.Get(), const_cast<VARIANT *>(&value), 0, type);
    if (FAILED(result))
        RaiseConversion(result, member);
}

} // namespace

std::string TextOf(const VARIANT &value, const char *member) {
    platform::Variant text;
    Convert(value, VT_BSTR, text, member);
    return platform::Utf8Of((*text).bstrVal);
}

std::int32_t Int32Of(const VARIANT &value, const char *member) {
    platform::Variant number;
    Convert(value, VT_I4, number, member);
    return (*number).lVal;
}

bool BoolOf(const VARIANT &value, const char *member) {
    platform::Variant flag;
    Convert(value, VT_BOOL, flag, member);
    return (*flag).boolVal != VARIANT_FALSE;
}

DateTime DateTimeOf(const VARIANT &value, const char *member) {
    platform::Variant date;
    Convert(value, VT_DATE, date, member);
    SYSTEMTIME time{};
    if (!::VariantTimeToSystemTime((*date).date, &time))
        RaiseConversion(DISP_E_OVERFLOW, member);
    return DateTime{time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

Microsoft::WRL::ComPtr<IDispatch> ObjectOf(const VARIANT &value, const char *member) {
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return nullptr;
    case VT_DISPATCH:
        return value.pdispVal;
    default:
        RaiseConversion(DISP_E_TYPEMISMATCH, member);
    }
}

std::vector<std::string> TextsOf(SAFEARRAY *array, const char *member) {
    std::vector<std::string> texts;
    if (!array)
        return texts;
    if (::SafeArrayGetDim(array) != 1)
        RaiseConversion(DISP_E_TYPEMISMATCH, member);
    LONG lower = 0, upper = -1;
    ::SafeArrayGetLBound(array, 1, &lower);
    ::SafeArrayGetUBound(array, 1, &upper);
    VARTYPE type = VT_EMPTY;
    if (FAILED(::SafeArrayGetVartype(array, &type)) || type != VT_BSTR)
        RaiseConversion(DISP_E_TYPEMISMATCH, member);
    for (LONG index = lower; index <= upper; ++index) {
        platform::Bstr text;
        const HRESULT result = ::SafeArrayGetElement(array, &index, text.Out());
        if (FAILED(result))
            RaiseComFailure(result, member);
        texts.push_back(platform::Utf8Of(text.Get()));
    }
    return texts;
}

} // namespace cad
