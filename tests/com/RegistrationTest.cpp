// SPDX-License-Identifier: MIT
// The stand-in's registration in this test's Wine prefix: for the current user alone, found
// by its ProgID, and taken back whole.
#include <gtest/gtest.h>

#include <optional>

#include "cad/ServerProgId.h"
#include "cad/com/PerUserClass.h"
#include "platform/win32/WideText.h"
#include "standin/com/Registration.h"
#include "standin/com/TypeLibrary.h"
// after windows.h, which they need
#include <objbase.h>

namespace {

std::wstring GuidText(const GUID &id) {
    // A GUID's text is 38 characters with its braces and 39 with the closing null, so 40 are
    // enough.
    wchar_t text[40] = {};
    ::StringFromGUID2(id, text, 40);
    return text;
}

// A null name reads the key's default value. Nothing is returned when the value is missing, is not
// a string, or does not fit the buffer, so a comparison with the expected text fails in each of
// these cases.
std::optional<std::wstring> TextValue(HKEY root, const std::wstring &key, const wchar_t *name) {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer;
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(buffer);
}

// A key that exists but cannot be opened for reading also counts as absent.
bool KeyExists(HKEY root, const std::wstring &key) {
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(opened);
    return true;
}

std::wstring LibraryId() {
    Microsoft::WRL::ComPtr<ITypeLib> library;
    // REGKIND_NONE loads the library without registering it. Otherwise, asking for its id could
    // itself write the keys these tests look for.
    EXPECT_EQ(::LoadTypeLibEx(cad::ThisModulePath().c_str(), REGKIND_NONE, library.GetAddressOf()),
              S_OK);
    TLIBATTR *attributes = nullptr;
    library->GetLibAttr(&attributes);
    // The attributes belong to the library and must be handed back to it, so the id is turned into
    // text first.
    const std::wstring id = GuidText(attributes->guid);
    library->ReleaseTLibAttr(attributes);
    return id;
}

class Registration : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override {
        cad::UnregisterStandInServer();
        ::CoUninitialize();
    }

    const std::wstring progId = platform::Wide(cad::StandInServerProgId);
    const std::wstring classId = GuidText(cad::StandInServerClassId());
    // The tests only compare this path with what the registry holds; it is not the module they run
    // in.
    const std::wstring module = L"C:\\Program Files\\Pennaroc\\pennaroc-standin.dll";
};

TEST_F(Registration, WritesTheClassForTheUserAlone) {
    cad::RegisterStandInServer(module);
    const std::wstring classes = L"Software\\Classes\\";
    const std::wstring classKey = classes + L"CLSID\\" + classId;
    const std::wstring libraryKey = classes + L"TypeLib\\" + LibraryId();
    // The link is checked in both directions: from the ProgID to the class id here, and from the
    // class back to the ProgID next.
    EXPECT_EQ(TextValue(HKEY_CURRENT_USER, classes + progId + L"\\CLSID", nullptr), classId);
    EXPECT_EQ(TextValue(HKEY_CURRENT_USER, classKey + L"\\ProgID", nullptr), progId);
    EXPECT_EQ(TextValue(HKEY_CURRENT_USER, classKey + L"\\InprocServer32", nullptr), module);
    EXPECT_EQ(TextValue(HKEY_CURRENT_USER, classKey + L"\\InprocServer32", L"ThreadingModel"),
              L"Apartment");
    EXPECT_EQ(TextValue(HKEY_CURRENT_USER, classKey + L"\\TypeLib", nullptr), LibraryId());
    // The path below a library's id is its version, then its language, with 0 for neutral, then
    // the platform.
    EXPECT_EQ(TextValue(HKEY_CURRENT_USER, libraryKey + L"\\1.0\\0\\win64", nullptr), module);
    for (const std::wstring &key : {classes + progId, classKey, libraryKey})
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key)) << platform::Narrow(key);

    // What the client resolves the ProgID with where the platform does not see the user's
    // classes (Wine).
    const std::optional<CLSID> resolved = cad::PerUserClassId(progId);
    // The next line dereferences the result, so a ProgID that was not found has to stop the test.
    ASSERT_TRUE(resolved);
    EXPECT_EQ(GuidText(*resolved), classId);
}

TEST_F(Registration, UnregisteringTakesEveryKeyBackAndMayBeRepeated) {
    cad::RegisterStandInServer(module);
    cad::UnregisterStandInServer();
    const std::wstring classes = L"Software\\Classes\\";
    // A key cannot exist without its parent, so looking for the three topmost keys covers
    // everything below them.
    for (const std::wstring &key :
         {classes + progId, classes + L"CLSID\\" + classId, classes + L"TypeLib\\" + LibraryId()})
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key)) << platform::Narrow(key);
    EXPECT_FALSE(cad::PerUserClassId(progId));
    // The keys are already gone here, so this call has nothing to remove and must still not throw.
    // TearDown relies on the same when it unregisters once more.
    EXPECT_NO_THROW(cad::UnregisterStandInServer());
}

} // namespace
