// SPDX-License-Identifier: MIT
// Start-up, the close request, shut-down and "&New" on the form, against the stand-in server
// and registry hive in a temporary platform home.
#include "form/StartUp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "documents/clsFiles.h"
#include "form/frmMain.h"
#include "platform/posix/LocalFileSystem.h"
#include "platform/posix/RegFileHive.h"
#include "reserve/AuditTrail.h"
#include "shell/RecoveryJournal.h"
#include "standin/StandInServer.h"
#include "support/PlatformApp.h"

using platform::Answer;
using platform::RecoveryJournal;
using platform::RegType;
using platform::RegValue;

namespace {

// Drives the main form's start-up, New and close handlers with scripted dialogs and checks what is
// left in the server settings, the registry file, the recovery journal and the session. A typical
// test seeds settings or a journal, queues one answer for each box it expects, calls Form_Load,
// and closes with Form_QueryUnload followed by Form_Unload. Values found at start-up are
// journalled, switched for the run and given back at the close; what stays in the journal is owed
// and is dealt with by the next start. Many table-driven tests build a PlatformApp and a form for
// each case, so that no settings carry over from one case to the next.
const char *const Refusal = "Please check if there is a new Pennaroc Version available,\r"
                            "this version only supports Corvane R6 to R2008.";
// The whole notice when everything could be given back. Otherwise further text follows it after a
// blank line, which is why some tests compare it as a prefix.
const char *const Recovered = "Corvane Pennaroc did not end properly the last time it ran.\r"
                              "The settings it had changed have been given back.";
// The registry value that a run sets to DWORD 1 and gives back when it closes.
const char *const ValueName = "EnableSharedSemiIsolatedCreate";

// The path is relative to the current user's root, so the test that looks for the full name in a
// box puts HKEY_CURRENT_USER in front. KeyOf(12) contains "RegistryVersion12.0".
std::string KeyOf(int major) {
    return "Software\\Tessold\\Corvane\\RegistryVersion" + std::to_string(major) +
           ".0\\System\\Preferences\\File";
}

// The real server, except that reading the project kind fails.
class KindFailingServer : public cad::Server {
  public:
    // Works on the given platform home, so what the form changes through this wrapper shows up in
    // the settings that the test reads from the same home.
    explicit KindFailingServer(const std::string &home) : real_(home) {}
    std::shared_ptr<cad::ServerDocument> OpenDocument(const std::string &path) override {
        return real_.OpenDocument(path);
    }
    cad::ReleaseRecord ReleaseInfo() override { return real_.ReleaseInfo(); }
    std::shared_ptr<cad::ProjectManager> ProjectManager() override {
        return real_.ProjectManager();
    }
    std::string ReservationUser() override { return real_.ReservationUser(); }
    void SetReservationUser(const std::string &user) override { real_.SetReservationUser(user); }
    // Number and text come back in the error box as "Error 4711", a carriage return and "kind
    // unreadable".
    std::int32_t ProjectKind() override { throw platform::Failure(4711, "kind unreadable"); }
    bool ServerSwitch() override { return real_.ServerSwitch(); }
    void SetServerSwitch(bool on) override { real_.SetServerSwitch(on); }

  private:
    cad::StandInServer real_;
};

// One unsaved row on screen, with its record.
void ShowUnsavedRow(frmMain &form) {
    auto record = std::make_shared<clsFile>();
    record->SetFileName("a.kpt");
    record->SetFilePath("/data");
    // Uses the session's collection directly, so the form must have been loaded, and not yet
    // closed, before this is called.
    form.session.Files->Add(record);
    controls::ListItem row;
    row.Text = "available";
    // Columns 8 and 9 repeat the name and folder of the record added above, so that row and record
    // describe the same file.
    row.SubItem(8) = "a.kpt";
    row.SubItem(9) = "/data";
    form.ListViewFiles.AddRows({row});
    form.DisplaySaved = false;
}

class StartUpTest : public ::testing::Test {
  protected:
    // The form member already exists when this body runs, but it has not been loaded. Settings
    // made here, or later in a test before Form_Load, are therefore what start-up finds.
    StartUpTest() {
        shared = p.XmlProject(p.projects + "/shared.kpj", "Shared");
        other = p.IniProject(p.projects + "/other.kpj", "Shared");
        p.SetServerSetting("ActiveProject", shared);
        p.SetServerSetting("ReservationUser", "erin");
    }

    // The hive as the file holds it, read by a new reader.
    std::optional<RegValue> Registry(int major) const {
        platform::RegFileHive hive(p.home + "/registry/HKCU.reg",
                                   std::make_shared<platform::LocalFileSystem>());
        return hive.QueryValue(KeyOf(major), ValueName);
    }
    // Counts as the user's own value only when called before Form_Load; once the program has
    // started, the value belongs to the run.
    void SetRegistry(int major, const RegValue &value) const {
        platform::RegFileHive(p.home + "/registry/HKCU.reg",
                              std::make_shared<platform::LocalFileSystem>())
            .SetValue(KeyOf(major), ValueName, value);
    }
    // The journal is there during a run and after a close that still owes something. A close that
    // gave everything back removes it.
    bool JournalExists() const { return std::filesystem::exists(p.home + "/pennaroc.journal"); }
    // Looks the path up because the position depends on the order in which the form lists
    // projects. The comparison is exact, including letter case, and an absent path gives -1.
    int IndexOf(const std::string &path) const {
        for (int i = 0; i < form.Combo1.ListCount(); ++i) {
            if (form.Combo1.List(i) == path) {
                return i;
            }
        }
        return -1;
    }
    // The order matters: the first call may ask about saving and releases the collection, the
    // second gives the settings back and lets go of the server.
    void Close() {
        form.Form_QueryUnload();
        form.Form_Unload();
    }
    void ShowARow() { ShowUnsavedRow(form); }
    const std::vector<ShownBox> &Shown() const { return p.dialogs->Shown; }

    // Must stay ahead of form, which is constructed from its ports and session.
    PlatformApp p;
    frmMain form{p.ports, p.session};
    std::string shared, other;
};

} // namespace

TEST_F(StartUpTest, UnsupportedReleasesAreRefusedBeforeAnythingIsSwitched) {
    // These majors lie just outside 6 and 12, the lowest and highest that the next test starts
    // with successfully.
    for (int major : {5, 13}) {
        PlatformApp fresh;
        frmMain refused(fresh.ports, fresh.session);
        fresh.SetServerSetting("ReleaseMajor", std::to_string(major));
        // A normal start turns this option to 0, so finding "1" afterwards shows that the refusal
        // came before the switching. The missing registry file and journal show the same for the
        // other two.
        fresh.SetServerSetting("ServerSwitch", "1");
        fresh.dialogs->QueueAnswer(Answer::OK);

        refused.Form_Load();

        EXPECT_TRUE(refused.EndProgram) << major;
        ASSERT_EQ(fresh.dialogs->Shown.size(), 1u) << major;
        EXPECT_EQ(fresh.dialogs->Shown[0].Text, Refusal);
        EXPECT_EQ(fresh.dialogs->Shown[0].Title, "Corvane Pennaroc");
        EXPECT_EQ(fresh.dialogs->Shown[0].Icon, platform::Icon::Exclamation);
        EXPECT_EQ(fresh.ServerSetting("ServerSwitch"), "1") << major;
        EXPECT_FALSE(std::filesystem::exists(fresh.home + "/registry/HKCU.reg")) << major;
        EXPECT_FALSE(std::filesystem::exists(fresh.home + "/pennaroc.journal")) << major;
        EXPECT_EQ(fresh.session.Server, nullptr);
    }
}

