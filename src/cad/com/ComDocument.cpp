// SPDX-License-Identifier: MIT
#include "cad/com/ComDocument.h"

#include <optional>

#include "cad/com/ComReleaseRecord.h"
#include "cad/com/VariantValues.h"

namespace cad {

namespace {

// Asks the collection for its enumerator. The value may come as IUnknown or IDispatch; another
// type or a null pointer ends as E_NOINTERFACE and is thrown.
Microsoft::WRL::ComPtr<IEnumVARIANT> EnumeratorOf(const LateBound &collection) {
    // Holds the reference that the bare pointer below borrows, so it must live until
    // QueryInterface has returned.
    const platform::Variant value = collection.Get(L"_NewEnum");
    IUnknown *unknown = nullptr;
    if (value.Value().vt == VT_UNKNOWN)
        unknown = value.Value().punkVal;
    else if (value.Value().vt == VT_DISPATCH)
        unknown = value.Value().pdispVal;
    Microsoft::WRL::ComPtr<IEnumVARIANT> enumerator;
    const HRESULT result =
        unknown ? unknown->QueryInterface(IID_PPV_ARGS(&enumerator)) : E_NOINTERFACE;
    if (FAILED(result))
        throw platform::AutomationFailure(result, nullptr, L"_NewEnum");
    return enumerator;
}

} // namespace

// The getters here ask the server on each call and keep no copy, so two calls in a row may give
// different answers.
bool ComDocument::IsReserved() {
    return document_.Bool(L"IsReserved");
}

std::string ComDocument::ReservedByName() {
    return document_.Text(L"ReservedByName");
}

DateTime ComDocument::ReservedSince() {
    return document_.Date(L"ReservedSince");
}

std::int32_t ComDocument::ReservedAtVersion() {
    return document_.Int32(L"ReservedAtVersion");
}

void ComDocument::SetReservationFlag(bool reserve) {
    document_.PutBool(L"ReservationFlag", reserve);
}

void ComDocument::DropReservation() {
    document_.Call(L"DropReservation");
}

bool ComDocument::ReservationHeld() {
    return document_.Bool(L"ReservationHeld");
}

bool ComDocument::IsModified() {
    return document_.Bool(L"IsModified");
}

std::int32_t ComDocument::HealthCode() {
    return document_.Int32(L"HealthCode");
}

ReleaseRecord ComDocument::CreatedRelease() {
    // The record object is needed only while its fields are read; the caller gets plain values
    // that hold no COM reference.
    return ReadReleaseRecord(document_.Object(L"CreatedRelease"));
}

ReleaseRecord ComDocument::SavedRelease() {
    return ReadReleaseRecord(document_.Object(L"SavedRelease"));
}

std::string ComDocument::BrowserLabel() {
    return document_.Text(L"BrowserLabel");
}

std::string ComDocument::FullPath() {
    return document_.Text(L"FullPath");
}

std::vector<std::shared_ptr<ServerDocument>> ComDocument::ReferencedDocuments() {
    const Microsoft::WRL::ComPtr<IEnumVARIANT> enumerator =
        EnumeratorOf(document_.Object(L"ReferencedDocuments"));
    std::vector<std::shared_ptr<ServerDocument>> documents;
    for (;;) {
        // A fresh variant for each turn, so that Next does not write over a member still held.
        platform::Variant member;
        ULONG fetched = 0;
        const HRESULT result = enumerator->Next(1, member.Out(), &fetched);
        if (FAILED(result))
            throw platform::AutomationFailure(result, nullptr, L"ReferencedDocuments");
        // One member is asked for at a time, so S_FALSE means that none was left, which is the
        // normal end and not a failure.
        if (result != S_OK || fetched == 0)
            return documents;
        // An empty member is kept as nullptr instead of being skipped, so the positions match the
        // collection's: A, nothing, B gives three entries. Callers must test each pointer.
        std::optional<platform::DispatchObject> object =
            ObjectOrNothing(member.Value(), L"ReferencedDocuments");
        // Sibling passes the apartment on, so a referenced document can outlive this one and still
        // keep COM entered.
        documents.push_back(
            object ? std::make_shared<ComDocument>(document_.Sibling(std::move(*object)))
                   : nullptr);
    }
}

} // namespace cad
