// SPDX-License-Identifier: MIT
// pennaroc-admin.exe and the stand-in server on one platform home under Windows: the demo
// workgroup the tool makes (in a folder whose name the code page cannot hold) is what the
// server serves, and what either reserves or releases the other reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"
#include "standin/ServerPaths.h"
#include "standin/StandInServer.h"
#include "support/TempFolder.h"

namespace {

struct AdminRun {
    DWORD Exit = 0xFFFFFFFF;
    std::string Out, Err;
};

// An inheritable handle of a new file, for a child's standard stream.
platform::Handle StreamFile(const std::string &path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return platform::Handle(::CreateFileW(platform::WidePath(path).c_str(), access,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
}

class AdminRoundTripTest : public ::testing::Test {
  protected:
    std::string In(const std::string &relative) const { return cad::AbsolutePath(temp / relative); }

    // Runs the tool (beside the test's working folder, see tests/CMakeLists.txt) on home.
    AdminRun Admin(const std::vector<std::string> &arguments) {
        std::wstring line = L"\"" + platform::FullPathOf(PENNAROC_ADMIN) + L"\" --home \"" +
                            platform::Wide(home) + L"\"";
        for (const std::string &argument : arguments)
            line += L" \"" + platform::Wide(argument) + L"\"";
        const std::string out = In("stdout"), err = In("stderr");
        AdminRun run;
        {
            platform::Handle input = StreamFile("NUL", GENERIC_READ, OPEN_EXISTING);
            platform::Handle output = StreamFile(out, GENERIC_WRITE, CREATE_ALWAYS);
            platform::Handle error = StreamFile(err, GENERIC_WRITE, CREATE_ALWAYS);
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = input.Get();
            startup.hStdOutput = output.Get();
            startup.hStdError = error.Get();
            PROCESS_INFORMATION process{};
            if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &startup, &process)) {
                ADD_FAILURE() << "pennaroc-admin.exe cannot be started: " << ::GetLastError();
                return run;
            }
            ::WaitForSingleObject(process.hProcess, INFINITE);
            ::GetExitCodeProcess(process.hProcess, &run.Exit);
            ::CloseHandle(process.hThread);
            ::CloseHandle(process.hProcess);
        }
        run.Out = ReadTestFile(temp / "stdout");
        run.Err = ReadTestFile(temp / "stderr");
        return run;
    }

    TempFolder temp;
    const std::string home = In("home");
    const std::string demo = In("\xc5\x81\xc3\xb3\x64\xc5\xba"); // "Łódź"
};

TEST_F(AdminRoundTripTest, TheDemoIsServedAndReservationsMadeOnEitherSideAreReadOnTheOther) {
    const AdminRun made = Admin({"demo", demo});
    ASSERT_EQ(made.Exit, 0u) << made.Err;
    const std::string workgroup = demo + "\\Workgroup\\";

    cad::StandInServer server(home);
    std::int32_t count = 0;
    std::vector<std::string> projects;
    server.ProjectManager()->ListProjects(count, projects);
    ASSERT_EQ(projects.size(), 5u);
    EXPECT_EQ(projects[1], demo + "\\Projects\\Shared.kpj");
    server.ProjectManager()->SetActiveProjectPath(projects[1]);
    std::vector<std::string> names, folders;
    server.ProjectManager()->ListSearchPaths(count, names, folders);
    EXPECT_EQ(folders, (std::vector<std::string>{workgroup + "Gearbox", workgroup + "Pump",
                                                 workgroup + "Conveyor"}));

    // The demo's reservations, made by the tool, as the server reads them.
    auto gearbox = server.OpenDocument(workgroup + "Gearbox\\Gearbox.kam");
    EXPECT_EQ(gearbox->ReservedByName(), "anna.berg");
    EXPECT_EQ(gearbox->ReferencedDocuments().size(), 10u);
    for (const auto &member : gearbox->ReferencedDocuments())
        EXPECT_NE(member, nullptr);

    // Reserved through the server (reached with forward slashes), listed by the tool.
    server.SetReservationUser("eva");
    const std::string cover = workgroup + "Gearbox\\Parts\\Cover.kpt";
    std::string slashed = cover;
    for (char &c : slashed)
        if (c == '\\')
            c = '/';
    server.OpenDocument(slashed)->SetReservationFlag(true);
    const AdminRun listed = Admin({"reservations"});
    ASSERT_EQ(listed.Exit, 0u) << listed.Err;
    EXPECT_NE(listed.Out.find(cover + "\teva\t"), std::string::npos) << listed.Out;

    // Released by the tool, free for the server.
    const AdminRun released = Admin({"release", "--user", "eva", cover});
    ASSERT_EQ(released.Exit, 0u) << released.Out << released.Err;
    EXPECT_FALSE(server.OpenDocument(cover)->IsReserved());
    const AdminRun after = Admin({"reservations"});
    EXPECT_EQ(after.Out.find(cover), std::string::npos) << after.Out;
}

} // namespace