TEST_F(StartUpTest, TheRegistryValueAndServerOptionAreSwitchedForTheRunAndGivenBack) {
    struct Case {
        const char *Name;
        int Major;
        std::optional<RegValue> Found; // nullopt: no value (the key may exist)
        // Looked at only when Found is empty. It separates a key that holds some other value from
        // a key that does not exist.
        bool KeyWithoutValue;
        bool ServerSwitch;
        // The DWORD expected after the close. A value that was missing or was not a DWORD ends as
        // 0 and is neither deleted nor put back as text.
        std::uint32_t AfterRun;
    };
    // The last case guards the width of the saved number: 0x12345 is 74565, and keeping just 16
    // bits of it would give back 0x2345, which is 9029.
    const Case cases[] = {
        {"R2008, no key", 12, std::nullopt, false, true, 0},
        {"R2008, key without the value", 12, std::nullopt, true, false, 0},
        {"R2008, a DWORD", 12, RegValue::Dword(42), false, true, 42},
        {"R2008, a string", 12, RegValue::Text("1"), false, false, 0},
        {"R6, a DWORD", 6, RegValue::Dword(0), false, true, 0},
        {"R11, beyond 16 bits", 11, RegValue::Dword(0x12345), false, false, 0x12345},
    };
    for (const Case &c : cases) {
        PlatformApp fresh;
        fresh.SetServerSetting("ReleaseMajor", std::to_string(c.Major));
        fresh.SetServerSetting("ServerSwitch", c.ServerSwitch ? "1" : "0");
        platform::RegFileHive hive(fresh.home + "/registry/HKCU.reg",
                                   std::make_shared<platform::LocalFileSystem>());
        if (c.Found) {
            hive.SetValue(KeyOf(c.Major), ValueName, *c.Found);
        } else if (c.KeyWithoutValue) {
            // Writing an unrelated value is what creates the key while leaving the switched value
            // absent.
            hive.SetValue(KeyOf(c.Major), "Other", RegValue::Dword(3));
        }
        frmMain run(fresh.ports, fresh.session);

        run.Form_Load();
        ASSERT_FALSE(run.EndProgram) << c.Name;
        EXPECT_EQ(fresh.session.SavedServerSwitch, c.ServerSwitch) << c.Name;
        // The run's own value is a DWORD of 1 whatever was found before, including the text "1",
        // whose type has to change.
        EXPECT_EQ(hive.QueryValue(KeyOf(c.Major), ValueName)->Data, RegValue::Dword(1).Data)
            << c.Name;
        EXPECT_EQ(hive.QueryValue(KeyOf(c.Major), ValueName)->Type, RegType::Dword) << c.Name;
        EXPECT_EQ(fresh.ServerSetting("ServerSwitch"), "0") << c.Name;

        run.Form_QueryUnload();
        run.Form_Unload();
        // Read into an optional and asserted first, because the value must exist after the close
        // even in the cases where none existed before the start.
        const std::optional<RegValue> after = hive.QueryValue(KeyOf(c.Major), ValueName);
        ASSERT_TRUE(after) << c.Name;
        EXPECT_EQ(after->Type, RegType::Dword) << c.Name;
        EXPECT_EQ(after->Data, RegValue::Dword(c.AfterRun).Data) << c.Name;
        EXPECT_EQ(fresh.ServerSetting("ServerSwitch"), c.ServerSwitch ? "1" : "0") << c.Name;
        EXPECT_TRUE(fresh.dialogs->Shown.empty()) << c.Name;
    }
}

TEST_F(StartUpTest, StartUpShowsTheProjectsUserAndModeAndJournalsWhatItFound) {
    form.Form_Load();
    ASSERT_FALSE(form.EndProgram);
    // The default project comes first, followed by the two that the fixture registered. The
    // selected entry is the server's active project, not the first in the list.
    ASSERT_EQ(form.Combo1.ListCount(), 3);
    EXPECT_EQ(form.Combo1.List(0), p.DefaultProject());
    EXPECT_EQ(form.Combo1.ListIndex(), IndexOf(shared));
    EXPECT_EQ(form.StatusBar1.Panels(1).Text, "User name: erin");
    EXPECT_EQ(form.StatusBar1.Panels(2).Text, "Multi-User mode: Shared");
    EXPECT_EQ(form.Form.Caption(), "Corvane Pennaroc - Unnamed");
    EXPECT_EQ(form.SaveDialog.Filter,
              "Excel Workbook (*.xlsx)|*.xlsx|Pennaroc Report (*.txt)|*.txt");
    EXPECT_EQ(form.SaveDialog.FilterIndex, 1);
    // With an empty list there is nothing to save and no search to stop, so these commands start
    // disabled.
    EXPECT_FALSE(form.mnuSave.Enabled());
    EXPECT_FALSE(form.mnuSaveAs.Enabled());
    EXPECT_FALSE(form.mnuStopDocumentsSearch.Enabled());
    EXPECT_TRUE(form.mnuGridlinesOn.Checked());
    EXPECT_TRUE(form.ListViewFiles.GridLines());
    EXPECT_EQ(p.pointer->Current(), platform::Pointer::Default);
    EXPECT_TRUE(Shown().empty());

    // Read while the form is still open: the journal has to be on disk during the run, since a
    // killed program gets no chance to write it later. It holds the values as found, not the
    // switched ones.
    const platform::JournalContent journal =
        platform::RecoveryJournal(*p.ports.FileSystem, p.home).Read();
    ASSERT_TRUE(journal.Start);
    EXPECT_EQ(journal.Start->StartProjectPath, shared);
    EXPECT_EQ(journal.Start->StartReservationUser, "erin");
    // No release is set in this test, so the key shows that the test platform reports major 12 by
    // default. The tests below that use KeyOf(12) without setting a release rely on that.
    EXPECT_EQ(journal.Start->RegistryKey, KeyOf(12));
}

