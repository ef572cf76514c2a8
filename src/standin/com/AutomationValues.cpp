// SPDX-License-Identifier: MIT
#include "standin/com/AutomationValues.h"

#include "cad/win32/SystemTime.h"
#include "platform/Error.h"
#include "platform/Utf8Text.h"
#include "platform/win32/ComValues.h"

namespace cad {

// Converts texts, flags, times and text lists between the C++ server's types and automation types.
// What goes out belongs to the caller: TextValue detaches its BSTR, and ReplaceTextArray leaves
// the new array in the caller's variable. Failures are thrown, so an interface method must call
// these where exceptions are turned into an HRESULT.
BSTR TextValue(const std::string &text) {
    return platform::Bstr(platform::ValidUtf8(text)).Detach();
}

std::string TextArgument(BSTR text) {
    return platform::Utf8Of(text);
}

VARIANT_BOOL BoolValue(bool flag) {
    // VARIANT_TRUE is -1, so a plain conversion of true, which gives 1, would not equal it.
    return flag ? VARIANT_TRUE : VARIANT_FALSE;
}

DATE DateValue(const DateTime &time) {
    SYSTEMTIME system = SystemTimeOf(time); // taken by a non-const pointer
    DATE date = 0;
    if (!::SystemTimeToVariantTime(&system, &date))
        platform::Raise(platform::ErrInvalidArgument, "a time outside the platform's dates");
    return date;
}

void ReplaceTextArray(SAFEARRAY **variable, const std::vector<std::string> &texts) {
    if (!variable)
        platform::Raise(platform::ErrInvalidArgument, "no array variable");
    // The new array is filled before the old one is destroyed, so a failure on the way leaves the
    // caller's variable as it was. No texts give an array of zero elements, not a null pointer.
    SAFEARRAY *array = ::SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    if (!array)
        platform::Raise(platform::ErrInternal, "out of memory for a list");
    for (LONG index = 0; index < static_cast<LONG>(texts.size()); ++index) {
        platform::Bstr text(platform::ValidUtf8(texts[static_cast<std::size_t>(index)]));
        // The array copies the string.
        const HRESULT result = ::SafeArrayPutElement(array, &index, text.Get());
        if (FAILED(result)) {
            ::SafeArrayDestroy(array);
            throw platform::Failure(static_cast<std::int32_t>(result), "filling a list");
        }
    }
    ::SafeArrayDestroy(*variable);
    *variable = array;
}

} // namespace cad
