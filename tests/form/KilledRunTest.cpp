// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "ReservationFormFixture.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/RegFileHive.h"
#include "reserve/AuditTrail.h"
#include "reserve/JournalledDocuments.h"
#include "shell/RecoveryJournal.h"
#include "standin/StandInServer.h"
#include "support/OtherProcessLock.h"

namespace {

// Tells the parent, then waits to be killed, once the second row's check box is written.
class StopAtSecondRow : public controls::ListViewObserver {
  public:
    // The descriptor is the write end of the parent's pipe. It is borrowed: nothing here closes
    // it.
    explicit StopAtSecondRow(int fd) : fd_(fd) {}
    void OnCheckChanged(int row) override {
        // Rows count from 1. The box of row 2 is written after that row's reservation, so two
        // documents are held at this point.
        if (row != 2)
            return;
        // The parent blocks in read until this byte arrives, so the kill cannot come too early,
        // however slow the child is.
        const char ready = 'r';
        // If the byte cannot be sent, leaving closes the pipe and the parent's read returns 0
        // instead of 1. _exit skips the destructors and exit handlers that the child copied from
        // the parent.
        if (::write(fd_, &ready, 1) != 1)
            ::_exit(2);
        // pause returns after a handled signal, so it is called again. SIGKILL cannot be caught,
        // which means no clean-up code runs in the child.
        for (;;)
            ::pause();
    }

