// SPDX-License-Identifier: MIT
#include "standin/com/ServerClassFactory.h"

#include <atomic>
#include <new>

#include "standin/com/AutomationServer.h"

namespace cad {

namespace {

std::atomic<long> locks{0};

class ServerClassFactory : public IClassFactory {
  public:
    explicit ServerClassFactory(ServerMaker maker) : maker_(std::move(maker)) {}
    ServerClassFactory(const ServerClassFactory &) = delete;
    ServerClassFactory &operator=(const ServerClassFactory &) = delete;
    virtual ~ServerClassFactory() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override {
        if (!object)
            return E_POINTER;
        if (id != __uuidof(IUnknown) && id != __uuidof(IClassFactory)) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = static_cast<IClassFactory *>(this);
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

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown *outer, REFIID id, void **object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        IDocumentServer *server = nullptr;
        try {
            server = new AutomationServer(maker_(), TypeLibrary::OfThisModule());
        } catch (...) {
            const platform::Failure failure = platform::CurrentFailure(std::current_exception());
            SetThreadError(failure);
            return ResultOfFailure(failure.Number());
        }
        const HRESULT result = server->QueryInterface(id, object);
        server->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lock ? ++locks : --locks;
        return S_OK;
    }

  private:
    LiveAutomationObject live_;
    std::atomic<ULONG> references_{1};
    ServerMaker maker_;
};

} // namespace

long ServerLocks() {
    return locks;
}

IClassFactory *NewServerClassFactory(ServerMaker maker) {
    return new ServerClassFactory(std::move(maker));
}

} // namespace cad
