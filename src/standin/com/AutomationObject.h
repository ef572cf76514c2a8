// SPDX-License-Identifier: MIT
#pragma once
// The common part of the automation objects: reference counting, IDispatch answered by the
// interface's type information, and a failure of the C++ server raised to the caller as an
// exception with the failure's number and text.
#include <memory>
#include <optional>
#include <utility>

#include "platform/Error.h"
#include "standin/com/TypeLibrary.h"
#include "standin/com/UnknownObject.h"
// after windows.h, which it needs
#include <StandInServerTypes.h>

namespace cad {

// The result a failed method returns: the number itself when it is an HRESULT, else the
// number in the control facility (53 as 0x800A0035), as automation callers read it back.
HRESULT ResultOfFailure(std::int32_t number);
// Fills info with the failure (small numbers as wCode, HRESULTs as scode).
void FillException(EXCEPINFO &info, const platform::Failure &failure);
// The thread's error object, for callers that bind to the interfaces themselves.
void SetThreadError(const platform::Failure &failure);

template <class Interface>
class AutomationObject : public UnknownObject<Interface>, public ISupportErrorInfo {
  public:
    explicit AutomationObject(std::shared_ptr<TypeLibrary> types)
        : types_(std::move(types)), typeInfo_(types_->InfoOf(__uuidof(Interface))) {}

    // One object: ISupportErrorInfo's IUnknown is the interface's.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override {
        return UnknownObject<Interface>::QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return UnknownObject<Interface>::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return UnknownObject<Interface>::Release(); }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *count) override {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo **info) override {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        typeInfo_->AddRef();
        *info = typeInfo_.Get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR *names, UINT count, LCID,
                                            DISPID *ids) override {
        return ::DispGetIDsOfNames(typeInfo_.Get(), names, count, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags,
                                     DISPPARAMS *parameters, VARIANT *result, EXCEPINFO *exception,
                                     UINT *badArgument) override {
        failure_.reset();
        EXCEPINFO ignored{};
        EXCEPINFO &info = exception ? *exception : ignored;
        const HRESULT outcome = typeInfo_->Invoke(static_cast<Interface *>(this), member, flags,
                                                  parameters, result, &info, badArgument);
        if (!failure_) {
            if (!exception)
                ClearException(ignored);
            return outcome;
        }
        ClearException(info);
        if (exception)
            FillException(*exception, *failure_);
        failure_.reset();
        return DISP_E_EXCEPTION;
    }

    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID id) override {
        return id == __uuidof(Interface) ? S_OK : S_FALSE;
    }

  protected:
    void *OtherInterface(REFIID id) override {
        if (id == __uuidof(IDispatch))
            return static_cast<Interface *>(this);
        if (id == __uuidof(ISupportErrorInfo))
            return static_cast<ISupportErrorInfo *>(this);
        return nullptr;
    }

    // Runs one method's work; a failure is kept for Invoke and set as the thread's error.
    template <class Work> HRESULT Guarded(Work &&work) noexcept {
        try {
            std::forward<Work>(work)();
            return S_OK;
        } catch (...) {
            failure_ = platform::CurrentFailure(std::current_exception());
            SetThreadError(*failure_);
            return ResultOfFailure(failure_->Number());
        }
    }
    // An out parameter: value's result stored, or the failure.
    template <class T, class Value> HRESULT Give(T *out, Value &&value) noexcept {
        if (!out)
            return E_POINTER;
        return Guarded([&] { *out = std::forward<Value>(value)(); });
    }

    const std::shared_ptr<TypeLibrary> &Types() const { return types_; }

  private:
    static void ClearException(EXCEPINFO &info) {
        ::SysFreeString(info.bstrSource);
        ::SysFreeString(info.bstrDescription);
        ::SysFreeString(info.bstrHelpFile);
        info = EXCEPINFO{};
    }

    std::shared_ptr<TypeLibrary> types_;
    Microsoft::WRL::ComPtr<ITypeInfo> typeInfo_;
    std::optional<platform::Failure> failure_;
};

} // namespace cad
