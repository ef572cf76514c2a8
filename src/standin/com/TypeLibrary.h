// SPDX-License-Identifier: MIT
#pragma once
// The type library embedded in this module (the DLL, or a test program that carries the same
// resource), shared by the objects made over it.
#include <memory>

#include "platform/win32/WindowsApi.h"
// after windows.h, which they need
#include <oaidl.h>
#include <wrl/client.h>

namespace cad {

class TypeLibrary {
  public:
    // Failure naming the module when it carries no type library.
    static std::shared_ptr<TypeLibrary> OfThisModule();

    // Failure when the library does not describe the interface.
    Microsoft::WRL::ComPtr<ITypeInfo> InfoOf(REFGUID interfaceId) const;

  private:
    explicit TypeLibrary(Microsoft::WRL::ComPtr<ITypeLib> library) : library_(std::move(library)) {}

    Microsoft::WRL::ComPtr<ITypeLib> library_;
};

// The file of the module that holds this code.
std::wstring ThisModulePath();

} // namespace cad