// The start project's kind decides the boxes shown before the window and the project the
// window starts on; shut-down then leaves a server on its default project as it is.
TEST_F(StartUpTest, TheStartProjectIsChosenThroughTheDropDown) {
    const char *const Kaverel = "Pennaroc can not be used for Kaverel projects.";
    const char *const Hint = "You are running in Semi-Isolated mode.\r";
    struct Case {
        const char *Name;
        // The kind the project is registered with. A null pointer leaves the file unregistered,
        // although its own text says Shared, so the outcome shows that the server's listing counts
        // and not the file's content.
        const char *Kind; // nullptr: a project file the server does not list
        std::vector<const char *> Boxes;
        bool OnDefault; // the window starts on the server's default project
        const char *KindName;
        const char *Panel2;
        // False where the window moved to the default project: the close then leaves that one
        // active although another was found at the start.
        bool StartRestored; // shut-down sets the start project back
    };
    const Case cases[] = {
        {"Shared", "Shared", {}, false, "Shared", "Multi-User mode: Shared", true},
        {"Semi-Isolated",
         "Semi-Isolated",
         {Hint},
         false,
         "Semi-Isolated",
         "Multi-User mode: Pennaroc",
         true},
        {"Kaverel", "Kaverel", {Kaverel}, true, "Single User", "Multi-User mode: Pennaroc", false},
        {"not listed", nullptr, {}, true, "Single User", "Multi-User mode: Pennaroc", false},
    };
    for (const Case &c : cases) {
        PlatformApp fresh;
        const std::string start = fresh.projects + "/start.kpj";
        if (c.Kind) {
            fresh.XmlProject(start, c.Kind);
        } else {
            WriteTestFile(start, "<Project><ProjectType>Shared</ProjectType></Project>");
        }
        fresh.SetServerSetting("ActiveProject", start);
        // One answer for each expected box. AllUsed at the end of the case proves that no queued
        // answer was left over.
        for (std::size_t i = 0; i < c.Boxes.size(); ++i) {
            fresh.dialogs->QueueAnswer(Answer::OK);
        }
        frmMain run(fresh.ports, fresh.session);

        run.Form_Load();

        ASSERT_FALSE(run.EndProgram) << c.Name;
        ASSERT_EQ(fresh.dialogs->Shown.size(), c.Boxes.size()) << c.Name;
        for (std::size_t i = 0; i < c.Boxes.size(); ++i) {
            // Searching backwards from position 0 can match only at the start, so this compares
            // prefixes; the semi-isolated hint has more text after its first line.
            EXPECT_EQ(fresh.dialogs->Shown[i].Text.rfind(c.Boxes[i], 0), 0u) << c.Name;
            EXPECT_EQ(fresh.dialogs->Shown[i].Icon, platform::Icon::Information) << c.Name;
        }
        const std::string expected = c.OnDefault ? fresh.DefaultProject() : start;
        // The project found is remembered even when the window cannot work on it. For the Kaverel
        // case StartProjectPath is start.kpj while the current and the active project are the
        // default one.
        EXPECT_EQ(fresh.session.StartProjectPath, start) << c.Name;
        EXPECT_EQ(fresh.session.CurrentProjectPath, expected) << c.Name;
        EXPECT_EQ(fresh.Server().ActiveProjectPath(), expected) << c.Name;
        EXPECT_EQ(run.Combo1.Text(), expected) << c.Name;
        EXPECT_EQ(fresh.session.ProjectKindName, c.KindName) << c.Name;
        EXPECT_EQ(run.StatusBar1.Panels(2).Text, c.Panel2) << c.Name;

        run.Form_QueryUnload();
        run.Form_Unload();
        EXPECT_EQ(fresh.Server().ActiveProjectPath(), c.StartRestored ? start : expected) << c.Name;
        EXPECT_TRUE(fresh.dialogs->AllUsed()) << c.Name;
    }
}

TEST_F(StartUpTest, ClosingGivesBackTheProjectFoundAtStartUp) {
    form.Form_Load();
    // Project and user are both changed during the run, so the values checked after the close must
    // have been set back and cannot simply have been left untouched.
    form.Combo1.SetListIndex(IndexOf(other));
    ASSERT_EQ(p.Server().ActiveProjectPath(), other);
    p.session.Server->SetReservationUser("somebody");

    Close();

    EXPECT_EQ(p.ServerSetting("ActiveProject"), shared);
    EXPECT_EQ(p.ServerSetting("ReservationUser"), "erin");
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(p.session.Server, nullptr);
    EXPECT_EQ(p.session.Files, nullptr);
}

TEST_F(StartUpTest, ADefaultProjectInAnyLetterCaseIsLeftActiveAtShutDown) {
    // Start-up finds the shared project and the user then picks this one. The close recognises it
    // as a default project in spite of the capitals and does not return to the shared project.
    const std::string upper = p.XmlProject(p.projects + "/DEFAULT.KPJ", "Single User");
    form.Form_Load();
    form.Combo1.SetListIndex(IndexOf(upper));
    ASSERT_EQ(p.Server().ActiveProjectPath(), upper);
    Close();
    EXPECT_EQ(p.ServerSetting("ActiveProject"), upper);
}

TEST_F(StartUpTest, ATemporaryStartProjectIsClearedNotSetBack) {
    const std::string temp = p.XmlProject(p.projects + "/Temp$$$00.kpj", "Shared");
    // Replaces the active project set by the fixture, so the temporary file is what start-up
    // records. At the close the setting is emptied, because a project with such a name is not one
    // to return to.
    p.SetServerSetting("ActiveProject", temp);
    form.Form_Load();
    ASSERT_EQ(p.session.StartProjectPath, temp);
    Close();
    EXPECT_EQ(p.ServerSetting("ActiveProject"), "");
}

// Covers the answers to the save question and the cases in which it is not asked. Whatever happens
// there, the unload that follows must release the server and remove the journal.
TEST_F(StartUpTest, TheSaveQuestionOnCloseNeverStopsTheClose) {
    struct Case {
        const char *Name;
        bool Row;
        bool Saved;
        std::vector<Answer> Answers;
        std::optional<platform::FileDialogResult> Dialog;
        bool Asked;
        // Tells whether the collection is gone after the close request and before the unload. It
        // stays just in the case where the user wants to save and then cancels the file dialog.
        bool FilesReleased;
        bool ReportWritten;
    };
    const std::string report = p.temp / "report.txt";
    // Accepted, with the report's path and filter 2. The filters count from 1, and the second one
    // in the form's save dialog is the text report.
    const platform::FileDialogResult chosen{true, report, 2};
    const Case cases[] = {
        {"No", true, false, {Answer::No}, std::nullopt, true, true, false},
        {"Yes, then cancel",
         true,
         false,
         {Answer::Yes},
         platform::FileDialogResult{},
         true,
         false,
         false},
        {"Yes, then a file", true, false, {Answer::Yes}, chosen, true, true, true},
        {"empty list", false, false, {}, std::nullopt, false, true, false},
        {"just saved", true, true, {}, std::nullopt, false, true, false},
    };
    for (const Case &c : cases) {
        PlatformApp fresh;
        fresh.XmlProject(fresh.projects + "/shared.kpj", "Shared");
        fresh.SetServerSetting("ActiveProject", fresh.projects + "/shared.kpj");
        frmMain run(fresh.ports, fresh.session);
        run.Form_Load();
        // The path is shared by the cases, so a report written by one would otherwise be taken for
        // the output of the next.
        std::filesystem::remove(report);
        if (c.Row) {
            ShowUnsavedRow(run);
        }
        // Has to follow ShowUnsavedRow, which sets the flag to false itself; the other way round
        // the "just saved" case would be asked about saving.
        run.DisplaySaved = c.Saved;
        for (Answer answer : c.Answers) {
            fresh.dialogs->QueueAnswer(answer);
        }
        if (c.Dialog) {
            fresh.dialogs->QueueFile(*c.Dialog);
        }

        run.Form_QueryUnload();
        EXPECT_EQ(run.session.Files == nullptr, c.FilesReleased) << c.Name;
        run.Form_Unload();

        // The emptiness check comes first because two of the cases show no box, and Shown[0] would
        // then not exist.
        const bool asked =
            !fresh.dialogs->Shown.empty() &&
            fresh.dialogs->Shown[0].Text == "Do you want to save the display content ?";
        EXPECT_EQ(asked, c.Asked) << c.Name;
        if (asked) {
            EXPECT_EQ(fresh.dialogs->Shown[0].Buttons, platform::Buttons::YesNo);
            EXPECT_EQ(fresh.dialogs->Shown[0].Icon, platform::Icon::None);
        }
        EXPECT_EQ(std::filesystem::exists(report), c.ReportWritten) << c.Name;
        EXPECT_TRUE(fresh.dialogs->AllUsed()) << c.Name;
        EXPECT_EQ(fresh.session.Server, nullptr) << c.Name;
        EXPECT_FALSE(std::filesystem::exists(fresh.home + "/pennaroc.journal")) << c.Name;
    }
}

