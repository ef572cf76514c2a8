// SPDX-License-Identifier: MIT
#include "standin/com/AutomationObject.h"

#include "cad/ServerProgId.h"
#include "platform/Utf8Text.h"
#include "platform/win32/ComValues.h"

namespace cad {

namespace {

// Counts the live automation objects and translates failures of the C++ server for COM callers.
// The same failure takes two routes: FillException serves callers of Invoke, SetThreadError those
// that call the interface directly. The counter is atomic because objects may be created and
// released on different threads.
std::atomic<long> liveObjects{0};

bool IsSmallNumber(std::int32_t number) {
    return number > 0 && number <= 0xFFFF;
}

} // namespace

long LiveAutomationObjects() {
    return liveObjects;
}

LiveAutomationObject::LiveAutomationObject() {
    ++liveObjects;
}

LiveAutomationObject::~LiveAutomationObject() {
    --liveObjects;
}

HRESULT ResultOfFailure(std::int32_t number) {
    if (number < 0)
        return static_cast<HRESULT>(number);
    // The limit matters because MAKE_HRESULT does not mask the code: 0x10000 would spill into the
    // facility bits. Zero and larger numbers become E_FAIL.
    if (IsSmallNumber(number))
        return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, number);
    return E_FAIL;
}

void FillException(EXCEPINFO &info, const platform::Failure &failure) {
    // Overwrites without freeing, so strings already in info must be released first, as Invoke
    // does.
    info = EXCEPINFO{};
    if (IsSmallNumber(failure.Number()))
        info.wCode = static_cast<WORD>(failure.Number());
    else
        info.scode = ResultOfFailure(failure.Number());
    info.bstrSource = platform::Bstr(StandInServerProgId).Detach();
    info.bstrDescription = platform::Bstr(platform::ValidUtf8(failure.Text())).Detach();
}

void SetThreadError(const platform::Failure &failure) {
    Microsoft::WRL::ComPtr<ICreateErrorInfo> created;
    // Without an error object the caller still has the method's HRESULT, so nothing is raised
    // here.
    if (FAILED(::CreateErrorInfo(created.GetAddressOf())))
        return;
    platform::Bstr source(StandInServerProgId);
    platform::Bstr description(platform::ValidUtf8(failure.Text()));
    created->SetSource(source.Get());
    created->SetDescription(description.Get());
    Microsoft::WRL::ComPtr<IErrorInfo> info;
    if (SUCCEEDED(created.As(&info)))
        ::SetErrorInfo(0, info.Get());
}

} // namespace cad
