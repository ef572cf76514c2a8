// SPDX-License-Identifier: MIT
#include "standin/com/TypeLibrary.h"

#include <string>

#include "platform/Error.h"
#include "platform/win32/WideText.h"
// after windows.h, which it needs
#include <oleauto.h>

namespace cad {

// Finds the file of the module that holds this code and loads the type library embedded in it.
// OfThisModule loads it without registering it and shares it by shared_ptr; InfoOf then looks up
// one interface's description by its GUID. Failed loads and look-ups are thrown with the HRESULT
// as their number.
std::wstring ThisModulePath() {
    // The module is looked up by the address of a function inside it: in a DLL, a null handle
    // would name the host program's file instead. The reference count is left unchanged, so there
    // is no handle to free.
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModulePath), &module);
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            platform::Raise(platform::ErrInternal, "the module's own file name");
        // A path that was cut off returns the buffer's full size, so just a shorter length proves
        // that it fitted. With 260 characters of room, 259 is a whole path, while 260 leads to
        // another round with 520.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::shared_ptr<TypeLibrary> TypeLibrary::OfThisModule() {
    const std::wstring path = ThisModulePath();
    Microsoft::WRL::ComPtr<ITypeLib> library;
    const HRESULT result = ::LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.GetAddressOf());
    if (FAILED(result))
        throw platform::Failure(static_cast<std::int32_t>(result),
                                "no type library in " + platform::Narrow(path));
    // The constructor is private, which std::make_shared could not reach.
    return std::shared_ptr<TypeLibrary>(new TypeLibrary(std::move(library)));
}

Microsoft::WRL::ComPtr<ITypeInfo> TypeLibrary::InfoOf(REFGUID interfaceId) const {
    Microsoft::WRL::ComPtr<ITypeInfo> info;
    const HRESULT result = library_->GetTypeInfoOfGuid(interfaceId, info.GetAddressOf());
    if (FAILED(result))
        throw platform::Failure(static_cast<std::int32_t>(result),
                                "an interface the type library does not describe");
    return info;
}

} // namespace cad