TEST_F(StartUpTest, InfoLogIsOfferedForDeletionAtShutDown) {
    struct Case {
        const char *Name;
        bool Written;
        bool FileThere;
        // Without a value no question is expected, so no answer is queued and the case demands
        // that no box appears.
        std::optional<Answer> Reply;
        bool FileAfter;
    };
    const Case cases[] = {
        {"Yes", true, true, Answer::Yes, false},
        {"No", true, true, Answer::No, true},
        {"Yes, file already gone", true, false, Answer::Yes, false},
        {"not written in this run", false, true, std::nullopt, true},
    };
    for (const Case &c : cases) {
        PlatformApp fresh;
        frmMain run(fresh.ports, fresh.session);
        run.Form_Load();
        const std::string log = fresh.session.LogFolder + "/Info.log";
        if (c.FileThere) {
            WriteTestFile(log, "File: x is possibly a place holder (proxy) part or missing.\r\n");
        }
        // Set by hand in place of a run that logs something. The flag decides whether the question
        // is asked, not the presence of the file: the last case has a file on disk and is not
        // asked.
        fresh.session.InfoLogWritten = c.Written;
        if (c.Reply) {
            fresh.dialogs->QueueAnswer(*c.Reply);
        }
        run.Form_QueryUnload();
        run.Form_Unload();
        // Exactly one box also covers "Yes, file already gone": deleting a file that is no longer
        // there must not bring up an error.
        EXPECT_EQ(fresh.dialogs->Shown.size(), c.Reply ? 1u : 0u) << c.Name;
        if (c.Reply) {
            EXPECT_EQ(fresh.dialogs->Shown[0].Text, "Do you want to delete file 'Info.log' ?");
            EXPECT_EQ(fresh.dialogs->Shown[0].Buttons, platform::Buttons::YesNo);
        }
        EXPECT_EQ(std::filesystem::exists(log), c.FileAfter) << c.Name;
    }
}

TEST_F(StartUpTest, NewIsAbandonedWhenTheSaveIsCancelled) {
    form.Form_Load();
    ShowARow();
    form.mnuSave.SetEnabled(true);
    p.dialogs->QueueAnswer(Answer::Yes);
    // A default result stands for a cancelled dialog. New must then stop before it touches the
    // rows, the records or the menu, because the user asked for a save that did not happen.
    p.dialogs->QueueFile(platform::FileDialogResult{});

    form.mnuNew_Click();

    EXPECT_EQ(p.session.Files->Count(), 1);
    EXPECT_EQ(form.ListViewFiles.Count(), 1);
    // The question and the save dialog, and nothing after them: an abandoned New shows no further
    // box.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1].Kind, "save");
    EXPECT_TRUE(form.mnuSave.Enabled());
    EXPECT_TRUE(p.dialogs->AllUsed());
}

TEST_F(StartUpTest, NewEmptiesTheWindowAndKeepsTheLogWhenTheUserSaysNo) {
    form.Form_Load();
    ShowARow();
    form.mnuSave.SetEnabled(true);
    // Put into the opposite of the state expected after New, so that the checks below prove that
    // New enables them again.
    form.mnuOpen.SetEnabled(false);
    form.Combo1.SetEnabled(false);
    p.session.InfoLogWritten = true;
    WriteTestFile(p.session.LogFolder + "/Info.log", "line\r\n");
    p.dialogs->QueueAnswer(Answer::No); // the save question
    p.dialogs->QueueAnswer(Answer::No); // the log question

    form.mnuNew_Click();

    EXPECT_EQ(p.session.Files->Count(), 0);
    EXPECT_EQ(form.ListViewFiles.Count(), 0);
    EXPECT_FALSE(form.DisplaySaved);
    EXPECT_EQ(form.Form.Caption(), "Corvane Pennaroc - Unnamed");
    EXPECT_FALSE(form.mnuSave.Enabled());
    EXPECT_TRUE(form.mnuOpen.Enabled());
    EXPECT_TRUE(form.Combo1.Enabled());
    // Answering No keeps the flag as well as the file, and this flag is what makes the shut-down
    // offer the deletion again.
    EXPECT_TRUE(p.session.InfoLogWritten);
    EXPECT_TRUE(std::filesystem::exists(p.session.LogFolder + "/Info.log"));
    EXPECT_EQ(p.session.CurrentProjectPath, shared);
}

TEST_F(StartUpTest, NewAsksAboutTheLogUnderTheNewCaptionBeforeTheCommandsAreReset) {
    form.Form_Load();
    ShowARow();
    form.Form.SetCaption("Corvane Pennaroc - /reports/list.xls");
    form.mnuSave.SetEnabled(true);
    form.Combo1.SetEnabled(false);
    p.session.InfoLogWritten = true;
    // Records the caption and the state of Save at the moment the log question appears, then
    // passes the call on to the scripted answers. The order of steps inside New cannot be told
    // from the state after it has returned.
    struct AtLogQuestion : ScriptedDialogs {
        frmMain *Form = nullptr;
        std::string Caption;
        bool SaveEnabled = false;
        platform::Answer MessageBox(const std::string &text, const std::string &title,
                                    platform::Buttons buttons, platform::Icon icon) override {
            if (text == "Do you want to delete file 'Info.log' ?") {
                Caption = Form->Form.Caption();
                SaveEnabled = Form->mnuSave.Enabled();
            }
            return ScriptedDialogs::MessageBox(text, title, buttons, icon);
        }
    };
    auto watched = std::make_shared<AtLogQuestion>();
    watched->Form = &form;
    watched->QueueAnswer(Answer::No);  // the save question
    watched->QueueAnswer(Answer::Yes); // the log question
    // Replaces the dialogs after start-up, so the boxes from here on go to watched. Answers are
    // queued there, and AllUsed is asked of it and not of p.dialogs.
    p.ports.Dialogs = watched;

    form.mnuNew_Click();

    // The caption has already been reset when the question comes while Save is still enabled,
    // which places the question between the two steps. After New has returned, Save is off.
    EXPECT_EQ(watched->Caption, "Corvane Pennaroc - Unnamed");
    EXPECT_TRUE(watched->SaveEnabled);
    EXPECT_FALSE(form.mnuSave.Enabled());
    EXPECT_TRUE(form.Combo1.Enabled());
    EXPECT_FALSE(p.session.InfoLogWritten);
    EXPECT_TRUE(watched->AllUsed());
}