  private:
    int fd_;
};

// The run is made in a forked child, and what it leaves on disk is then met by a new form in the
// parent. The parent's own form and session never see the child's changes, since a fork copies
// memory.
class KilledRunTest : public ReservationFormFixture {
  protected:
    // Starts a check-out of five documents in a child and kills it at the second row.
    void KillARunPartWay() {
        std::vector<std::string> documents;
        for (int i = 1; i <= 5; ++i)
            documents.push_back(Document("d" + std::to_string(i) + ".kpt"));
        // The pipe has to exist before the fork so that both processes inherit it. Each then
        // closes the end it does not use; a write end left open in the parent would keep its read
        // waiting if the child died early.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // From here on the child works with its own copy of the fixture. Just the files under
            // the platform's folders are shared with the parent.
            Start();
            FillSelected(documents);
            // This differs from the starting user "me", so a user that was not given back shows up
            // in the checks after the next start.
            session.CurrentReservationUser = "alice";
            // Attached after the list is filled, so a check box written while filling cannot stop
            // the child before the run has begun.
            StopAtSecondRow stop(ready[1]);
            form->ListViewFiles.AddObserver(&stop);
            // This call does not come back once row 2 is reached. If the run ends without getting
            // there, the child exits, the pipe closes and the parent's read fails its check.
            form->mnuReserveSelectedFiles_Click();
            ::_exit(1);
        }
        ::close(ready[1]);
        char signal = 0;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        // Waiting reaps the child and makes sure it is gone before a test looks at its files or
        // takes a lock. WIFSIGNALED tells a kill from an exit of the child's own.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    // The path at which the tests expect the run's temporary project. It is built from platform, a
    // base class member, which is already constructed when this initializer runs.
    const std::string temporary = platform.projects + "/Temp$$$00.kpj";
};

// A run killed while it holds the temporary project and another user's name costs nothing:
// the store stays consistent and the next start gives the server back its project and user
// and deletes the temporary file.
TEST_F(KilledRunTest, NextStartRestoresFromTheJournal) {
    KillARunPartWay();

    // The changed state is checked first. Without it the later checks could pass simply because
    // the run had changed nothing.
    EXPECT_EQ(platform.ServerSetting("ActiveProject"), temporary);
    EXPECT_EQ(platform.ServerSetting("ReservationUser"), "alice");
    EXPECT_TRUE(std::filesystem::exists(temporary));
    // A new ServerState reads what the child left under the home folder. Rows 1 and 2 were
    // reserved and rows 3 to 5 not reached, which gives two.
    const std::vector<cad::Reservation> held = cad::ServerState(platform.home).Store().List();
    ASSERT_EQ(held.size(), 2u);
    for (const cad::Reservation &reservation : held)
        EXPECT_EQ(reservation.User, "alice");

    // The answer must be queued before Form_Load, which shows the recovery notice while it runs.
    platform.dialogs->QueueAnswer(platform::Answer::OK);
    // A new form on the parent's ports and session plays the next start of the program.
    form = std::make_unique<frmMain>(ports, session);
    form->Form_Load();

    ASSERT_EQ(platform.dialogs->Shown.size(), 1u);
    // Two rows were reserved, within the first batch that the run had not yet recorded.
    EXPECT_EQ(platform.dialogs->Shown[0].Text,
              "Corvane Pennaroc did not end properly the last time it ran.\r"
              "The settings it had changed have been given back.\r\r"
              "A reservation run was under way. It may have checked out or in up to " +
                  std::to_string(JournalledDocuments::BatchSize) +
                  " more documents that it had not recorded yet.");
    // The session holds "me" and not "alice", so the server's values were given back before the
    // session noted them as its starting values. The other order would make the closing form
    // restore the killed run's values.
    EXPECT_EQ(session.StartReservationUser, "me");
    EXPECT_EQ(session.CurrentProjectPath, project);
    EXPECT_EQ(platform.ServerSetting("ReservationUser"), "me");
    EXPECT_FALSE(std::filesystem::exists(temporary));
    // A journal is there again while the new form is open, but it no longer names the temporary
    // file that recovery deleted.
    platform::RecoveryJournal journal(*ports.FileSystem, platform.home);
    ASSERT_TRUE(journal.Exists());
    EXPECT_TRUE(journal.Read().TemporaryFiles.empty());
    // Recovery gives back settings and does not undo reservations: the two documents stay checked
    // out for alice, exactly as the kill left them.
    EXPECT_EQ(cad::ServerState(platform.home).Store().List(), held);
}

// The folder's copy belongs to another user's run while that run holds the folder: the
// next start gives its own values back but leaves the copy to that run.
TEST_F(KilledRunTest, NextStartLeavesACopyThatAnotherRunHolds) {
    KillARunPartWay();
    // Taken after the child is dead, so it cannot get in the way of that run, and kept until the
    // test ends, so it covers the whole of Form_Load.
    const LockHeldElsewhere otherRun(platform.projects);
    ASSERT_TRUE(otherRun.Held());

    platform.dialogs->QueueAnswer(platform::Answer::OK);
    form = std::make_unique<frmMain>(ports, session);
    form->Form_Load();

    // The user is restored although the folder is locked, while the temporary project, deleted in
    // the test above, has to survive here.
    EXPECT_EQ(platform.ServerSetting("ReservationUser"), "me");
    EXPECT_TRUE(std::filesystem::exists(temporary));
}

// Every call that changes something outside the process (the server, the store, a file, the
// registry) is a step; the process kills itself before step KillAt, after telling the parent
// which step that is.
struct KillSwitch {
    // Counted from 1, because Step adds one before it compares. With 3, the first two steps are
    // carried out and the third is reported but never done. With 0 the process is not killed.
    int KillAt = 0;
    // One count runs through all the wrappers, since they hold a reference to the same switch. A
    // step number is therefore a place in the whole run, across files, registry and server.
    int Steps = 0;
    int Fd = -1;
    std::string Last; // the step before
    void Step(const std::string &what) {
        // The wrappers call this before they forward the change, so a process killed at a step has
        // done the steps before it and nothing of that one.
        if (++Steps != KillAt) {
            Last = what;
            return;
        }
        // The leading k sets the report apart from the phase digits sent on the same pipe. A kill
        // at a registry value that follows a registry key sends "kregistry value", a newline and
        // "registry key".
        const std::string said = "k" + what + "\n" + Last;
        // A short write counts as a failure too. Exit code 2 then shows in the parent as a child
        // that was not ended by a signal.
        if (::write(Fd, said.data(), said.size()) != static_cast<ssize_t>(said.size()))
            ::_exit(2);
        ::raise(SIGKILL);
    }
};

// Passes calls on to the real file system and counts those that change files or folders. Queries
// and reads are not steps, since a kill before one leaves the same state on disk as a kill before
// the next change.
class KillingFileSystem : public platform::FileSystem {
  public:
    // The switch is held by reference and must outlive this object; the real file system is
    // shared.
    KillingFileSystem(std::shared_ptr<platform::FileSystem> real, KillSwitch &kill)
        : real_(std::move(real)), kill_(kill) {}
    std::string GetParentFolderName(const std::string &p) override {
        return real_->GetParentFolderName(p);
    }
    std::string GetFileName(const std::string &p) override { return real_->GetFileName(p); }
    std::string GetDriveName(const std::string &p) override { return real_->GetDriveName(p); }
    std::string BuildPath(const std::string &f, const std::string &n) override {
        return real_->BuildPath(f, n);
    }
    bool FileExists(const std::string &p) override { return real_->FileExists(p); }
    bool FolderExists(const std::string &p) override { return real_->FolderExists(p); }
    std::string ReadFile(const std::string &p) override { return real_->ReadFile(p); }
    void WriteFile(const std::string &p, const std::string &b) override {
        kill_.Step("write " + p);
        real_->WriteFile(p, b);
    }
    void AppendFile(const std::string &p, const std::string &b) override {
        kill_.Step("append " + p);
        real_->AppendFile(p, b);
    }
    void AppendFileDurably(const std::string &p, const std::string &b) override {
        kill_.Step("append durably " + p);
        real_->AppendFileDurably(p, b);
    }
    void CopyFile(const std::string &s, const std::string &t, bool overwrite) override {
        kill_.Step("copy to " + t);
        real_->CopyFile(s, t, overwrite);
    }
    void DeleteFile(const std::string &p) override {
        kill_.Step("delete " + p);
        real_->DeleteFile(p);
    }
    void CreateFolder(const std::string &p) override {
        kill_.Step("create " + p);
        real_->CreateFolder(p);
    }
    std::unique_ptr<platform::PrivateFolder>
    CreatePrivateFolderBeside(const std::string &t) override {
        // Making the folder is one step. The object handed back is the real one, so what is done
        // through it is not counted.
        kill_.Step("private folder beside " + t);
        return real_->CreatePrivateFolderBeside(t);
    }
    void ReplaceWith(const std::string &temporary, const std::string &t) override {
        kill_.Step("replace " + t);
        real_->ReplaceWith(temporary, t);
    }
    std::string CurrentFolder() override { return real_->CurrentFolder(); }
    // The current folder and drive belong to the process and vanish with it, so changing them is
    // no step.
    void ChangeFolder(const std::string &p) override { real_->ChangeFolder(p); }
    void ChangeDrive(const std::string &d) override { real_->ChangeDrive(d); }

