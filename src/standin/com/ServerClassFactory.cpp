// SPDX-License-Identifier: MIT
#include "standin/com/ServerClassFactory.h"

#include <atomic>
#include <new>

#include "standin/com/AutomationServer.h"

namespace cad {

namespace {

// Makes automation server objects for COM and counts the locks that keep the module loaded.
// CreateInstance calls the maker for a C++ server, wraps it together with the module's type
// library, and turns an exception from either step into the thread's error object and an HRESULT.
// The lock count belongs to the module, not to one factory, and ServerLocks reads it for the
// unload check.
std::atomic<long> locks{0};

class ServerClassFactory : public UnknownObject<IClassFactory> {
  public:
    explicit ServerClassFactory(ServerMaker maker) : maker_(std::move(maker)) {}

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
        // Gives up the creating reference: after a successful QueryInterface the caller's
        // reference remains, after a failed one nothing holds the object.
        server->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lock ? ++locks : --locks;
        return S_OK;
    }

  private:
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
