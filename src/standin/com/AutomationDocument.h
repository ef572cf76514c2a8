// SPDX-License-Identifier: MIT
#pragma once
// A document of the C++ server as an automation object.
#include "cad/Server.h"
#include "standin/com/AutomationObject.h"

namespace cad {

// Adapts one shared ServerDocument to the IServerDocument interface. AutomationObject supplies
// reference counting, IDispatch and error reporting; a late-bound call enters its Invoke, which
// reaches the overrides here through the type information, while an early-bound caller calls them
// directly.
class AutomationDocument : public AutomationObject<IServerDocument> {
  public:
    // Neither pointer may be null: the base asks types for the interface's type information during
    // construction, and the methods use document_ without a check. An empty reference must
    // therefore be given as Nothing instead of being wrapped, as the enumerator of
    // AutomationDocuments does.
    AutomationDocument(std::shared_ptr<ServerDocument> document, std::shared_ptr<TypeLibrary> types)
        : AutomationObject(std::move(types)), document_(std::move(document)) {}

    HRESULT STDMETHODCALLTYPE get_IsReserved(VARIANT_BOOL *value) override;
    HRESULT STDMETHODCALLTYPE get_ReservedByName(BSTR *value) override;
    HRESULT STDMETHODCALLTYPE get_ReservedSince(DATE *value) override;
    HRESULT STDMETHODCALLTYPE get_ReservedAtVersion(long *value) override;
    HRESULT STDMETHODCALLTYPE put_ReservationFlag(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE DropReservation() override;
    HRESULT STDMETHODCALLTYPE get_ReservationHeld(VARIANT_BOOL *value) override;
    HRESULT STDMETHODCALLTYPE get_IsModified(VARIANT_BOOL *value) override;
    HRESULT STDMETHODCALLTYPE get_HealthCode(long *value) override;
    HRESULT STDMETHODCALLTYPE get_CreatedRelease(IReleaseRecord **value) override;
    HRESULT STDMETHODCALLTYPE get_SavedRelease(IReleaseRecord **value) override;
    HRESULT STDMETHODCALLTYPE get_BrowserLabel(BSTR *value) override;
    HRESULT STDMETHODCALLTYPE get_FullPath(BSTR *value) override;
    HRESULT STDMETHODCALLTYPE get_ReferencedDocuments(IDocumentCollection **value) override;

  private:
    // Shared ownership keeps the C++ document alive as long as an automation client holds this
    // object.
    std::shared_ptr<ServerDocument> document_;
};

} // namespace cad
