// SPDX-License-Identifier: MIT
#include "cad/com/LateBound.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cad/com/ComFailure.h"
#include "cad/com/VariantValues.h"
#include "platform/Error.h"
#include "platform/win32/WideText.h"

namespace cad {

LateBound::LateBound(Microsoft::WRL::ComPtr<IDispatch> object,
                     std::shared_ptr<ComApartment> apartment)
    : apartment_(std::move(apartment)), object_(std::move(object)) {}

DISPID LateBound::IdOf(const char *member) const {
    std::wstring name = platform::Wide(member);
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT result = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result))
        RaiseComFailure(result, member);
    return id;
}

void LateBound::Invoke(DISPID member, const char *name, WORD flags, DISPPARAMS &parameters,
                       VARIANT *result) const {
    EXCEPINFO exception{};
    UINT badArgument = 0;
    const HRESULT outcome = object_->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, flags,
                                            &parameters, result, &exception, &badArgument);
    if (outcome == DISP_E_EXCEPTION)
        RaiseComponentException(exception);
    if (FAILED(outcome))
        RaiseComFailure(outcome, name);
}

void LateBound::Get(const char *member, platform::Variant &result) const {
    DISPPARAMS none{};
    Invoke(IdOf(member), member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, result.Get());
}

void LateBound::Put(const char *member, VARIANT value) const {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{&value, &named, 1, 1};
    Invoke(IdOf(member), member, DISPATCH_PROPERTYPUT, parameters, nullptr);
}

void LateBound::Call(const char *member, std::span<VARIANT> arguments,
                     platform::Variant &result) const {
    // DISPPARAMS holds the arguments last first.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPPARAMS parameters{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    Invoke(IdOf(member), member, DISPATCH_METHOD, parameters, result.Get());
}

void LateBound::Invoke(DISPID member, const char *name, platform::Variant &result) const {
    DISPPARAMS none{};
    Invoke(member, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, result.Get());
}

LateBound LateBound::Object(const char *member) const {
    platform::Variant value;
    Get(member, value);
    Microsoft::WRL::ComPtr<IDispatch> object = ObjectOf(*value, member);
    if (!object)
        platform::Raise(platform::ErrObjectNotSet, member);
    return LateBound(std::move(object), apartment_);
}

std::string LateBound::Text(const char *member) const {
    platform::Variant value;
    Get(member, value);
    return TextOf(*value, member);
}

std::int32_t LateBound::Int32(const char *member) const {
    platform::Variant value;
    Get(member, value);
    return Int32Of(*value, member);
}

bool LateBound::Bool(const char *member) const {
    platform::Variant value;
    Get(member, value);
    return BoolOf(*value, member);
}

DateTime LateBound::Date(const char *member) const {
    platform::Variant value;
    Get(member, value);
    return DateTimeOf(*value, member);
}

void LateBound::PutText(const char *member, const std::string &text) const {
    platform::Bstr value(text);
    VARIANT argument;
    argument.vt = VT_BSTR;
    argument.bstrVal = value.Get();
    Put(member, argument);
}

void LateBound::PutBool(const char *member, bool flag) const {
    VARIANT argument;
    argument.vt = VT_BOOL;
    argument.boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
    Put(member, argument);
}

} // namespace cad
