// SPDX-License-Identifier: MIT
#include "standin/com/AutomationDocument.h"

#include "standin/com/AutomationDocuments.h"
#include "standin/com/AutomationReleaseRecord.h"
#include "standin/com/AutomationValues.h"

namespace cad {

// Forwards each automation call to the C++ document and turns its answer into an automation type.
// Getters pass a lambda to Give, which rejects a null out pointer before the document is asked and
// stores the result only when the lambda succeeds. Methods without a result use Guarded directly.
// In both, an exception becomes an HRESULT and is kept for Invoke, so none crosses the COM
// boundary.
HRESULT AutomationDocument::get_IsReserved(VARIANT_BOOL *value) {
    return Give(value, [&] { return BoolValue(document_->IsReserved()); });
}

HRESULT AutomationDocument::get_ReservedByName(BSTR *value) {
    return Give(value, [&] { return TextValue(document_->ReservedByName()); });
}

HRESULT AutomationDocument::get_ReservedSince(DATE *value) {
    return Give(value, [&] { return DateValue(document_->ReservedSince()); });
}

HRESULT AutomationDocument::get_ReservedAtVersion(long *value) {
    return Give(value, [&] { return document_->ReservedAtVersion(); });
}

HRESULT AutomationDocument::put_ReservationFlag(VARIANT_BOOL value) {
    // VARIANT_TRUE is -1, but a caller may pass 1; comparing with VARIANT_FALSE takes every
    // nonzero value as true.
    return Guarded([&] { document_->SetReservationFlag(value != VARIANT_FALSE); });
}

HRESULT AutomationDocument::DropReservation() {
    return Guarded([&] { document_->DropReservation(); });
}

HRESULT AutomationDocument::get_ReservationHeld(VARIANT_BOOL *value) {
    return Give(value, [&] { return BoolValue(document_->ReservationHeld()); });
}

HRESULT AutomationDocument::get_IsModified(VARIANT_BOOL *value) {
    return Give(value, [&] { return BoolValue(document_->IsModified()); });
}

HRESULT AutomationDocument::get_HealthCode(long *value) {
    return Give(value, [&] { return document_->HealthCode(); });
}

HRESULT AutomationDocument::get_CreatedRelease(IReleaseRecord **value) {
    // The record is returned by value, so the new object holds its own copy and needs nothing from
    // this document later. It shares the type library through Types().
    return Give(value,
                [&] { return new AutomationReleaseRecord(document_->CreatedRelease(), Types()); });
}

HRESULT AutomationDocument::get_SavedRelease(IReleaseRecord **value) {
    return Give(value,
                [&] { return new AutomationReleaseRecord(document_->SavedRelease(), Types()); });
}

HRESULT AutomationDocument::get_BrowserLabel(BSTR *value) {
    return Give(value, [&] { return TextValue(document_->BrowserLabel()); });
}

HRESULT AutomationDocument::get_FullPath(BSTR *value) {
    return Give(value, [&] { return TextValue(document_->FullPath()); });
}

HRESULT AutomationDocument::get_ReferencedDocuments(IDocumentCollection **value) {
    // The list is fetched once per call and belongs to the new collection; a later call asks the
    // document again. Empty members are passed on, which keeps the positions of the others.
    return Give(value,
                [&] { return new AutomationDocuments(document_->ReferencedDocuments(), Types()); });
}

} // namespace cad