  private:
    std::shared_ptr<platform::FileSystem> real_;
    KillSwitch &kill_;
};

// The same scheme for the registry: creating a key and setting a value are steps, lookups are not.
// The step names leave out the key, so the trace tells the kind of change but not which value it
// was.
class KillingHive : public platform::RegistryHive {
  public:
    KillingHive(std::shared_ptr<platform::RegistryHive> real, KillSwitch &kill)
        : real_(std::move(real)), kill_(kill) {}
    bool KeyExists(const std::string &key) override { return real_->KeyExists(key); }
    std::optional<platform::RegValue> QueryValue(const std::string &key,
                                                 const std::string &name) override {
        return real_->QueryValue(key, name);
    }
    void CreateKey(const std::string &key) override {
        kill_.Step("registry key");
        real_->CreateKey(key);
    }
    void SetValue(const std::string &key, const std::string &name,
                  const platform::RegValue &value) override {
        kill_.Step("registry value");
        real_->SetValue(key, name, value);
    }

  private:
    std::shared_ptr<platform::RegistryHive> real_;
    KillSwitch &kill_;
};

// Wraps one opened document. Setting the flag and dropping a reservation are its steps; the
// queries go straight through.
class KillingDocument : public cad::ServerDocument {
  public:
    KillingDocument(std::shared_ptr<cad::ServerDocument> real, KillSwitch &kill)
        : real_(std::move(real)), kill_(kill) {}
    bool IsReserved() override { return real_->IsReserved(); }
    std::string ReservedByName() override { return real_->ReservedByName(); }
    cad::DateTime ReservedSince() override { return real_->ReservedSince(); }
    std::int32_t ReservedAtVersion() override { return real_->ReservedAtVersion(); }
    void SetReservationFlag(bool reserve) override {
        // The flag picks the name of the step, so a failure's trace tells a check-out from a
        // check-in.
        kill_.Step(reserve ? "reserve" : "release");
        real_->SetReservationFlag(reserve);
    }
    void DropReservation() override {
        kill_.Step("drop reservation");
        real_->DropReservation();
    }
    bool ReservationHeld() override { return real_->ReservationHeld(); }
    bool IsModified() override { return real_->IsModified(); }
    std::int32_t HealthCode() override { return real_->HealthCode(); }
    cad::ReleaseRecord CreatedRelease() override { return real_->CreatedRelease(); }
    cad::ReleaseRecord SavedRelease() override { return real_->SavedRelease(); }
    std::string BrowserLabel() override { return real_->BrowserLabel(); }
    std::string FullPath() override { return real_->FullPath(); }
    std::vector<std::shared_ptr<cad::ServerDocument>> ReferencedDocuments() override {
        return real_->ReferencedDocuments();
    }

