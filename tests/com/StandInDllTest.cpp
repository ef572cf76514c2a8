// SPDX-License-Identifier: MIT
// The stand-in COM server DLL as a user installs it: registered through its own entry point,
// reached by the client through its ProgID, serving the stand-in server of the user's platform
// home, and unregistered whole.
#include <gtest/gtest.h>

#include "ExpectFailure.h"
#include "cad/ServerErrors.h"
#include "cad/ServerProgId.h"
#include "cad/com/ComServer.h"
#include "cad/com/PerUserClass.h"
#include "platform/win32/Dispatch.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"
#include "support/TempFolder.h"
// after windows.h, which it needs
#include <objbase.h>

namespace {

// Loads the server DLL, registers it by calling its exported entry points, and then drives it as a
// client through ConnectComServer. This first class points an environment variable at the test's
// own temporary folder and clears it again when destroyed. The fixture loads the module as it is
// built, enters a COM apartment in SetUp, and undoes registration, apartment and module in that
// order in TearDown. Both tests register first, because the lookup by ProgID depends on it.
class PlatformHomeVariable {
  public:
    explicit PlatformHomeVariable(const std::string &home) {
        ::SetEnvironmentVariableW(L"PENNAROC_PLATFORM_HOME", platform::Wide(home).c_str());
    }
    // A copy's destructor would clear the variable while the original still needs it.
    PlatformHomeVariable(const PlatformHomeVariable &) = delete;
    PlatformHomeVariable &operator=(const PlatformHomeVariable &) = delete;
    ~PlatformHomeVariable() { ::SetEnvironmentVariableW(L"PENNAROC_PLATFORM_HOME", nullptr); }
};

class StandInDll : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(module_) << "cannot load " << PENNAROC_STANDIN_DLL;
        // SUCCEEDED also takes S_FALSE, which COM returns when the thread already has an
        // apartment; that call needs its matching CoUninitialize too.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    }
    void TearDown() override {
        // Runs after a failed assertion as well, so a test that stops halfway does not leave its
        // registration behind. After a test that has already unregistered, this is a second call,
        // whose result is ignored.
        Entry("DllUnregisterServer");
        ::CoUninitialize();
        if (module_)
            ::FreeLibrary(module_);
    }
    // Looks the export up by name on every call. A missing export gives E_NOTIMPL, so a comparison
    // with S_OK fails instead of calling through a null pointer.
    HRESULT Entry(const char *name) {
        using EntryPoint = HRESULT(STDAPICALLTYPE *)();
        const auto entry = reinterpret_cast<EntryPoint>(
            reinterpret_cast<void (*)()>(::GetProcAddress(module_, name)));
        return entry ? entry() : E_NOTIMPL;
    }

    // The order of these members matters: module_ loads from dllPath, and variable takes its value
    // from home. Destruction runs the other way, so the variable is cleared before home goes.
    const std::wstring dllPath = platform::FullPathOf(PENNAROC_STANDIN_DLL);
    HMODULE module_ = ::LoadLibraryW(dllPath.c_str());
    TempFolder home;
    PlatformHomeVariable variable{home.Path()};
};

TEST_F(StandInDll, ServesTheStandInServerOnceRegistered) {
    ASSERT_EQ(Entry("DllRegisterServer"), S_OK);
    const std::string document = home / "Parts\\Bracket.kpt";
    // CreatedMajor=9 is read back as "R9". Gone.kpt is not created here, so its reference comes
    // back as a null entry that still counts. Fail names the one property whose reading must raise
    // an error.
    WriteTestFile(document,
                  "CorvaneDocument 1\r\nBrowserLabel=Bracket \xC3\xA9\r\nCreatedMajor=9\r\n"
                  "Health=11779\r\nVersion=4\r\nModified=True\r\n"
                  "Reference=Gone.kpt\r\nFail=SavedRelease\r\n");
    {
        const std::shared_ptr<cad::Server> server = cad::ConnectComServer(cad::StandInServerProgId);
        const cad::ReleaseRecord release = server->ReleaseInfo();
        EXPECT_EQ(release.MajorNumber, 12);
        EXPECT_EQ(release.ReleaseText, "R2008");
        std::int32_t count = 0;
        std::vector<std::string> projects;
        server->ProjectManager()->ListProjects(count, projects);
        ASSERT_EQ(count, 1);
        ASSERT_EQ(projects.size(), 1u);
        EXPECT_NE(projects[0].find("default.kpj"), std::string::npos) << projects[0];

        const std::shared_ptr<cad::ServerDocument> opened = server->OpenDocument(document);
        EXPECT_EQ(opened->BrowserLabel(), "Bracket \xC3\xA9");
        EXPECT_EQ(opened->CreatedRelease().ReleaseText, "R9");
        EXPECT_EQ(opened->HealthCode(), 11779);
        EXPECT_TRUE(opened->IsModified());
        EXPECT_FALSE(opened->IsReserved());
        const auto references = opened->ReferencedDocuments();
        ASSERT_EQ(references.size(), 1u);
        EXPECT_FALSE(references[0]);
        ExpectFailure([&] { opened->SavedRelease(); }, cad::ErrDocumentRead,
                      "Reading SavedRelease of the document fails: " + opened->FullPath(),
                      "SavedRelease");
        // Reserving outside a shared project is refused with the server's own error.
        ExpectFailure([&] { opened->SetReservationFlag(true); }, cad::ErrNotMultiUserProject,
                      "Reservations need a Shared or Semi-Isolated project: " + projects[0],
                      "reserving in the default project");
        // The client still holds the server and a document here, so the DLL must refuse to be
        // unloaded; once the block has released them, the same call gives S_OK.
        EXPECT_EQ(Entry("DllCanUnloadNow"), S_FALSE);
    }
    EXPECT_EQ(Entry("DllCanUnloadNow"), S_OK);
}

TEST_F(StandInDll, RegistersForTheUserAndUnregistersWhole) {
    ASSERT_EQ(Entry("DllRegisterServer"), S_OK);
    const std::optional<CLSID> classId =
        cad::PerUserClassId(platform::Wide(cad::StandInServerProgId));
    ASSERT_TRUE(classId);
    // A GUID in braces takes 38 characters and a terminating null, so 40 is enough.
    wchar_t classText[40] = {};
    ::StringFromGUID2(*classId, classText, 40);
    const std::wstring serverKey =
        std::wstring(L"Software\\Classes\\CLSID\\") + classText + L"\\InprocServer32";
    wchar_t registered[1024] = {};
    // RegGetValueW counts this size in bytes, not in characters.
    DWORD size = sizeof registered;
    ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, serverKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                             registered, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(registered), dllPath);

    ASSERT_EQ(Entry("DllUnregisterServer"), S_OK);
    EXPECT_FALSE(cad::PerUserClassId(platform::Wide(cad::StandInServerProgId)));
    // CO_E_CLASSSTRING is COM's answer to a ProgID it cannot resolve. Its text is fetched at run
    // time, so the expectation follows the system's own wording.
    ExpectFailure([] { cad::ConnectComServer(cad::StandInServerProgId); }, 429,
                  std::string("ActiveX component can't create object: ") +
                      cad::StandInServerProgId + " (" + platform::SystemText(CO_E_CLASSSTRING) +
                      ")",
                  "an unregistered server");
}

} // namespace