// A value that could not be given back stays owed in the journal, and the box says what it
// should be; only a value that can never be given back (its project file is gone) is dropped.
// The next start gives back what is owed.
TEST_F(StartUpTest, ShutDownKeepsWhatItCouldNotGiveBackInTheJournal) {
    struct Case {
        const char *Name;
        const char *Refused; // made read-only before the close; nullptr: the project removed
        // Fragments that the box must contain. {start} and {home} are filled in inside the loop,
        // because each case has its own temporary folders.
        std::vector<std::string> Box;
        // Without a value the switch is not owed. The value itself is what the journal must say,
        // so true here means that the option has to go back on.
        std::optional<bool> OwedSwitch;
        bool OwedRegistry;
        bool OwedProjectAndUser;
    };
    const std::string gone =
        "The document server's active project {start} cannot be set back: the file is gone.";
    // What stays owed follows from which file is refused: switch, project and user are all kept in
    // server.ini, while the registry value has a file of its own. With the project file gone
    // nothing is owed, as waiting cannot bring that value back.
    const Case cases[] = {
        {"project file gone", nullptr, {"Error 53\r", gone}, std::nullopt, false, false},
        {"server settings read-only",
         "server/server.ini",
         {"The document server's option ServerSwitch should be: 1 (on)",
          "The document server's active project should be: {start}",
          "The document server's reservation user should be: erin",
          "kept in {home}/pennaroc.journal"},
         true,
         false,
         true},
        {"registry read-only",
         "registry/HKCU.reg",
         {"HKEY_CURRENT_USER\\" + KeyOf(12) + "\\" + ValueName + " should be: 5 (REG_DWORD)"},
         std::nullopt,
         true,
         false},
    };
    for (const Case &c : cases) {
        PlatformApp fresh;
        const std::string start = fresh.XmlProject(fresh.projects + "/shared.kpj", "Shared");
        fresh.IniProject(fresh.projects + "/other.kpj", "Shared");
        fresh.SetServerSetting("ActiveProject", start);
        fresh.SetServerSetting("ReservationUser", "erin");
        fresh.SetServerSetting("ServerSwitch", "1");
        platform::RegFileHive hive(fresh.home + "/registry/HKCU.reg",
                                   std::make_shared<platform::LocalFileSystem>());
        hive.SetValue(KeyOf(12), ValueName, RegValue::Dword(5));
        auto run = std::make_unique<frmMain>(fresh.ports, fresh.session);
        run->Form_Load();
        // Moves away from the start project, and the next line changes the user, so that the close
        // has something to give back for both.
        run->Combo1.SetListIndex(2);
        fresh.session.Server->SetReservationUser("somebody");
        const std::string refused = c.Refused ? fresh.home + "/" + c.Refused : "";
        if (c.Refused) {
            ::chmod(refused.c_str(), 0444);
        } else {
            std::filesystem::remove(start);
        }
        fresh.dialogs->QueueAnswer(Answer::OK);

        run->Form_QueryUnload();
        run->Form_Unload();

        ASSERT_EQ(fresh.dialogs->Shown.size(), 1u) << c.Name;
        const std::string &box = fresh.dialogs->Shown[0].Text;
        EXPECT_EQ(box.rfind("Error ", 0), 0u) << box;
        for (std::string part : c.Box) {
            // Each placeholder is replaced once in a fragment, which is enough for the texts in
            // the table.
            for (const auto &[name, path] : {std::pair{"{start}", start}, {"{home}", fresh.home}}) {
                if (const auto at = part.find(name); at != std::string::npos) {
                    part.replace(at, std::string(name).size(), path);
                }
            }
            EXPECT_NE(box.find(part), std::string::npos) << c.Name << ": " << part << "\n" << box;
        }
        // The optional counts as true when it holds a value, whichever value that is; an owed
        // "off" would count as owed too.
        const bool owed = c.OwedSwitch || c.OwedRegistry || c.OwedProjectAndUser;
        ASSERT_EQ(std::filesystem::exists(fresh.home + "/pennaroc.journal"), owed) << c.Name;
        // The missing project is dropped, but the other settings must have gone back in the same
        // close: one failure may not stop the steps beside it.
        if (!owed) {
            EXPECT_EQ(hive.QueryValue(KeyOf(12), ValueName)->Data, RegValue::Dword(5).Data);
            EXPECT_EQ(fresh.ServerSetting("ServerSwitch"), "1");
            EXPECT_EQ(fresh.ServerSetting("ReservationUser"), "erin");
            continue;
        }
        platform::LocalFileSystem files;
        const platform::JournalContent journal =
            platform::RecoveryJournal(files, fresh.home).Read();
        ASSERT_TRUE(journal.Start) << c.Name;
        EXPECT_EQ(journal.Start->ServerSwitch, c.OwedSwitch) << c.Name;
        EXPECT_EQ(journal.Start->RegistryOwed(), c.OwedRegistry) << c.Name;
        EXPECT_EQ(journal.Start->StartProjectPath.has_value(), c.OwedProjectAndUser) << c.Name;
        EXPECT_EQ(journal.Start->StartReservationUser.has_value(), c.OwedProjectAndUser) << c.Name;

        // Once the file can be written again, the next start gives the rest back.
        ::chmod(refused.c_str(), 0644);
        fresh.dialogs->Shown.clear();
        fresh.dialogs->QueueAnswer(Answer::OK);
        // Starts again on the same platform home, which now holds the leftover journal.
        run = std::make_unique<frmMain>(fresh.ports, fresh.session);
        run->Form_Load();
        ASSERT_EQ(fresh.dialogs->Shown.size(), 1u) << c.Name;
        EXPECT_EQ(fresh.dialogs->Shown[0].Text, Recovered) << c.Name;
        EXPECT_TRUE(fresh.session.SavedServerSwitch) << c.Name;
        // 5 is the user's value. Had the new start read the registry before giving back what was
        // owed, it would have found the run's 1 and kept that as the original.
        EXPECT_EQ(fresh.session.SavedSemiIsolatedCreate, 5) << c.Name;
        EXPECT_EQ(fresh.session.StartProjectPath, start) << c.Name;
        EXPECT_EQ(fresh.session.StartReservationUser, "erin") << c.Name;
        run->Form_QueryUnload();
        run->Form_Unload();
        // The second close has to end where the user began, with the journal gone, although the
        // values passed through two runs.
        EXPECT_EQ(hive.QueryValue(KeyOf(12), ValueName)->Data, RegValue::Dword(5).Data);
        EXPECT_EQ(fresh.ServerSetting("ServerSwitch"), "1") << c.Name;
        EXPECT_EQ(fresh.ServerSetting("ActiveProject"), start) << c.Name;
        EXPECT_EQ(fresh.ServerSetting("ReservationUser"), "erin") << c.Name;
        EXPECT_FALSE(std::filesystem::exists(fresh.home + "/pennaroc.journal")) << c.Name;
    }
}

// What a start could not give back is what the user had: the start takes it as found, so
// that it is given back at exit, instead of the switched values the server holds now.
TEST_F(StartUpTest, AStartThatCannotGiveBackTakesTheOwedValuesAsFound) {
    // Stands for the journal of an earlier run that did not end properly. The settings made after
    // it are the switched ones which that run would have left behind.
    platform::JournalStartValues owed;
    owed.ServerSwitch = true;
    owed.RegistryKey = KeyOf(12);
    owed.SemiIsolatedCreate = 9;
    owed.StartProjectPath = shared;
    owed.StartReservationUser = "olga";
    platform::RecoveryJournal(*p.ports.FileSystem, p.home).WriteStart(owed);
    p.SetServerSetting("ServerSwitch", "0");
    p.SetServerSetting("ActiveProject", other);
    SetRegistry(12, RegValue::Dword(1));
    // Just the registry is refused, so the switch, the project and the user can be given back
    // while the 9 stays owed.
    const std::string registry = p.home + "/registry/HKCU.reg";
    ::chmod(registry.c_str(), 0444);
    p.dialogs->QueueAnswer(Answer::OK);

    form.Form_Load();

    ASSERT_FALSE(form.EndProgram);
    ASSERT_GE(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].Text.find("Except for these:\r"), std::string::npos) << Shown()[0].Text;
    EXPECT_NE(Shown()[0].Text.find("should be: 9 (REG_DWORD)"), std::string::npos)
        << Shown()[0].Text;
    // The registry still holds 1 here. Taking that as found would make the close write 1 and lose
    // the user's 9 for good, so the saved number must come from the journal.
    EXPECT_EQ(p.session.SavedSemiIsolatedCreate, 9);
    EXPECT_TRUE(p.session.SavedServerSwitch);
    EXPECT_EQ(p.session.StartProjectPath, shared);
    EXPECT_EQ(p.session.StartReservationUser, "olga");
    // The new start writes its own journal, and the owed 9 has to be carried over into it, or a
    // kill during this run would lose it.
    EXPECT_EQ(
        platform::RecoveryJournal(*p.ports.FileSystem, p.home).Read().Start->SemiIsolatedCreate, 9);

    ::chmod(registry.c_str(), 0644);
    p.dialogs->Shown.clear();
    // The file can be written again, so this ordinary close settles the old debt together with the
    // values of its own run.
    Close();
    EXPECT_EQ(Registry(12)->Data, RegValue::Dword(9).Data);
    EXPECT_EQ(p.ServerSetting("ServerSwitch"), "1");
    EXPECT_EQ(p.ServerSetting("ActiveProject"), shared);
    EXPECT_EQ(p.ServerSetting("ReservationUser"), "olga");
    EXPECT_FALSE(JournalExists());
}