  private:
    std::shared_ptr<cad::ServerDocument> real_;
    KillSwitch &kill_;
};

// Changing the active project is the single step here. Its name carries the path, which tells a
// switch to the temporary project from the switch back.
class KillingProjectManager : public cad::ProjectManager {
  public:
    KillingProjectManager(std::shared_ptr<cad::ProjectManager> real, KillSwitch &kill)
        : real_(std::move(real)), kill_(kill) {}
    std::string ActiveProjectPath() override { return real_->ActiveProjectPath(); }
    void SetActiveProjectPath(const std::string &path) override {
        kill_.Step("active project " + path);
        real_->SetActiveProjectPath(path);
    }
    void ListProjects(std::int32_t &count, std::vector<std::string> &paths) override {
        real_->ListProjects(count, paths);
    }
    void ListSearchPaths(std::int32_t &count, std::vector<std::string> &names,
                         std::vector<std::string> &folders) override {
        real_->ListSearchPaths(count, names, folders);
    }
    std::string WorkspacePath() override { return real_->WorkspacePath(); }

  private:
    std::shared_ptr<cad::ProjectManager> real_;
    KillSwitch &kill_;
};

// Hands out wrapped documents and a wrapped project manager, so that changes made through them are
// counted along with the server's own.
class KillingServer : public cad::Server {
  public:
    KillingServer(const std::string &home, KillSwitch &kill) : real_(home), kill_(kill) {}
    std::shared_ptr<cad::ServerDocument> OpenDocument(const std::string &path) override {
        // A new wrapper is made on each call, but kill_ is passed on as a reference, so the count
        // goes on and does not start again.
        return std::make_shared<KillingDocument>(real_.OpenDocument(path), kill_);
    }
    cad::ReleaseRecord ReleaseInfo() override { return real_.ReleaseInfo(); }
    std::shared_ptr<cad::ProjectManager> ProjectManager() override {
        return std::make_shared<KillingProjectManager>(real_.ProjectManager(), kill_);
    }
    std::string ReservationUser() override { return real_.ReservationUser(); }
    void SetReservationUser(const std::string &user) override {
        kill_.Step("reservation user " + user);
        real_.SetReservationUser(user);
    }
    std::int32_t ProjectKind() override { return real_.ProjectKind(); }
    bool ServerSwitch() override { return real_.ServerSwitch(); }
    void SetServerSwitch(bool on) override {
        kill_.Step(on ? "switch on" : "switch off");
        real_.SetServerSwitch(on);
    }

  private:
    cad::StandInServer real_;
    KillSwitch &kill_;
};

// A platform home as a user leaves it: a Shared project active, the server's option on, the
// registry value 7, three documents nobody holds.
struct Workplace {
    Workplace() {
        project = platform.XmlProject(platform.projects + "/Design.kpj", "Shared");
        platform.SetServerSetting("ActiveProject", project);
        platform.SetServerSetting("ReservationUser", "me");
        platform.SetServerSetting("ServerSwitch", "1");
        platform.ports.Registry->SetValue(Key, ValueName, platform::RegValue::Dword(7));
        for (int i = 1; i <= 3; ++i) {
            documents.push_back(platform.temp / ("work/d" + std::to_string(i) + ".kpt"));
            WriteTestFile(documents.back(), "CorvaneDocument 1\nVersion=3\n");
        }
    }

    // The values double as the digits sent over the pipe: CheckingOut is 1, so its marker is '1'.
    // They must stay below 10 to fit one character. StartingUp has no marker and is what the
    // parent assumes until one arrives.
    enum Phase { StartingUp, CheckingOut, CheckingIn, ShuttingDown };

