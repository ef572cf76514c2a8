// SPDX-License-Identifier: MIT
#pragma once
// IUnknown for the module's objects: a reference count that deletes the object at zero,
// QueryInterface for IUnknown, the object's interface and what OtherInterface adds, and a
// count of the module's live objects for DllCanUnloadNow.
#include <atomic>

#include "platform/win32/WindowsApi.h"
// after windows.h, which it needs
#include <unknwn.h>

namespace cad {

long LiveAutomationObjects();

class LiveAutomationObject {
  public:
    LiveAutomationObject();
    LiveAutomationObject(const LiveAutomationObject &) = delete;
    LiveAutomationObject &operator=(const LiveAutomationObject &) = delete;
    ~LiveAutomationObject();
};

template <class Interface> class UnknownObject : public Interface {
  public:
    UnknownObject() = default;
    UnknownObject(const UnknownObject &) = delete;
    UnknownObject &operator=(const UnknownObject &) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override {
        if (!object)
            return E_POINTER;
        *object = id == __uuidof(IUnknown) || id == __uuidof(Interface)
                      ? static_cast<Interface *>(this)
                      : OtherInterface(id);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

  protected:
    virtual ~UnknownObject() = default;
    virtual void *OtherInterface(REFIID) { return nullptr; }

  private:
    LiveAutomationObject live_;
    std::atomic<ULONG> references_{1};
};

} // namespace cad
