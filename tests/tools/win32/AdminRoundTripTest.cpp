// SPDX-License-Identifier: MIT
// pennaroc-admin.exe and the stand-in server on one platform home under Windows: the demo
// workgroup the tool makes (in a folder whose name the code page cannot hold) is what the
// server serves, and what either reserves or releases the other reads back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cad/Server.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Files.h"
#include "platform/win32/Win32PrivateProfile.h"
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

// The tool's standard streams are text, whose lines end in CR LF here.
std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// One run of the tool, its standard output and error going to files of their own.
class AdminProcess {
  public:
    AdminProcess(std::wstring line, std::string out, std::string err)
        : out_(std::move(out)), err_(std::move(err)) {
        platform::Handle input = StreamFile("NUL", GENERIC_READ, OPEN_EXISTING);
        platform::Handle output = StreamFile(out_, GENERIC_WRITE, CREATE_ALWAYS);
        platform::Handle error = StreamFile(err_, GENERIC_WRITE, CREATE_ALWAYS);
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
            return;
        }
        ::CloseHandle(process.hThread);
        process_ = process.hProcess;
    }
    ~AdminProcess() { Wait(); }
    AdminProcess(const AdminProcess &) = delete;
    AdminProcess &operator=(const AdminProcess &) = delete;

    AdminRun Wait() {
        AdminRun run;
        if (process_) {
            ::WaitForSingleObject(process_, INFINITE);
            ::GetExitCodeProcess(process_, &run.Exit);
            ::CloseHandle(process_);
            process_ = nullptr;
        }
        run.Out = WithoutCarriageReturns(ReadTestFile(out_));
        run.Err = WithoutCarriageReturns(ReadTestFile(err_));
        return run;
    }

  private:
    std::string out_, err_;
    HANDLE process_ = nullptr;
};

class AdminRoundTripTest : public ::testing::Test {
  protected:
    std::string In(const std::string &relative) const { return cad::AbsolutePath(temp / relative); }

    // Starts the tool (beside the test's working folder, see tests/CMakeLists.txt) on home;
    // tag names its output files.
    std::unique_ptr<AdminProcess> Start(const std::vector<std::string> &arguments,
                                        const std::string &tag = "admin") {
        std::wstring line = L"\"" + platform::FullPathOf(PENNAROC_ADMIN) + L"\" --home \"" +
                            platform::Wide(home) + L"\"";
        for (const std::string &argument : arguments)
            line += L" \"" + platform::Wide(argument) + L"\"";
        return std::make_unique<AdminProcess>(line, In(tag + ".out"), In(tag + ".err"));
    }
    AdminRun Admin(const std::vector<std::string> &arguments) { return Start(arguments)->Wait(); }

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

    // The INI project as the platform's profile functions read it, every character kept.
    server.ProjectManager()->SetActiveProjectPath(projects[2]);
    EXPECT_EQ(server.ProjectKind(), cad::KindSemiIsolated);
    EXPECT_EQ(platform::Win32PrivateProfile().GetString("Included Path File", "Included Pathfile",
                                                        "", 1000, projects[2]),
              demo + "\\Projects\\Library\\LibraryIni.kpj");
    server.ProjectManager()->ListSearchPaths(count, names, folders);
    EXPECT_EQ(folders, (std::vector<std::string>{workgroup + "Gearbox", workgroup + "Pump",
                                                 workgroup + "Conveyor"}));
    server.ProjectManager()->SetActiveProjectPath(projects[1]);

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

// Each run is its own process with its own connection to the store: exactly one of them gets
// the document, whoever comes first; every other one is told who holds it.
TEST_F(AdminRoundTripTest, OfRunsReservingOneDocumentAtOnceExactlyOneWins) {
    const std::string document = In("data\\Doc.kpt");
    WriteTestFile(temp / "data/Doc.kpt", "CorvaneDocument 1\nVersion=2\n");
    ASSERT_EQ(Admin({"init"}).Exit, 0u);

    const std::vector<std::string> users = {"ada", "bo", "cy", "dee"};
    std::vector<std::unique_ptr<AdminProcess>> runs;
    for (const std::string &user : users)
        runs.push_back(Start({"reserve", "--user", user, document}, user));
    std::vector<std::string> winners;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const AdminRun run = runs[i]->Wait();
        if (run.Exit == 0) {
            EXPECT_EQ(run.Out, document + "\treserved\n");
            winners.push_back(users[i]);
        } else {
            EXPECT_EQ(run.Exit, 1u) << run.Err;
            EXPECT_EQ(run.Out.rfind(document + "\theld by another: ", 0), 0u) << run.Out;
        }
    }
    ASSERT_EQ(winners.size(), 1u);
    const AdminRun listed = Admin({"reservations"});
    EXPECT_EQ(listed.Out.rfind(document + "\t" + winners.front() + "\t", 0), 0u) << listed.Out;
}

} // namespace
