// SPDX-License-Identifier: MIT
#include "cad/com/ComFailure.h"

#include <cstdio>

#include "platform/Error.h"
#include "platform/win32/ComValues.h"
#include "platform/win32/WideText.h"

namespace cad {

namespace {

// Failed HRESULTs have the top bit set and are negative as 32-bit integers, so a positive number
// is one of the small runtime errors, such as 53.
std::string TextOfNumber(std::int32_t number) {
    return number > 0 ? platform::StandardErrorText(number)
                      : SystemText(static_cast<HRESULT>(number));
}

// The pointers are cleared as well, so that freeing the same info again does no harm.
void FreeTexts(EXCEPINFO &info) {
    ::SysFreeString(info.bstrSource);
    ::SysFreeString(info.bstrDescription);
    ::SysFreeString(info.bstrHelpFile);
    info.bstrSource = info.bstrDescription = info.bstrHelpFile = nullptr;
}

} // namespace

std::int32_t ComponentNumber(HRESULT result) {
    // A control result with code 0 keeps its whole HRESULT, since 0 would read as no error.
    if (HRESULT_FACILITY(result) == FACILITY_CONTROL && HRESULT_CODE(result) != 0)
        return HRESULT_CODE(result);
    return static_cast<std::int32_t>(result);
}

std::string SystemText(HRESULT result) {
    wchar_t *buffer = nullptr;
    // With ALLOCATE_BUFFER the function expects the address of the pointer, hence the cast.
    // Inserts are ignored because there are no arguments to fill a %1.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    // When no message is found, buffer is still null and length 0, which leads to the fixed text
    // below.
    std::wstring text(buffer ? buffer : L"", length);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (!text.empty())
        return platform::Narrow(text);
    char fixed[40];
    std::snprintf(fixed, sizeof fixed, "Automation error 0x%08lX",
                  static_cast<unsigned long>(result));
    return fixed;
}

void RaiseComFailure(HRESULT result, const std::string &context) {
    const std::int32_t number = ComponentNumber(result);
    std::string text = TextOfNumber(number);
    if (!context.empty())
        text += " (" + context + ")";
    throw platform::Failure(number, text);
}

void RaiseComponentException(EXCEPINFO &info) {
    // A component may put off filling in the structure until asked, so this comes before any field
    // is read.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    std::int32_t number = info.wCode != 0 ? info.wCode : ComponentNumber(info.scode);
    // Neither field gave a number; a failure must not carry 0.
    if (number == 0)
        number = static_cast<std::int32_t>(DISP_E_EXCEPTION);
    // Copied before FreeTexts releases the original.
    std::string text = platform::Utf8Of(info.bstrDescription);
    FreeTexts(info);
    throw platform::Failure(number, text.empty() ? TextOfNumber(number) : text);
}

} // namespace cad
