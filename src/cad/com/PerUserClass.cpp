// SPDX-License-Identifier: MIT
#include "cad/com/PerUserClass.h"

// after windows.h, which it needs
#include <objbase.h>

namespace cad {

namespace {

// Reads the default value of a key under the user's own classes, first its size and then its text.
// A missing key or a value that is not REG_SZ gives nullopt.
std::optional<std::wstring> UserClassesText(const std::wstring &key) {
    const std::wstring path = L"Software\\Classes\\" + key;
    DWORD size = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr,
                       &size) != ERROR_SUCCESS)
        return std::nullopt;
    // size is in bytes and includes the terminator: "ab" takes 6 bytes, so 3 characters, and the
    // trimming below leaves 2.
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                       text.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // The second call sets size to what it really wrote, which may be less than first announced.
    text.resize(size / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return text;
}

std::wstring GuidText(const GUID &id) {
    // A GUID in braces takes 38 characters and a terminator.
    wchar_t text[40] = {};
    ::StringFromGUID2(id, text, 40);
    return text;
}

} // namespace

std::optional<CLSID> PerUserClassId(const std::wstring &progId) {
    const std::optional<std::wstring> text = UserClassesText(progId + L"\\CLSID");
    CLSID id{};
    if (!text || FAILED(::CLSIDFromString(text->c_str(), &id)))
        return std::nullopt;
    return id;
}

// Does by hand what COM does for an in-process server: loads the DLL, gets its class factory and
// creates the object. On success the caller owns module; on failure module is left as it was.
HRESULT CreatePerUserInstance(const CLSID &classId, HMODULE &module,
                              Microsoft::WRL::ComPtr<IDispatch> &object) {
    const std::optional<std::wstring> path =
        UserClassesText(L"CLSID\\" + GuidText(classId) + L"\\InprocServer32");
    if (!path || path->empty())
        return REGDB_E_CLASSNOTREG;
    // The flag lets the DLL's own dependencies be found in its folder.
    HMODULE loaded = ::LoadLibraryExW(path->c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!loaded)
        return HRESULT_FROM_WIN32(::GetLastError());
    using GetClassObject = HRESULT(STDAPICALLTYPE *)(REFCLSID, REFIID, void **);
    const auto getClassObject = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void (*)()>(::GetProcAddress(loaded, "DllGetClassObject")));
    Microsoft::WRL::ComPtr<IClassFactory> factory;
    // A DLL without the entry point is reported as faulty instead of being called through null.
    HRESULT result = getClassObject ? getClassObject(classId, IID_PPV_ARGS(factory.GetAddressOf()))
                                    : CO_E_ERRORINDLL;
    if (SUCCEEDED(result))
        result = factory->CreateInstance(nullptr, IID_PPV_ARGS(object.GetAddressOf()));
    // The factory's code is in the DLL, so it must be released before FreeLibrary; left to its
    // destructor, it would call into unloaded code.
    factory.Reset();
    if (FAILED(result)) {
        ::FreeLibrary(loaded);
        return result;
    }
    module = loaded;
    return S_OK;
}

} // namespace cad
