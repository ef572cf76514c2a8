// SPDX-License-Identifier: MIT
#pragma once
// A COM class registered for the current user alone, found where the platform's own class
// view leaves it out: Windows merges HKEY_CURRENT_USER\Software\Classes into the classes
// every COM call sees, Wine does not. So the program finds such a class under Wine as it
// would on Windows.
#include <optional>
#include <string>

#include "platform/win32/WindowsApi.h"
// after windows.h, which they need
#include <oaidl.h>
#include <wrl/client.h>

namespace cad {

// The class of HKEY_CURRENT_USER\Software\Classes\<progId>\CLSID; nullopt when there is none.
std::optional<CLSID> PerUserClassId(const std::wstring &progId);

// An instance made by the in-process server that the user's registration of the class names
// (its InprocServer32), loaded into module, which the caller frees after the last object.
// REGDB_E_CLASSNOTREG when the user registered no such class.
HRESULT CreatePerUserInstance(const CLSID &classId, HMODULE &module,
                              Microsoft::WRL::ComPtr<IDispatch> &object);

} // namespace cad