// A run clears the server's active project, which then reads as the default project: the
// project found is set back all the same.
TEST_F(StartUpTest, AKillWhileTheActiveProjectWasClearedSetsTheProjectBack) {
    platform::JournalStartValues found;
    found.ServerSwitch = false;
    found.StartProjectPath = shared;
    found.StartReservationUser = "erin";
    platform::RecoveryJournal(*p.ports.FileSystem, p.home).WriteStart(found);
    // An emptied setting reads as the default project, which a normal close leaves as it is.
    // Recovery must not apply that reasoning here, or the journalled project would never return.
    p.SetServerSetting("ActiveProject", "");
    p.dialogs->QueueAnswer(Answer::OK);

    form.Form_Load();

    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Text, Recovered);
    EXPECT_EQ(p.session.StartProjectPath, shared);
    EXPECT_EQ(p.ServerSetting("ActiveProject"), shared);
}

TEST_F(StartUpTest, AFailureDuringStartUpGivesBackWhatWasSwitchedAndEnds) {
    p.SetServerSetting("ServerSwitch", "1");
    SetRegistry(12, RegValue::Dword(5));
    // Captures a copy of the home path, and the form creates its server through this function
    // during Form_Load, so it has to be replaced before that call.
    p.ports.CreateServer = [home = p.home] { return std::make_shared<KindFailingServer>(home); };
    p.dialogs->QueueAnswer(Answer::OK);

    form.Form_Load();

    EXPECT_TRUE(form.EndProgram);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Text, "Error 4711\rkind unreadable");
    // No close handler is called in this test. The start itself has to undo its changes, remove
    // the journal, release the server and reset the pointer before it returns with EndProgram set.
    EXPECT_EQ(p.ServerSetting("ServerSwitch"), "1");
    EXPECT_EQ(Registry(12)->Data, RegValue::Dword(5).Data);
    EXPECT_EQ(p.ServerSetting("ActiveProject"), shared);
    EXPECT_FALSE(JournalExists());
    EXPECT_EQ(p.session.Server, nullptr);
    EXPECT_EQ(p.pointer->Current(), platform::Pointer::Default);
}

// Uses a real child process, because a kill must skip the close handlers and the destructors. What
// the child leaves on disk is then recovered by the form in the parent.
TEST_F(StartUpTest, AKilledProgramIsGivenBackAtTheNextStart) {
    p.SetServerSetting("ServerSwitch", "1");
    SetRegistry(12, RegValue::Dword(7));
    const std::string temporary = p.projects + "/Temp$$$00.kpj";
    // Carries one byte from the child, sent once its changes are made, so that the parent does not
    // look at the files too early.
    int killed[2];
    ASSERT_EQ(::pipe(killed), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The program's run: start-up, a project chosen, a reservation run under way.
        frmMain run(p.ports, p.session);
        run.Form_Load();
        run.Combo1.SetListIndex(2);
        p.session.Server->SetReservationUser("on behalf of someone");
        // A temporary project that is on disk and named in the journal, as in the middle of a
        // reservation run; the next start has to delete it.
        WriteTestFile(temporary, "<Project><ProjectType>Shared</ProjectType></Project>");
        platform::RecoveryJournal(*p.ports.FileSystem, p.home).AddTemporaryFile(temporary);
        // An 'n' tells the parent that the child's start was refused, in which case the rest of
        // the test would prove nothing.
        const char done = run.EndProgram ? 'n' : 'y';
        (void)::write(killed[1], &done, 1);
        ::raise(SIGKILL);
    }
    char done = 0;
    ASSERT_EQ(::read(killed[0], &done, 1), 1);
    ASSERT_EQ(done, 'y');
    int status = 0;
    ::waitpid(child, &status, 0);
    // Reached after waitpid has returned, so the child is gone and can no longer write. Its end by
    // a signal shows that it did not leave by a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    // These four assertions fix the starting point: the switched values and the journal are still
    // in place after the kill. Without them a recovery that had nothing to do would pass as well.
    ASSERT_EQ(Registry(12)->Data, RegValue::Dword(1).Data);
    ASSERT_EQ(p.ServerSetting("ServerSwitch"), "0");
    ASSERT_EQ(p.ServerSetting("ActiveProject"), other);
    ASSERT_TRUE(JournalExists());

    p.dialogs->QueueAnswer(Answer::OK);
    form.Form_Load();

    ASSERT_FALSE(form.EndProgram);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Text, Recovered);
    EXPECT_EQ(Shown()[0].Icon, platform::Icon::Information);
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_TRUE(p.session.SavedServerSwitch);
    // The saved values are the user's own, 7 and on, and not the 1 and "0" that the killed run
    // left and that were asserted above.
    EXPECT_EQ(p.session.SavedSemiIsolatedCreate, 7);
    EXPECT_EQ(p.session.StartProjectPath, shared);
    EXPECT_EQ(p.session.StartReservationUser, "erin");

    Close();
    EXPECT_EQ(Registry(12)->Data, RegValue::Dword(7).Data);
    EXPECT_EQ(p.ServerSetting("ServerSwitch"), "1");
    EXPECT_EQ(p.ServerSetting("ActiveProject"), shared);
    EXPECT_EQ(p.ServerSetting("ReservationUser"), "erin");
    EXPECT_FALSE(JournalExists());
    ::close(killed[0]);
    ::close(killed[1]);
}

// The missing project file makes one step of the recovery fail. The notice must name that failure
// after its usual opening and change its icon, while the user from the same journal is still given
// back.
TEST_F(StartUpTest, AJournalValueThatCannotBeGivenBackIsNamedAndTheRestIsGivenBack) {
    platform::JournalStartValues found;
    found.StartProjectPath = p.temp / "gone/Project.kpj"; // the server refuses a missing file
    found.StartReservationUser = "olga";
    platform::RecoveryJournal(*p.ports.FileSystem, p.home).WriteStart(found);
    p.dialogs->QueueAnswer(Answer::OK);

    form.Form_Load();

    ASSERT_FALSE(form.EndProgram);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(
        Shown()[0].Text.rfind(std::string(Recovered) + "\r\rExcept for these:\rError 53\r", 0), 0u)
        << Shown()[0].Text;
    EXPECT_EQ(Shown()[0].Icon, platform::Icon::Exclamation);
    EXPECT_EQ(p.session.StartReservationUser, "olga"); // given back before start-up read it
}

