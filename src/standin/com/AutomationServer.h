// SPDX-License-Identifier: MIT
#pragma once
// The C++ document server as the automation server object.
#include "cad/Server.h"
#include "standin/com/AutomationObject.h"

namespace cad {

// Exposes a C++ server through IDocumentServer, keeping the server in this object and handing the
// type library to the AutomationObject base. Clients reach it by the interface's reference
// counting, while the server behind it is held by shared_ptr.
class AutomationServer : public AutomationObject<IDocumentServer> {
  public:
    AutomationServer(std::shared_ptr<Server> server, std::shared_ptr<TypeLibrary> types)
        : AutomationObject(std::move(types)), server_(std::move(server)) {}

    HRESULT STDMETHODCALLTYPE OpenDocument(BSTR path, IServerDocument **value) override;
    HRESULT STDMETHODCALLTYPE get_ReleaseInfo(IReleaseRecord **value) override;
    HRESULT STDMETHODCALLTYPE get_ProjectManager(IProjectManager **value) override;
    HRESULT STDMETHODCALLTYPE get_ReservationUser(BSTR *value) override;
    HRESULT STDMETHODCALLTYPE put_ReservationUser(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_ProjectKind(long *value) override;
    HRESULT STDMETHODCALLTYPE get_ServerSwitch(VARIANT_BOOL *value) override;
    HRESULT STDMETHODCALLTYPE put_ServerSwitch(VARIANT_BOOL value) override;

  private:
    // Shared ownership: the server lives at least as long as this object, whoever else holds it.
    std::shared_ptr<Server> server_;
};

} // namespace cad
