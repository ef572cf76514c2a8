// SPDX-License-Identifier: MIT
#include "platform/win32/Dispatch.h"

#include <new>
#include <utility>

#include "platform/Utf8Text.h"
#include "platform/win32/ComValues.h"
#include "platform/win32/WideText.h"

namespace platform {

namespace {

// Calls members of a COM object by name and turns failures into Failure. DispatchObject::Call
// looks the name up, lends the arguments to Invoke and returns the result as an owning Variant;
// Object passes that result through ObjectOf. A failed lookup or call goes to AutomationFailure,
// which picks the number and the text and falls back on SystemText.
constexpr std::int32_t ErrTypeMismatch = 13;

// A script sees an error of the server's own by its code, as the server raised it.
std::int32_t ScriptNumber(HRESULT result) {
    // 0x800A03EC has this facility and gives 0x3EC = 1004; 0x80020005 has another and stays the
    // whole negative number.
    if (FAILED(result) && HRESULT_FACILITY(result) == FACILITY_CONTROL)
        return HRESULT_CODE(result);
    return static_cast<std::int32_t>(result);
}

} // namespace

std::string SystemText(HRESULT result) {
    wchar_t *buffer = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in buffer, hence
    // the cast and the LocalFree. IGNORE_INSERTS leaves marks such as %1 alone, as there are no
    // arguments for them.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    // When there is no message, buffer is still null and length is 0.
    std::wstring text(buffer ? buffer : L"", length);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    return text.empty() ? "Automation error" : Narrow(text);
}

Variant::Variant() {
    ::VariantInit(&value_);
}

Variant::Variant(int value) : Variant() {
    value_.vt = VT_I4;
    value_.lVal = value;
}

Variant::Variant(bool value) : Variant() {
    value_.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1.
    value_.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(const std::string &utf8) : Variant() {
    const std::wstring wide = Wide(ValidUtf8(utf8));
    value_.bstrVal = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    if (!value_.bstrVal)
        throw std::bad_alloc();
    // The type is set only once the string exists. The delegated constructor has finished by then,
    // so the destructor runs even when this one throws, and it must find an empty variant.
    value_.vt = VT_BSTR;
}

// Starts out empty because VariantCopy clears its destination before it copies.
Variant::Variant(const Variant &other) : Variant() {
    *this = other;
}

Variant &Variant::operator=(const Variant &other) {
    if (this != &other && FAILED(::VariantCopy(&value_, const_cast<VARIANT *>(&other.value_))))
        throw std::bad_alloc();
    return *this;
}

Variant::~Variant() {
    ::VariantClear(&value_);
}

VARIANT *Variant::Out() {
    ::VariantClear(&value_);
    return &value_;
}

// Converts into a second variant, so the value itself keeps its type; a VT_I4 of 5 gives "5".
std::string Variant::Text() const {
    VARIANT text;
    ::VariantInit(&text);
    if (FAILED(::VariantChangeType(&text, const_cast<VARIANT *>(&value_), 0, VT_BSTR)))
        Raise(ErrTypeMismatch, "Type mismatch");
    std::string utf8 = Utf8Of(text.bstrVal);
    ::VariantClear(&text);
    return utf8;
}

DispatchObject::DispatchObject(Microsoft::WRL::ComPtr<IDispatch> object)
    : object_(std::move(object)) {}

Variant DispatchObject::Call(const wchar_t *member, DispatchKind kind,
                             const std::vector<Variant> &arguments, LCID locale) const {
    if (!object_)
        Raise(ErrObjectNotSet);
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(member);
    HRESULT result = object_->GetIDsOfNames(IID_NULL, &name, 1, locale, &id);
    if (FAILED(result))
        throw AutomationFailure(result, nullptr, member);

    // Invoke takes the arguments last first; it does not change them.
    std::vector<VARIANT> reversed;
    // These are plain copies of the structures, still owned by arguments, so they are not cleared
    // here. Cells(2, 3, "x") goes out as "x", 3, 2.
    reversed.reserve(arguments.size());
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
        reversed.push_back(it->Value());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{};
    parameters.cArgs = static_cast<UINT>(reversed.size());
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    WORD flags = DISPATCH_METHOD;
    // A script's read may mean a property or a method, and a server may offer a member as either,
    // so both flags are given.
    if (kind == DispatchKind::Get)
        flags = DISPATCH_PROPERTYGET | DISPATCH_METHOD;
    if (kind == DispatchKind::Put) {
        flags = DISPATCH_PROPERTYPUT;
        // A property put must name its new value DISPID_PROPERTYPUT. Named arguments come first in
        // the array, which is where the reversal puts the value written last.
        parameters.cNamedArgs = 1;
        parameters.rgdispidNamedArgs = &named;
    }
    Variant value;
    EXCEPINFO exception{};
    UINT wrongArgument = 0;
    result = object_->Invoke(id, IID_NULL, locale, flags, &parameters,
                             kind == DispatchKind::Put ? nullptr : value.Out(), &exception,
                             &wrongArgument);
    if (FAILED(result))
        throw AutomationFailure(result, result == DISP_E_EXCEPTION ? &exception : nullptr, member);
    return value;
}

DispatchObject DispatchObject::Object(const wchar_t *member, DispatchKind kind,
                                      const std::vector<Variant> &arguments, LCID locale) const {
    return ObjectOf(Call(member, kind, arguments, locale), member);
}

// Takes over the strings of exception: they are freed and the structure is emptied, so the caller
// must not use them afterwards.
Failure AutomationFailure(HRESULT result, EXCEPINFO *exception, const wchar_t *member) {
    std::int32_t number = ScriptNumber(result);
    std::string text;
    if (exception) {
        // A server may put off filling in the details until they are asked for, so this comes
        // before any field is read.
        if (exception->pfnDeferredFillIn)
            exception->pfnDeferredFillIn(exception);
        if (exception->wCode != 0)
            number = exception->wCode;
        else if (FAILED(exception->scode))
            number = ScriptNumber(exception->scode);
        text = Utf8Of(exception->bstrDescription);
        // The scode says more than the general DISP_E_EXCEPTION, so the system's text is looked up
        // for it.
        if (text.empty() && FAILED(exception->scode))
            result = exception->scode;
        ::SysFreeString(exception->bstrSource);
        ::SysFreeString(exception->bstrDescription);
        ::SysFreeString(exception->bstrHelpFile);
        *exception = EXCEPINFO{};
    }
    if (text.empty())
        text = SystemText(result) + " (" + Narrow(member) + ")";
    return {number, text};
}

DispatchObject ObjectOf(const Variant &result, const wchar_t *member) {
    const VARIANT &value = result.Value();
    IUnknown *unknown = nullptr;
    if (value.vt == VT_DISPATCH)
        unknown = value.pdispVal;
    else if (value.vt == VT_UNKNOWN)
        unknown = value.punkVal;
    Microsoft::WRL::ComPtr<IDispatch> object;
    // A null pointer of an object type counts as no object. QueryInterface takes a reference of
    // its own, so the object outlives the variant it came in.
    if (!unknown || FAILED(unknown->QueryInterface(IID_PPV_ARGS(object.GetAddressOf()))))
        throw Failure(ErrObjectRequired, "Object required (" + Narrow(member) + ")");
    return DispatchObject(std::move(object));
}

} // namespace platform