// Nothing is written from a journal that does not prove itself complete: its values could
// be cut (a truncated project path or registry key). The notice says what could be read.
TEST_F(StartUpTest, ACutOrDamagedJournalIsReportedAndNothingIsWrittenFromIt) {
    platform::JournalStartValues found;
    found.ServerSwitch = true;
    found.RegistryKey = KeyOf(12);
    found.SemiIsolatedCreate = 4;
    found.StartProjectPath = other;
    found.StartReservationUser = "olga";
    platform::LocalFileSystem files;
    platform::RecoveryJournal written(files, p.temp / "written");
    // Writing a small file makes the folder exist, so that the journal can be written into it.
    WriteTestFile(p.temp / "written/.keep", "");
    written.WriteStart(found);
    // Text of a real, complete journal. Two of the cases are cut from it, so they follow the true
    // format without spelling it out here.
    const std::string whole = ReadTestFile(written.Path());
    // Ends in the middle of "olga". The notice must not offer "ol" as the user's name, since half
    // a value looks just like a whole one.
    const std::string cutAt = "StartReservationUser=ol";
    struct Case {
        const char *Name;
        std::string Text;
        const char *Read; // a line the notice gives as read; nullptr: none
        // Text that must not appear in the notice. The case cut inside the user's line asks for
        // more: the reservation user may not be mentioned at all.
        const char *NotRead = "reservation user should be: ol\r";
    };
    // The third case loses just the end line, so the values can be listed but none may be applied.
    // The last one is sealed like a complete journal but has "4x" where a number belongs: the
    // switch is readable and shown, yet neither it nor the key K may be written.
    const Case cases[] = {
        {"not a journal", "not a journal\n", nullptr},
        {"cut inside a line", whole.substr(0, whole.find(cutAt) + cutAt.size()),
         "The document server's active project should be: ", "reservation user should be"},
        {"cut before its end line", whole.substr(0, whole.find("End=")),
         "The document server's reservation user should be: olga"},
        {"a damaged number",
         RecoveryJournal::Sealed("PennarocJournal 2\nServerSwitch=1\n"
                                 "RegistryKey=K\nSemiIsolatedCreate=4x\n"),
         "ServerSwitch should be: 1 (on)"},
    };
    for (const Case &c : cases) {
        PlatformApp fresh;
        fresh.XmlProject(fresh.projects + "/shared.kpj", "Shared");
        fresh.SetServerSetting("ActiveProject", fresh.projects + "/shared.kpj");
        fresh.SetServerSetting("ReservationUser", "erin");
        fresh.SetServerSetting("ServerSwitch", "0");
        WriteTestFile(fresh.home + "/pennaroc.journal", c.Text);
        const std::string damaged = fresh.home + "/pennaroc.journal.damaged";
        // An older damaged journal is already in the way, so keeping the new one has to replace it
        // and not fail or leave the old text.
        WriteTestFile(damaged, "an older damaged journal\n");
        fresh.dialogs->QueueAnswer(Answer::OK);
        frmMain run(fresh.ports, fresh.session);

        run.Form_Load();

        ASSERT_FALSE(run.EndProgram) << c.Name;
        ASSERT_EQ(fresh.dialogs->Shown.size(), 1u) << c.Name;
        const std::string &text = fresh.dialogs->Shown[0].Text;
        EXPECT_EQ(text.rfind("Corvane Pennaroc did not end properly the last time it ran.\r"
                             "Its record of the settings it had changed could not be read:\r"
                             "Error ",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find("Nothing was given back from it"), std::string::npos) << text;
        // It survives the start's own journal, in place of an older one.
        EXPECT_NE(text.find("It is kept as " + damaged + "."), std::string::npos) << text;
        EXPECT_EQ(ReadTestFile(damaged), c.Text) << c.Name;
        if (c.Read) {
            EXPECT_NE(text.find(std::string("What could be read of it:\r")), std::string::npos)
                << text;
            EXPECT_NE(text.find(c.Read), std::string::npos) << text;
        }
        EXPECT_EQ(text.find(c.NotRead), std::string::npos) << text;
        EXPECT_EQ(fresh.dialogs->Shown[0].Icon, platform::Icon::Exclamation);
        // The journals that can be read say that the switch should be on, while the server has it
        // off. Finding false shows that start-up took the server's value and applied nothing from
        // the journal.
        EXPECT_FALSE(fresh.session.SavedServerSwitch) << c.Name;
        EXPECT_EQ(fresh.session.StartReservationUser, "erin") << c.Name;
        EXPECT_EQ(fresh.session.StartProjectPath, fresh.projects + "/shared.kpj") << c.Name;
        EXPECT_FALSE(
            platform::RegFileHive(fresh.home + "/registry/HKCU.reg", fresh.ports.FileSystem)
                .KeyExists("K"))
            << c.Name;
        // The start's own journal replaces it.
        EXPECT_EQ(platform::RecoveryJournal(*fresh.ports.FileSystem, fresh.home)
                      .Read()
                      .Start->StartReservationUser,
                  "erin");
    }
}

// A kill in the middle of a run's append leaves a batch without its end line: the start
// gives back all the journal proves before it and counts the cut batch's rows as possibly
// unrecorded, as the write before it said.
TEST_F(StartUpTest, AKillInTheMiddleOfAnAppendGivesBackWhatTheJournalProves) {
    platform::RecoveryJournal journal(*p.ports.FileSystem, p.home);
    platform::JournalStartValues found;
    found.StartReservationUser = "olga";
    journal.WriteStart(found);
    using platform::JournalAction;
    // Announces that up to 5 further rows may be done without a record. This count is the one the
    // notice must repeat after the cut.
    journal.AddDocuments({{JournalAction::CheckedOut, "alice", "/w/a.kpt"}}, 5);
    // Appends by hand what a kill leaves behind: one whole line, one cut line and no end line.
    // Neither row may count, not even the whole one, so b.kpt must be missing from the list and
    // the notice must speak of 1 document for alice.
    platform::LocalFileSystem().AppendFile(journal.Path(),
                                           "CheckedOut=alice\t/w/b.kpt\nCheckedOut=alice\t/w/c");
    const std::string list = p.session.LogFolder + "/Interrupted run.log";
    p.dialogs->QueueAnswer(Answer::OK);

    form.Form_Load();

    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Text, std::string(Recovered) +
                                   "\r\rThe reservation run that was under way had checked out "
                                   "1 document for alice; the server keeps them so.\r"
                                   "The list of these documents is in " +
                                   list +
                                   ".\rIt may have checked out or in up to 5 more documents "
                                   "that it had not recorded yet.");
    EXPECT_EQ(p.session.StartReservationUser, "olga");
    EXPECT_EQ(ReadTestFile(list).find("/w/b.kpt"), std::string::npos);
    // After the start the torn end and the recorded document must both be gone, or the next start
    // would report them again.
    const platform::JournalReading left = journal.ReadWhatItCan();
    EXPECT_FALSE(left.Damage || left.TornTail);
    EXPECT_TRUE(left.Content.Documents.empty());
}

