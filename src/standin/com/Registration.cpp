// SPDX-License-Identifier: MIT
#include "standin/com/Registration.h"

#include "cad/ServerProgId.h"
#include "platform/Error.h"
#include "platform/win32/WideText.h"
#include "standin/com/TypeLibrary.h"
// after windows.h, which they need
#include <StandInServerTypes.h>
#include <oleauto.h>

namespace cad {

namespace {

// Writes and removes the per-user registry keys by which COM finds the server class and its type
// library. Registration builds three groups of keys, for the ProgID, the class and the library,
// through SetText; unregistration deletes the roots of the same groups through DeleteTree. Both
// take the class id from StandInServerClassId and the library id from TypeLibraryIdentity, so they
// meet the same keys only while those ids stay the same. Registry errors leave as
// platform::Failure through RaiseRegistry.
constexpr wchar_t Classes[] = L"Software\\Classes\\";
constexpr wchar_t Description[] = L"Pennaroc stand-in document server";

std::wstring GuidText(const GUID &id) {
    // A GUID in braces takes 38 characters and a NUL, 39 in all, so the buffer has room for each
    // one.
    wchar_t text[40] = {};
    ::StringFromGUID2(id, text, 40);
    return text;
}

[[noreturn]] void RaiseRegistry(LSTATUS status, const std::wstring &key) {
    // The Win32 status is carried as an HRESULT: ERROR_ACCESS_DENIED (5) becomes 0x80070005.
    throw platform::Failure(static_cast<std::int32_t>(HRESULT_FROM_WIN32(status)),
                            "the registry refused " + platform::Narrow(key));
}

// A null name sets the key's default value, which is where COM looks for most of these entries.
void SetText(const std::wstring &key, const wchar_t *name, const std::wstring &value) {
    const std::wstring path = Classes + key;
    HKEY opened = nullptr;
    // Creates missing parent keys and opens a key that is already there, so registering again
    // overwrites the earlier values.
    LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                       KEY_SET_VALUE, nullptr, &opened, nullptr);
    if (status != ERROR_SUCCESS)
        RaiseRegistry(status, path);
    // The size is in bytes and counts the NUL, as REG_SZ requires: "Apartment" has 9 characters
    // and is written as (9 + 1) * 2 = 20 bytes.
    status =
        ::RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                         static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    ::RegCloseKey(opened);
    // Checked after the key is closed, because RaiseRegistry throws and the handle has no owner
    // that would close it.
    if (status != ERROR_SUCCESS)
        RaiseRegistry(status, path);
}

void DeleteTree(const std::wstring &key) {
    const std::wstring path = Classes + key;
    const LSTATUS status = ::RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    // A missing key counts as deleted, so removal also works after a registration that stopped
    // halfway.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        RaiseRegistry(status, path);
    // RegDeleteTreeW empties the key but may leave it.
    const LSTATUS removed = ::RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    if (removed != ERROR_SUCCESS && removed != ERROR_FILE_NOT_FOUND)
        RaiseRegistry(removed, path);
}

struct LibraryIdentity {
    std::wstring Id;
    std::wstring Version;
};

// Reads the id and version from the module this code runs in, whatever modulePath is being
// registered.
LibraryIdentity TypeLibraryIdentity() {
    const std::wstring module = ThisModulePath();
    Microsoft::WRL::ComPtr<ITypeLib> library;
    // REGKIND_NONE loads the library without registering it; the keys are left to SetText.
    HRESULT result = ::LoadTypeLibEx(module.c_str(), REGKIND_NONE, library.GetAddressOf());
    TLIBATTR *attributes = nullptr;
    if (SUCCEEDED(result))
        result = library->GetLibAttr(&attributes);
    if (FAILED(result))
        throw platform::Failure(static_cast<std::int32_t>(result),
                                "no type library in " + platform::Narrow(module));
    LibraryIdentity identity{GuidText(attributes->guid),
                             std::to_wstring(attributes->wMajorVerNum) + L"." +
                                 std::to_wstring(attributes->wMinorVerNum)};
    // The attributes belong to the library and must go back to it; identity holds its own copies
    // by now.
    library->ReleaseTLibAttr(attributes);
    return identity;
}

std::wstring FolderOf(const std::wstring &path) {
    // The last separator of either kind ends the folder: "C:\srv\a.dll" gives "C:\srv", and a bare
    // file name gives "".
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

} // namespace

const CLSID &StandInServerClassId() {
    return __uuidof(StandInDocumentServer);
}

void RegisterStandInServer(const std::wstring &modulePath) {
    const std::wstring progId = platform::Wide(StandInServerProgId);
    const std::wstring classKey = L"CLSID\\" + GuidText(StandInServerClassId());
    // Read before the first SetText, so that a module without a type library fails with the
    // registry untouched.
    const LibraryIdentity library = TypeLibraryIdentity();
    const std::wstring libraryKey = L"TypeLib\\" + library.Id + L"\\" + library.Version;

    SetText(progId, nullptr, Description);
    SetText(progId + L"\\CLSID", nullptr, GuidText(StandInServerClassId()));
    SetText(classKey, nullptr, Description);
    SetText(classKey + L"\\ProgID", nullptr, progId);
    SetText(classKey + L"\\InprocServer32", nullptr, modulePath);
    SetText(classKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    SetText(classKey + L"\\TypeLib", nullptr, library.Id);
    SetText(libraryKey, nullptr, Description);
    SetText(libraryKey + L"\\0\\win64", nullptr, modulePath);
    SetText(libraryKey + L"\\FLAGS", nullptr, L"0");
    SetText(libraryKey + L"\\HELPDIR", nullptr, FolderOf(modulePath));
}

void UnregisterStandInServer() {
    DeleteTree(platform::Wide(StandInServerProgId));
    DeleteTree(L"CLSID\\" + GuidText(StandInServerClassId()));
    // Deletes the key of the id, and with it every version below it, not just the current one. The
    // id is read last, so the ProgID and class keys are already gone if the library cannot be
    // loaded.
    DeleteTree(L"TypeLib\\" + TypeLibraryIdentity().Id);
}

} // namespace cad
