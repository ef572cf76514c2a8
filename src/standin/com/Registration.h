// SPDX-License-Identifier: MIT
#pragma once
// The stand-in's COM class registered for the current user alone, under
// HKEY_CURRENT_USER\Software\Classes, so that no administrator is needed: the ProgID, the
// class (in-process, apartment-threaded, in the module at modulePath) and its type library.
#include <string>

#include "platform/win32/WindowsApi.h"

namespace cad {

// The class's identity, as the type library gives it.
const CLSID &StandInServerClassId();

// Each throws Failure with the platform's number when the registry refuses.
void RegisterStandInServer(const std::wstring &modulePath);
// Removes every key the registration wrote; keys already gone are no failure.
void UnregisterStandInServer();

} // namespace cad
