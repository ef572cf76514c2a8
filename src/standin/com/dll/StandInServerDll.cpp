// SPDX-License-Identifier: MIT
// The stand-in document server as an in-process COM server: its class makes a stand-in
// server over this user's platform home for each instance; registration is per user.
#include <memory>

#include "platform/PlatformHome.h"
#include "standin/StandInServer.h"
#include "standin/com/AutomationObject.h"
#include "standin/com/Registration.h"
#include "standin/com/ServerClassFactory.h"
#include "standin/com/TypeLibrary.h"
// after windows.h, which it needs
#include <olectl.h>

STDAPI DllGetClassObject(REFCLSID classId, REFIID id, void **object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (classId != cad::StandInServerClassId())
        return CLASS_E_CLASSNOTAVAILABLE;
    IClassFactory *factory = nullptr;
    try {
        factory = cad::NewServerClassFactory(
            [] { return std::make_shared<cad::StandInServer>(platform::PlatformHomeFolder()); });
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result = factory->QueryInterface(id, object);
    factory->Release();
    return result;
}

STDAPI DllCanUnloadNow() {
    return cad::LiveAutomationObjects() == 0 && cad::ServerLocks() == 0 ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer() {
    try {
        cad::RegisterStandInServer(cad::ThisModulePath());
        return S_OK;
    } catch (...) {
        // Half a registration would name a class that cannot be made.
        try {
            cad::UnregisterStandInServer();
        } catch (...) {
        }
        return SELFREG_E_CLASS;
    }
}

STDAPI DllUnregisterServer() {
    try {
        cad::UnregisterStandInServer();
        return S_OK;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}
