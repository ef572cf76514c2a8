// SPDX-License-Identifier: MIT
#include "cad/com/ComApartment.h"

#include "platform/win32/Dispatch.h"
#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <objbase.h>

namespace cad {

std::shared_ptr<ComApartment> ComApartment::Enter() {
    const HRESULT result = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(result))
        throw platform::AutomationFailure(result, nullptr, L"entering a single-threaded apartment");
    // S_FALSE too must be balanced.
    return std::shared_ptr<ComApartment>(new ComApartment());
}

ComApartment::~ComApartment() {
    ::CoUninitialize();
}

} // namespace cad