    // Start-up, a check-out of the three for alice, a check-in, the close; killed before
    // step killAt. Returns the step it was killed at, "" when it ran to its end, and the
    // phase it was in.
    std::string RunKilledAt(int killAt, Phase &phase, std::string &before) {
        int said[2];
        EXPECT_EQ(::pipe(said), 0);
        // The wrappers are put in place after the fork, in the child alone. The parent's ports
        // stay as they were, so the recovering start is not counted or killed.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(said[0]);
            // Declared before the wrappers and the form, which all refer to it. Each child starts
            // counting at 0.
            KillSwitch kill{killAt, 0, said[1], {}};
            Ports &ports = platform.ports;
            Session &session = platform.session;
            // The ports are replaced before the form is built, so that the steps of start-up are
            // counted too.
            ports.FileSystem = std::make_shared<KillingFileSystem>(ports.FileSystem, kill);
            ports.Registry = std::make_shared<KillingHive>(ports.Registry, kill);
            ports.CreateServer = [&] {
                return std::make_shared<KillingServer>(platform.home, kill);
            };
            // Queued for the close at the end. The child exits with 3 if an answer is left over,
            // so a run to the end also proves that the question was asked.
            platform.dialogs->QueueAnswer(platform::Answer::No); // the save question
            frmMain form(ports, session);
            form.Form_Load();
            for (const std::string &path : documents)
                ReadDocumentStatus(*ports.FileSystem, *session.Files,
                                   *session.Server->OpenDocument(path));
            ListRecords(*session.Files, form.ListViewFiles);
            SelectAll(form.ListViewFiles);
            session.CurrentReservationUser = "alice";
            // Sending a marker is not a step, so it does not shift the numbering. It goes out
            // before the command it announces; otherwise the command's first steps would be put
            // down to the phase before.
            auto enter = [&](Phase next) {
                const char marker = static_cast<char>('0' + next);
                if (::write(said[1], &marker, 1) != 1)
                    ::_exit(2);
            };
            enter(CheckingOut);
            form.mnuReserveSelectedFiles_Click();
            enter(CheckingIn);
            form.mnuUnreserveSelectedFiles_Click();
            enter(ShuttingDown);
            form.Form_QueryUnload();
            form.Form_Unload();
            ::_exit(platform.dialogs->AllUsed() ? 0 : 3);
        }
        ::close(said[1]);
        // Reads until the end of the pipe, which comes when the child is dead, as the parent has
        // closed its own write end. The data may arrive in pieces and is joined here.
        std::string step;
        char buffer[512];
        for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;)
            step.append(buffer, static_cast<std::size_t>(n));
        ::close(said[0]);
        phase = StartingUp;
        // Strips the markers from the front; the last one tells the phase. From "12krelease" the
        // phase becomes CheckingOut, then CheckingIn, and "krelease" is left.
        while (!step.empty() && step[0] != 'k') {
            phase = static_cast<Phase>(step[0] - '0');
            step.erase(0, 1);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        // A run that was never killed sends "123" and nothing more, so nothing is left once the
        // markers are gone. It must also have exited with 0.
        if (step.empty()) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            return {};
        }
        EXPECT_TRUE(WIFSIGNALED(status)) << step;
        // The text between the k and the newline is the step, and what follows is the one before
        // it. With "kreserve", a newline and "write x", the newline is at 8: seven characters from
        // 1 give "reserve", and "write x" starts at 9. A kill at step 1 leaves the second part
        // empty.
        const std::size_t newline = step.find('\n');
        before = step.substr(newline + 1);
        return step.substr(1, newline - 1);
    }

    // Looks the store up again on each call, so it sees what the child did and later what the next
    // start left.
    std::size_t HeldByAlice() {
        std::size_t count = 0;
        for (const cad::Reservation &reservation : cad::ServerState(platform.home).Store().List())
            count += reservation.User == "alice";
        return count;
    }

    static constexpr const char *Key =
        "Software\\Tessold\\Corvane\\RegistryVersion12.0\\System\\Preferences\\File";
    static constexpr const char *ValueName = "EnableSharedSemiIsolatedCreate";
    PlatformApp platform;
    std::string project;
    std::vector<std::string> documents;
};