// The notice counts the killed run's documents by user and names the file with the full list.
TEST_F(StartUpTest, TheNoticeSaysWhatAKilledRunHadDoneToDocuments) {
    platform::RecoveryJournal journal(*p.ports.FileSystem, p.home);
    platform::JournalStartValues found;
    found.StartReservationUser = "erin";
    journal.WriteStart(found);
    using platform::JournalAction;
    // Two check-outs for alice, apart from each other, have to be added up, and check-ins counted
    // on their own. The 0 says that nothing can be unrecorded, so the notice ends without the
    // sentence about further documents.
    journal.AddDocuments({{JournalAction::CheckedOut, "alice", "/w/a.kpt"},
                          {JournalAction::CheckedIn, "bob", "/w/b.kpt"},
                          {JournalAction::CheckedOut, "carl", "/w/c.kpt"},
                          {JournalAction::CheckedOut, "alice", "/w/d.kpt"}},
                         0);
    const std::string list = p.session.LogFolder + "/Interrupted run.log";
    p.dialogs->QueueAnswer(Answer::OK);

    form.Form_Load();

    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].Text, std::string(Recovered) +
                                   "\r\rThe reservation run that was under way had checked out "
                                   "2 documents for alice and 1 document for carl, and checked "
                                   "in 1 document for bob; the server keeps them so.\r"
                                   "The list of these documents is in " +
                                   list + ".");
    const std::string text = ReadTestFile(list);
    for (const char *line :
         {"Checked out for alice: /w/a.kpt\r\n", "Checked in for bob: /w/b.kpt\r\n",
          "Checked out for carl: /w/c.kpt\r\n", "Checked out for alice: /w/d.kpt\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    // The documents have been written to the list, so the journal lets go of them although the
    // program is still running.
    EXPECT_TRUE(platform::RecoveryJournal(*p.ports.FileSystem, p.home).Read().Documents.empty());

    // The run never reached its own audit append: recovery makes it, one line per document.
    const std::vector<AuditEntry> audited = ReadAuditEntries(p.session.LogFolder).Entries;
    struct Line {
        AuditAction Action;
        const char *Path, *Before, *After;
    };
    // A check-out goes from no holder to the user, a check-in from the holder to none. None of
    // these users is erin, the run's own user, hence the actions made for somebody else.
    const Line expected[] = {{AuditAction::CheckOutForUser, "/w/a.kpt", "", "alice"},
                             {AuditAction::CheckInForHolder, "/w/b.kpt", "bob", ""},
                             {AuditAction::CheckOutForUser, "/w/c.kpt", "", "carl"},
                             {AuditAction::CheckOutForUser, "/w/d.kpt", "", "alice"}};
    ASSERT_EQ(audited.size(), std::size(expected));
    for (std::size_t i = 0; i < audited.size(); ++i) {
        EXPECT_EQ(audited[i].Action, expected[i].Action) << i;
        EXPECT_EQ(audited[i].Path, expected[i].Path) << i;
        EXPECT_EQ(audited[i].HolderBefore, expected[i].Before) << i;
        EXPECT_EQ(audited[i].HolderAfter, expected[i].After) << i;
        EXPECT_EQ(audited[i].Result, "done (run was interrupted)") << i;
        // The journal records an action, a user and a path but no version, so the audit line
        // leaves it open.
        EXPECT_EQ(audited[i].Version, std::nullopt) << i;
    }
}

// When the list or the audit lines cannot be written, the documents stay in the journal
// through the start and its close, and the next start that can write records them.
TEST_F(StartUpTest, AKilledRunsDocumentsThatCannotBeRecordedStayInTheJournal) {
    using platform::JournalAction;
    // One check-out by erin, who is also the start's reservation user, and one check-in for
    // somebody else, so that the audit shows both kinds of action.
    const std::vector<platform::JournalDocument> documents{
        {JournalAction::CheckedOut, "erin", "/w/a.kpt"},
        {JournalAction::CheckedIn, "bob", "/w/b.kpt"}};
    const std::string audit = p.temp / "audit";
    const std::string logs = p.session.LogFolder;
    struct Case {
        const char *Name;
        std::string LogFolder, AuditFolder;
        const char *Notice;
    };
    // Each case points one of the two folders at a place that was never created and leaves the
    // other usable. Either failure alone must keep the documents in the journal.
    const Case cases[] = {
        {"list", p.temp / "no logs", audit, "The list of these documents could not be written."},
        {"audit", logs, p.temp / "no audit", "The audit trail could not be written."},
    };
    platform::LocalFileSystem files; // the app's goes at each close
    for (const Case &c : cases) {
        // Emptied for each case, because the audit lines are counted at the end and those of the
        // case before would be added in.
        std::filesystem::remove_all(audit);
        std::filesystem::create_directories(audit);
        std::filesystem::remove(logs + "/Interrupted run.log");
        std::filesystem::remove(logs + "/Audit.jsonl");
        platform::RecoveryJournal journal(files, p.home);
        platform::JournalStartValues found;
        found.StartReservationUser = "erin";
        journal.WriteStart(found);
        journal.AddDocuments(documents, 3);
        // Set before the form is built and loaded, since the recovery that writes to these folders
        // takes place inside Form_Load.
        p.session.LogFolder = c.LogFolder;
        p.SetServerSetting("AuditFolder", c.AuditFolder);
        p.dialogs->Shown.clear();
        p.dialogs->QueueAnswer(Answer::OK);
        frmMain first(p.ports, p.session);

        first.Form_Load();

        ASSERT_FALSE(first.EndProgram) << c.Name;
        ASSERT_EQ(Shown().size(), 1u) << c.Name;
        const std::string &text = Shown()[0].Text;
        EXPECT_NE(text.find(c.Notice), std::string::npos) << text;
        EXPECT_NE(text.find("up to 3 more documents"), std::string::npos) << text;
        EXPECT_NE(text.find("The documents are kept in " + journal.Path() +
                            " to be recorded at the next start."),
                  std::string::npos)
            << text;
        EXPECT_EQ(Shown()[0].Icon, platform::Icon::Exclamation) << c.Name;
        // The first pass checks the journal after the start and then closes the form; the second
        // checks it after that close. The handlers run once more at the end of the second pass, on
        // a form that is already closed.
        for (const char *when : {"after the start", "after the close"}) {
            const platform::JournalContent content = journal.Read();
            EXPECT_EQ(content.Documents, documents) << c.Name << ", " << when;
            // The count of rows that may be unrecorded must be kept with the documents, or the
            // next notice would claim to be complete.
            EXPECT_EQ(content.UnrecordedRows, 3) << c.Name << ", " << when;
            first.Form_QueryUnload();
            first.Form_Unload();
        }

        // Both folders are good again, so the second start can write the list and the audit lines
        // and empty the journal.
        p.session.LogFolder = logs;
        p.SetServerSetting("AuditFolder", audit);
        p.dialogs->Shown.clear();
        p.dialogs->QueueAnswer(Answer::OK);
        frmMain next(p.ports, p.session);
        next.Form_Load();
        ASSERT_EQ(Shown().size(), 1u) << c.Name;
        EXPECT_NE(Shown()[0].Text.find("The list of these documents is in"), std::string::npos)
            << Shown()[0].Text;
        EXPECT_NE(ReadTestFile(logs + "/Interrupted run.log").find("Checked in for bob: /w/b.kpt"),
                  std::string::npos)
            << c.Name;
        // Once: no audit line is written while the list cannot be. The start's own user
        // checked out for itself.
        const std::vector<AuditEntry> audited = ReadAuditEntries(audit).Entries;
        // Two lines for two documents. Had the first start of the "list" case written its audit
        // lines in spite of the failed list, this start would have added the same two again and
        // made four.
        ASSERT_EQ(audited.size(), 2u) << c.Name;
        EXPECT_EQ(audited[0].Action, AuditAction::CheckOut) << c.Name;
        EXPECT_EQ(audited[1].Action, AuditAction::CheckInForHolder) << c.Name;
        next.Form_QueryUnload();
        next.Form_Unload();
        // With the documents recorded and the settings given back nothing is owed, so this close
        // removes the journal that the earlier one had to leave.
        EXPECT_FALSE(JournalExists()) << c.Name;
    }
}
