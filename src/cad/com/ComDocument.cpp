// SPDX-License-Identifier: MIT
#include "cad/com/ComDocument.h"

#include "cad/com/ComFailure.h"
#include "cad/com/ComReleaseRecord.h"
#include "cad/com/VariantValues.h"

namespace cad {

namespace {

Microsoft::WRL::ComPtr<IEnumVARIANT> EnumeratorOf(const LateBound &collection) {
    platform::Variant value;
    collection.Invoke(DISPID_NEWENUM, "_NewEnum", value);
    IUnknown *unknown = nullptr;
    if ((*value).vt == VT_UNKNOWN)
        unknown = (*value).punkVal;
    else if ((*value).vt == VT_DISPATCH)
        unknown = (*value).pdispVal;
    Microsoft::WRL::ComPtr<IEnumVARIANT> enumerator;
    const HRESULT result =
        unknown ? unknown->QueryInterface(IID_PPV_ARGS(&enumerator)) : E_NOINTERFACE;
    if (FAILED(result))
        RaiseComFailure(result, "_NewEnum");
    return enumerator;
}

} // namespace

bool ComDocument::IsReserved() {
    return document_.Bool("IsReserved");
}

std::string ComDocument::ReservedByName() {
    return document_.Text("ReservedByName");
}

DateTime ComDocument::ReservedSince() {
    return document_.Date("ReservedSince");
}

std::int32_t ComDocument::ReservedAtVersion() {
    return document_.Int32("ReservedAtVersion");
}

void ComDocument::SetReservationFlag(bool reserve) {
    document_.PutBool("ReservationFlag", reserve);
}

void ComDocument::DropReservation() {
    platform::Variant ignored;
    document_.Call("DropReservation", {}, ignored);
}

bool ComDocument::ReservationHeld() {
    return document_.Bool("ReservationHeld");
}

bool ComDocument::IsModified() {
    return document_.Bool("IsModified");
}

std::int32_t ComDocument::HealthCode() {
    return document_.Int32("HealthCode");
}

ReleaseRecord ComDocument::CreatedRelease() {
    return ReadReleaseRecord(document_.Object("CreatedRelease"));
}

ReleaseRecord ComDocument::SavedRelease() {
    return ReadReleaseRecord(document_.Object("SavedRelease"));
}

std::string ComDocument::BrowserLabel() {
    return document_.Text("BrowserLabel");
}

std::string ComDocument::FullPath() {
    return document_.Text("FullPath");
}

std::vector<std::shared_ptr<ServerDocument>> ComDocument::ReferencedDocuments() {
    const Microsoft::WRL::ComPtr<IEnumVARIANT> enumerator =
        EnumeratorOf(document_.Object("ReferencedDocuments"));
    std::vector<std::shared_ptr<ServerDocument>> documents;
    for (;;) {
        platform::Variant member;
        ULONG fetched = 0;
        const HRESULT result = enumerator->Next(1, member.Get(), &fetched);
        if (FAILED(result))
            RaiseComFailure(result, "ReferencedDocuments");
        if (result != S_OK || fetched == 0)
            return documents;
        Microsoft::WRL::ComPtr<IDispatch> object = ObjectOf(*member, "ReferencedDocuments");
        documents.push_back(object ? std::make_shared<ComDocument>(
                                         LateBound(std::move(object), document_.Apartment()))
                                   : nullptr);
    }
}

} // namespace cad