// "checked out 2 documents for alice" gives 2; 0 when the notice names no such count.
std::size_t CountIn(const std::string &text, const std::string &what) {
    // Occurrences not followed by a digit are passed over: in "checked out or in up to 10 more",
    // "checked out" gives 0 and "up to" gives 10.
    for (std::size_t at = text.find(what + " "); at != std::string::npos;
         at = text.find(what + " ", at + 1)) {
        // Skips the phrase and its space: "checked out" has 11 characters, so for a match at 0 the
        // number starts at 12.
        const std::size_t number = at + what.size() + 1;
        if (number < text.size() && std::isdigit(static_cast<unsigned char>(text[number])))
            return std::stoul(text.substr(number));
    }
    return 0;
}

// Full paths of files and folders alike, at any depth. A set makes the comparison independent of
// the order in which the directory is read.
std::set<std::string> FilesIn(const std::string &folder) {
    std::set<std::string> files;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
        files.insert(entry.path().string());
    return files;
}

// A kill before any step of start-up, of a check-out, of a check-in or of shut-down: the next
// start and its close leave the server's active project, its reservation user, its option and
// the registry value exactly as they were found, nothing is left behind, and the notice says
// what was given back and what the killed run had done to documents.
TEST(KillPointsTest, AKillAtAnyStepIsGivenBackAtTheNextStart) {
    // Each turn kills one step later. The number of steps need not be known: the loop ends with
    // the first run that is not killed.
    for (int killAt = 1;; ++killAt) {
        // A fresh home for each turn, so that nothing left by one kill can hide or cause a failure
        // in the next.
        Workplace place;
        PlatformApp &p = place.platform;
        const std::set<std::string> filesBefore = FilesIn(p.projects);
        Workplace::Phase phase;
        std::string before;
        const std::string step = place.RunKilledAt(killAt, phase, before);
        if (step.empty()) {
            // Guards against a run that ends early or wrappers that no longer count, either of
            // which would let the loop finish after testing very little.
            EXPECT_GT(killAt, 40) << "fewer steps than a run of start-up, two runs and shut-down";
            break;
        }
        SCOPED_TRACE("killed before step " + std::to_string(killAt) + ": " + step + " (after " +
                     before + "), phase " + std::to_string(phase));
        // Nothing has been checked out yet during start-up, and by shut-down the check-in has
        // released all three.
        if (phase == Workplace::StartingUp || phase == Workplace::ShuttingDown) {
            EXPECT_EQ(place.HeldByAlice(), 0u);
        }
        // The kill may come before the journal is written or after it is deleted, and then no
        // notice is due. This must be read before the new form starts, because starting and
        // closing change the journal.
        const bool journal = std::filesystem::exists(p.home + "/pennaroc.journal");
        const std::size_t held = place.HeldByAlice();
        if (journal)
            p.dialogs->QueueAnswer(platform::Answer::OK);

        frmMain form(p.ports, p.session);
        form.Form_Load();

        ASSERT_FALSE(form.EndProgram);
        // These are the values the new form gives back when it closes, so they must already be the
        // original ones and not those of the killed run.
        EXPECT_EQ(p.session.StartProjectPath, place.project);
        EXPECT_EQ(p.session.StartReservationUser, "me");
        EXPECT_TRUE(p.session.SavedServerSwitch);
        EXPECT_EQ(p.session.SavedSemiIsolatedCreate, 7);
        ASSERT_EQ(p.dialogs->Shown.size(), journal ? 1u : 0u);
        if (journal) {
            const ShownBox &notice = p.dialogs->Shown[0];
            EXPECT_EQ(
                notice.Text.rfind("Corvane Pennaroc did not end properly the last time it ran.\r"
                                  "The settings it had changed have been given back.",
                                  0),
                0u)
                << notice.Text;
            EXPECT_EQ(notice.Text.find("Except"), std::string::npos) << notice.Text;
            // What the run had done is counted from its record, with the rows it may not have
            // recorded yet: the store's state lies within.
            const std::size_t out = CountIn(notice.Text, "checked out");
            const std::size_t in = CountIn(notice.Text, "checked in");
            const std::size_t unrecorded = CountIn(notice.Text, "up to");
            // A run that ended has cleared its record; the command's last steps may follow.
            const bool ended = out + in + unrecorded == 0;
            switch (phase) {
            // For a check-out, the count recorded is the least the store may hold, and that count
            // plus the unrecorded rows the most. With 1 recorded and up to 10 more, holding 2
            // fits.
            case Workplace::CheckingOut:
                EXPECT_EQ(in, 0u) << notice.Text;
                EXPECT_LE(out, held) << notice.Text;
                EXPECT_LE(held, ended ? 3 : out + unrecorded) << notice.Text;
                break;
            // Here 3 - held is the number checked in, bounded in the same way: with one document
            // still held, two are back, so the notice may record at most two.
            case Workplace::CheckingIn:
                EXPECT_EQ(out, 0u) << notice.Text;
                EXPECT_LE(in, 3 - held) << notice.Text;
                EXPECT_LE(3 - held, ended ? 3 : in + unrecorded) << notice.Text;
                break;
            // In start-up and shut-down no run is under way, so the notice must give no counts at
            // all.
            default:
                EXPECT_TRUE(ended) << notice.Text;
            }
            if (out + in > 0) {
                EXPECT_NE(notice.Text.find(" for alice"), std::string::npos) << notice.Text;
                const std::string list = p.session.LogFolder + "/Interrupted run.log";
                EXPECT_NE(notice.Text.find(list), std::string::npos) << notice.Text;
                const std::string text = ReadTestFile(list);
                // One line more than there are documents: two checked out make three lines.
                EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                          1 + out + in)
                    << text;
            }
            // Each document the store shows changed is in the audit trail, unless the run may
            // not have recorded it; recovery marks the lines it adds for the killed run.
            const std::vector<AuditEntry> audited =
                std::filesystem::exists(p.session.LogFolder)
                    ? ReadAuditEntries(p.session.LogFolder).Entries
                    : std::vector<AuditEntry>{};
            // Any action other than CheckInForHolder counts as a check-out. Results are compared
            // whole, so "done" does not match the lines that recovery adds.
            auto lines = [&](bool checkIn, const std::string &result) {
                return static_cast<std::size_t>(
                    std::count_if(audited.begin(), audited.end(), [&](const AuditEntry &entry) {
                        return (entry.Action == AuditAction::CheckInForHolder) == checkIn &&
                               entry.Result == result;
                    }));
            };
            const std::string interrupted = "done (run was interrupted)";
            // Recovery adds one line to the trail for each document the notice counts, no more and
            // no fewer.
            EXPECT_EQ(lines(false, interrupted) + lines(true, interrupted), out + in);
            // Lines the run wrote itself and lines added by recovery are counted together, because
            // a kill can fall between the two kinds.
            const std::size_t checkedOut = lines(false, "done") + lines(false, interrupted);
            const std::size_t checkedIn = lines(true, "done") + lines(true, interrupted);
            if (phase == Workplace::CheckingOut) {
                EXPECT_LE(held, checkedOut + unrecorded);
            }
            if (phase == Workplace::CheckingIn) {
                // The check-out had ended before this phase began, so its three lines are the
                // run's own and carry no mark of an interruption.
                EXPECT_EQ(lines(false, "done"), 3u);
                EXPECT_LE(3 - held, checkedIn + unrecorded);
            }
        }

        // The checks below come after a normal close, since the recovered form has changed and
        // restored settings of its own by then.
        form.Form_QueryUnload();
        form.Form_Unload();

        EXPECT_EQ(p.ServerSetting("ActiveProject"), place.project);
        EXPECT_EQ(p.ServerSetting("ReservationUser"), "me");
        EXPECT_EQ(p.ServerSetting("ServerSwitch"), "1");
        // Opens the registry file anew, so the value compared is the one on disk and not one kept
        // in memory by the ports' hive.
        const auto value = platform::RegFileHive(p.home + "/registry/HKCU.reg",
                                                 std::make_shared<platform::LocalFileSystem>())
                               .QueryValue(Workplace::Key, Workplace::ValueName);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->Data, platform::RegValue::Dword(7).Data);
        EXPECT_FALSE(std::filesystem::exists(p.home + "/pennaroc.journal"));
        // Equal sets mean that no temporary project or folder stayed behind and that no file of
        // the user's was lost.
        EXPECT_EQ(FilesIn(p.projects), filesBefore);
        EXPECT_TRUE(p.dialogs->AllUsed());
    }
}

} // namespace
