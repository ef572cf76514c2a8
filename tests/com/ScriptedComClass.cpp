// SPDX-License-Identifier: MIT
#include "ScriptedComClass.h"

#include <stdexcept>

#include "platform/win32/WideText.h"
#include "standin/com/ServerClassFactory.h"
// after windows.h, which it needs
#include <objbase.h>

namespace {

// A class of the tests alone, never registered in a file.
constexpr CLSID ScriptedClassId = {
    0x8283695e, 0x6fc1, 0x4b3c, {0xa7, 0x88, 0x6f, 0xc2, 0x78, 0x69, 0x5a, 0xf2}};

// Puts the scripted server within reach of COM's activation calls and removes it again. The
// constructor enters COM, registers a class object whose factory builds servers over the given
// state, and then writes the ProgID that leads to it.
std::wstring ProgIdKey() {
    return L"Software\\Classes\\" + platform::Wide(ScriptedComClass::ProgId) + L"\\CLSID";
}

void Check(HRESULT result, const char *what) {
    if (FAILED(result))
        throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
}

} // namespace

ScriptedComClass::ScriptedComClass(std::shared_ptr<ScriptedServerState> state) {
    Check(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx");
    // The factory's function keeps the state, so each server it makes shares the same script and
    // counts.
    IClassFactory *factory = cad::NewServerClassFactory(
        [state = std::move(state)] { return MakeScriptedServer(state); });
    const HRESULT registered = ::CoRegisterClassObject(
        ScriptedClassId, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
    // COM holds its own reference while the class is registered. Ours is given up before the
    // check, so it is released on failure too.
    factory->Release();
    Check(registered, "CoRegisterClassObject");
    wchar_t classText[40] = {};
    ::StringFromGUID2(ScriptedClassId, classText, 40);
    const std::wstring key = ProgIdKey();
    // The size is in bytes and includes the closing null: 39 characters of two bytes, 78 in all.
    Check(HRESULT_FROM_WIN32(::RegSetKeyValueW(
              HKEY_CURRENT_USER, key.c_str(), nullptr, REG_SZ, classText,
              static_cast<DWORD>((std::wcslen(classText) + 1) * sizeof(wchar_t)))),
          "registering the ProgID");
}

// The class object is revoked while COM is still entered on this thread, so CoUninitialize comes
// last.
ScriptedComClass::~ScriptedComClass() {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + platform::Wide(ProgId)).c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + platform::Wide(ProgId)).c_str());
    ::CoRevokeClassObject(cookie_);
    ::CoUninitialize();
}
