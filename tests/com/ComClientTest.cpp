// SPDX-License-Identifier: MIT
// The COM client against the automation objects over a scripted server, in this process: what
// each operation gives and takes, how failures arrive, and that nothing is left unreleased.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "ExpectFailure.h"
#include "ScriptedComClass.h"
#include "cad/ServerErrors.h"
#include "cad/com/ComServer.h"
#include "platform/win32/Dispatch.h"
#include "standin/com/AutomationObject.h"

namespace {

using cad::DateTime;
using cad::ReleaseRecord;

// Drives the COM client against a scripted server living in the same process, with one shared
// state as the link between the two sides. A test writes values into that state, calls the object
// that Connect returns, and compares what arrives; for setters it compares what landed in the
// state. Failures are scripted by putting one under an operation's name, and ExpectFailure then
// checks number and text on the client side. The state also logs reservation calls and counts live
// objects, so tests can check order and release. The fixture registers the class before a test
// body runs, which Connect depends on.
const std::string Replacement = "\xEF\xBF\xBD"; // U+FFFD

// Texts that must cross the boundary unchanged.
const std::vector<std::string> Texts = {
    "",
    "plain",
    "J\xC3\xBCrgen \xC3\x98rsted",           // Jürgen Ørsted
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",  // 日本語
    "clef \xF0\x9D\x84\x9E outside the BMP", // U+1D11E
    "C:\\Work group\\tab\there\rCR and \"quotes\"",
};

// The members' order matters: comClass is built from state, so state has to be declared first. A
// server that a test connects is a local of its body and is gone before comClass leaves COM.
class ComClient : public ::testing::Test {
  protected:
    // Connecting is left to each test, so that the state, and a failure scripted for "Start", can
    // be set first. Each further connection reads the same state.
    std::shared_ptr<cad::Server> Connect() {
        return cad::ConnectComServer(ScriptedComClass::ProgId);
    }
    // Creates the entry when the path is new, which is enough for OpenDocument to find it; called
    // again for the same path, it keeps the values already set. A path never passed here counts as
    // missing.
    ScriptedDocumentValues &Document(const std::string &path) {
        ScriptedDocumentValues &values = state->Documents[path];
        values.FullPath = path;
        return values;
    }

    std::shared_ptr<ScriptedServerState> state = std::make_shared<ScriptedServerState>();
    ScriptedComClass comClass{state};
};

// A small number travels in the exception's wCode, an HRESULT-like one in its scode.
const platform::Failure SmallFailure{53, "File not found: C:\\gone.kpt"};
// The text holds a letter outside ASCII, so a failure's description is checked for its encoding as
// well as its wording.
const platform::Failure ComponentFailure{cad::ErrReservedByOther,
                                         "Document is reserved by \xC3\x85sa"}; // Åsa

TEST_F(ComClient, ServerGivesItsValues) {
    state->ReleaseInfo = ReleaseRecord{9, "R9"};
    state->ReservationUser = Texts[2];
    state->ProjectKind = cad::KindSemiIsolated;
    state->ServerSwitch = true;
    const std::shared_ptr<cad::Server> server = Connect();
    const ReleaseRecord release = server->ReleaseInfo();
    EXPECT_EQ(release.MajorNumber, 9);
    EXPECT_EQ(release.ReleaseText, "R9");
    EXPECT_EQ(server->ReservationUser(), Texts[2]);
    EXPECT_EQ(server->ProjectKind(), cad::KindSemiIsolated);
    EXPECT_TRUE(server->ServerSwitch());
    // The switch was set to true above, so each of the three steps changes it: a setter that did
    // nothing would fail on the first step already.
    for (bool on : {false, true, false}) {
        server->SetServerSwitch(on);
        EXPECT_EQ(state->ServerSwitch, on);
        EXPECT_EQ(server->ServerSwitch(), on);
    }
}

TEST_F(ComClient, TextsCrossBothWaysUnchanged) {
    const std::shared_ptr<cad::Server> server = Connect();
    for (const std::string &text : Texts) {
        // The state is checked between writing and reading back. A wrong conversion going in that
        // is undone by the same mistake coming out would pass the second check, but not the first.
        server->SetReservationUser(text);
        EXPECT_EQ(state->ReservationUser, text);
        EXPECT_EQ(server->ReservationUser(), text);
    }
}

TEST_F(ComClient, BrokenTextsAreReplacedGoingOutAndRefusedComingIn) {
    // The byte FF never occurs in UTF-8. The literal is split because c and d are hex digits and
    // would otherwise be read as part of the escape.
    state->ReservationUser = "ab\xFF"
                             "cd";
    const std::shared_ptr<cad::Server> server = Connect();
    // One bad byte becomes one replacement character, and the text on both sides of it is kept.
    EXPECT_EQ(server->ReservationUser(), "ab" + Replacement + "cd");
    // C3 opens a two-byte sequence that is never finished. The state still holding the old value
    // afterwards shows that the refused text was not stored.
    ExpectFailure([&] { server->SetReservationUser("x\xC3"); }, platform::ErrInvalidArgument,
                  "Invalid procedure call or argument: not UTF-8", "SetReservationUser");
    EXPECT_EQ(state->ReservationUser, "ab\xFF"
                                      "cd");
}

TEST_F(ComClient, ServerFailuresArriveWithTheirNumberAndText) {
    const std::shared_ptr<cad::Server> server = Connect();
    // Each name is the key under which the scripted server looks for a failure, so it has to match
    // the server's own spelling. Results are dropped, as only the failure counts.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"OpenDocument", [&] { server->OpenDocument("C:\\a.kpt"); }},
        {"ReleaseInfo", [&] { server->ReleaseInfo(); }},
        {"ProjectManager", [&] { server->ProjectManager(); }},
        {"ReservationUser", [&] { server->ReservationUser(); }},
        {"SetReservationUser", [&] { server->SetReservationUser("u"); }},
        {"ProjectKind", [&] { server->ProjectKind(); }},
        {"ServerSwitch", [&] { server->ServerSwitch(); }},
        {"SetServerSwitch", [&] { server->SetServerSwitch(true); }},
    };
    for (const platform::Failure &failure : {SmallFailure, ComponentFailure}) {
        for (const auto &[name, call] : operations) {
            // Emplace does not replace an entry that exists, so without clearing, the second round
            // would still raise the first failure. Clearing also leaves just one operation failing
            // at a time.
            state->Failures.clear();
            state->Failures.emplace(name, failure);
            ExpectFailure(call, failure.Number(), failure.Text(), name);
        }
    }
    state->Failures.clear();
    // Nothing is scripted here: the path has no entry in the state, and the server's own lookup
    // raises the failure. OpenDocument above never got that far, because the scripted failure is
    // raised before the lookup.
    ExpectFailure([&] { server->OpenDocument("C:\\missing.kpt"); }, platform::ErrFileNotFound,
                  "File not found: C:\\missing.kpt", "a missing document");
}

TEST_F(ComClient, ProjectManagerGivesItsValuesAndLists) {
    state->ActiveProjectPath = "C:\\Projects\\Gr\xC3\xBCn.kpj";
    state->WorkspacePath = "C:\\Projects\\Workspace";
    const std::shared_ptr<cad::Server> server = Connect();
    // Each call of ProjectManager gives a new scripted manager, yet a change made through one is
    // seen by the next, since the values live in the shared state.
    EXPECT_EQ(server->ProjectManager()->ActiveProjectPath(), state->ActiveProjectPath);
    EXPECT_EQ(server->ProjectManager()->WorkspacePath(), state->WorkspacePath);
    server->ProjectManager()->SetActiveProjectPath("");
    EXPECT_EQ(state->ActiveProjectPath, "");

    // The lists cover no entry, a single one, texts that are empty or outside ASCII, and 300
    // entries.
    const std::vector<std::vector<std::string>> lists = {
        {}, {"C:\\default.kpj"}, Texts, std::vector<std::string>(300, "C:\\many.kpj")};
    for (const std::vector<std::string> &list : lists) {
        state->Projects = list;
        state->SearchNames = list;
        // Turned round so that names and folders handed back in each other's place are noticed.
        // Only Texts can show this, as the other lists read the same in both directions.
        state->SearchFolders = std::vector<std::string>(list.rbegin(), list.rend());
        // No list has -1 entries, and the old element must be gone even for the empty list. So a
        // call that left its outputs alone, or appended to them, fails the checks.
        std::int32_t count = -1;
        std::vector<std::string> paths{"left over"};
        server->ProjectManager()->ListProjects(count, paths);
        EXPECT_EQ(count, static_cast<std::int32_t>(list.size()));
        EXPECT_EQ(paths, list);
        std::vector<std::string> names{"left"}, folders{"over"};
        count = -1;
        server->ProjectManager()->ListSearchPaths(count, names, folders);
        EXPECT_EQ(count, static_cast<std::int32_t>(list.size()));
        EXPECT_EQ(names, state->SearchNames);
        EXPECT_EQ(folders, state->SearchFolders);
    }
}

TEST_F(ComClient, ProjectManagerFailuresArriveAndLeaveTheListsAlone) {
    const std::shared_ptr<cad::Server> server = Connect();
    const std::shared_ptr<cad::ProjectManager> manager = server->ProjectManager();
    // The calls below share these variables, so one check after the loops covers every failing
    // list call.
    std::int32_t count = 7;
    std::vector<std::string> first{"kept"}, second{"kept too"};
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"ActiveProjectPath", [&] { manager->ActiveProjectPath(); }},
        {"SetActiveProjectPath", [&] { manager->SetActiveProjectPath("C:\\x.kpj"); }},
        {"ListProjects", [&] { manager->ListProjects(count, first); }},
        {"ListSearchPaths", [&] { manager->ListSearchPaths(count, first, second); }},
        {"WorkspacePath", [&] { manager->WorkspacePath(); }},
    };
    for (const platform::Failure &failure : {SmallFailure, ComponentFailure}) {
        for (const auto &[name, call] : operations) {
            state->Failures.clear();
            state->Failures.emplace(name, failure);
            ExpectFailure(call, failure.Number(), failure.Text(), name);
        }
    }
    // Both list operations have failed with both failures by now. Any of the calls that cleared or
    // partly filled its outputs before failing would show here.
    EXPECT_EQ(count, 7);
    EXPECT_EQ(first, std::vector<std::string>{"kept"});
    EXPECT_EQ(second, std::vector<std::string>{"kept too"});
}

TEST_F(ComClient, DocumentGivesItsValues) {
    struct Case {
        DateTime Since;
        bool Flag;
        std::int32_t Number;
    };
    // The numbers include both ends of the 32-bit range; the lowest is written as a subtraction
    // because 2147483648 by itself does not fit an int. In an automation DATE the time of day
    // counts forward even when the day number is negative, which makes one second past midnight in
    // 1601 a case of its own.
    const std::vector<Case> cases = {
        {DateTime{}, false, 0},                            // the platform's day zero
        {DateTime{2024, 2, 29, 12, 34, 56}, true, 11787},  // a leap day
        {DateTime{2026, 12, 31, 23, 59, 59}, false, -1},   // the last second of a year
        {DateTime{1601, 1, 1, 0, 0, 1}, true, 2147483647}, // before day zero
        {DateTime{9999, 12, 31, 23, 59, 59}, false, -2147483647 - 1},
    };
    const std::shared_ptr<cad::Server> server = Connect();
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const Case &c = cases[index];
        // The texts are handed out with a shift, so that path, name and label differ within a
        // case. For index 4 of the six texts, the path takes text 4, the name text 5, and the
        // label text 0, the empty one.
        const std::string path = "C:\\Parts\\" + Texts[index % Texts.size()] + ".kpt";
        ScriptedDocumentValues &values = Document(path);
        values.IsReserved = c.Flag;
        values.ReservedByName = Texts[(index + 1) % Texts.size()];
        values.ReservedSince = c.Since;
        values.ReservedAtVersion = c.Number;
        // The opposite of IsReserved, so that a client reading one member for the other is caught
        // in every case.
        values.ReservationHeld = !c.Flag;
        values.IsModified = c.Flag;
        values.HealthCode = c.Number;
        // The major numbers run from 6 to 10 here and stay at 12 for the saved release, so the two
        // records cannot be mistaken for each other.
        values.CreatedRelease = ReleaseRecord{6 + static_cast<std::int32_t>(index), "R6"};
        values.SavedRelease = ReleaseRecord{12, Texts[index % Texts.size()]};
        values.BrowserLabel = Texts[(index + 2) % Texts.size()];

        const std::shared_ptr<cad::ServerDocument> document = server->OpenDocument(path);
        // Adds the path to the message of each check below that fails, which tells the cases of
        // the loop apart.
        SCOPED_TRACE(path);
        EXPECT_EQ(document->IsReserved(), c.Flag);
        EXPECT_EQ(document->ReservedByName(), values.ReservedByName);
        EXPECT_EQ(document->ReservedSince(), c.Since);
        EXPECT_EQ(document->ReservedAtVersion(), c.Number);
        EXPECT_EQ(document->ReservationHeld(), !c.Flag);
        EXPECT_EQ(document->IsModified(), c.Flag);
        EXPECT_EQ(document->HealthCode(), c.Number);
        EXPECT_EQ(document->CreatedRelease().MajorNumber, values.CreatedRelease.MajorNumber);
        EXPECT_EQ(document->CreatedRelease().ReleaseText, "R6");
        EXPECT_EQ(document->SavedRelease().MajorNumber, 12);
        EXPECT_EQ(document->SavedRelease().ReleaseText, values.SavedRelease.ReleaseText);
        EXPECT_EQ(document->BrowserLabel(), values.BrowserLabel);
        EXPECT_EQ(document->FullPath(), path);
    }
}

TEST_F(ComClient, DocumentReservationCallsReachTheServer) {
    Document("C:\\a.kam");
    const std::shared_ptr<cad::Server> server = Connect();
    const std::shared_ptr<cad::ServerDocument> document = server->OpenDocument("C:\\a.kam");
    document->SetReservationFlag(true);
    document->SetReservationFlag(false);
    document->DropReservation();
    // The whole log is compared, so a call that is missing, doubled or out of order fails the
    // test, as does a flag that arrives inverted.
    EXPECT_EQ(state->Calls, (std::vector<std::string>{"SetReservationFlag true C:\\a.kam",
                                                      "SetReservationFlag false C:\\a.kam",
                                                      "DropReservation C:\\a.kam"}));
}

TEST_F(ComClient, DocumentFailuresArriveWithTheirNumberAndText) {
    Document("C:\\a.kam").References = {"C:\\a.kam"};
    const std::shared_ptr<cad::Server> server = Connect();
    const std::shared_ptr<cad::ServerDocument> document = server->OpenDocument("C:\\a.kam");
    // Fourteen operations with three failures each give 42 calls, all on one document opened
    // before any failure is set.
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"IsReserved", [&] { document->IsReserved(); }},
        {"ReservedByName", [&] { document->ReservedByName(); }},
        {"ReservedSince", [&] { document->ReservedSince(); }},
        {"ReservedAtVersion", [&] { document->ReservedAtVersion(); }},
        {"SetReservationFlag", [&] { document->SetReservationFlag(true); }},
        {"DropReservation", [&] { document->DropReservation(); }},
        {"ReservationHeld", [&] { document->ReservationHeld(); }},
        {"IsModified", [&] { document->IsModified(); }},
        {"HealthCode", [&] { document->HealthCode(); }},
        {"CreatedRelease", [&] { document->CreatedRelease(); }},
        {"SavedRelease", [&] { document->SavedRelease(); }},
        {"BrowserLabel", [&] { document->BrowserLabel(); }},
        {"FullPath", [&] { document->FullPath(); }},
        {"ReferencedDocuments", [&] { document->ReferencedDocuments(); }},
    };
    for (const platform::Failure &failure :
         {SmallFailure, ComponentFailure, platform::Failure(cad::ErrDocumentRead, "")}) {
        for (const auto &[name, call] : operations) {
            state->Failures.clear();
            state->Failures.emplace(name, failure);
            // A failure without a text of its own gets the platform's text for its number and
            // the member called (SetReservationFlag puts ReservationFlag).
            const std::string member = name == "SetReservationFlag" ? "ReservationFlag" : name;
            // For HealthCode and the failure without text, the expected text is the platform's
            // message for ErrDocumentRead followed by " (HealthCode)".
            const std::string text =
                failure.Text().empty()
                    ? platform::SystemText(static_cast<HRESULT>(failure.Number())) + " (" + member +
                          ")"
                    : failure.Text();
            ExpectFailure(call, failure.Number(), text, name);
        }
    }
    // The scripted document raises the failure before it logs a call, so SetReservationFlag and
    // DropReservation must have left nothing here.
    EXPECT_TRUE(state->Calls.empty());
}

TEST_F(ComClient, ReferencedDocumentsKeepTheirOrderAndEmptyMembers) {
    // The two "gone" paths get no entry of their own, so the scripted server puts a null pointer
    // in their places, one in the middle and one at the end.
    Document("C:\\top.kam").References = {"C:\\b.kpt", "C:\\gone.kpt", "C:\\c.kdw",
                                          "C:\\also gone.kpt"};
    Document("C:\\b.kpt").BrowserLabel = "b";
    Document("C:\\c.kdw").References = {"C:\\b.kpt"};
    // Known, but without references: the expected answer is an empty list and not a failure.
    Document("C:\\lonely.kpt");
    const std::shared_ptr<cad::Server> server = Connect();
    const auto members = server->OpenDocument("C:\\top.kam")->ReferencedDocuments();
    ASSERT_EQ(members.size(), 4u);
    // Stops the test here if a member is missing, as the lines below call through both pointers.
    ASSERT_TRUE(members[0] && members[2]);
    EXPECT_FALSE(members[1]);
    EXPECT_FALSE(members[3]);
    EXPECT_EQ(members[0]->FullPath(), "C:\\b.kpt");
    EXPECT_EQ(members[0]->BrowserLabel(), "b");
    EXPECT_EQ(members[2]->FullPath(), "C:\\c.kdw");
    // Reached through a member and not through OpenDocument, which shows that a referenced
    // document can be asked for its own references in turn.
    const auto nested = members[2]->ReferencedDocuments();
    ASSERT_EQ(nested.size(), 1u);
    EXPECT_EQ(nested[0]->FullPath(), "C:\\b.kpt");
    EXPECT_TRUE(server->OpenDocument("C:\\lonely.kpt")->ReferencedDocuments().empty());
}

TEST_F(ComClient, EveryObjectIsReleasedWithItsLastHolder) {
    Document("C:\\top.kam").References = {"C:\\b.kpt", "C:\\gone.kpt"};
    Document("C:\\b.kpt");
    // The module's count may already include objects from before this test, so only differences
    // from this value are compared.
    const long before = cad::LiveAutomationObjects();
    {
        const std::shared_ptr<cad::Server> server = Connect();
        const std::shared_ptr<cad::ServerDocument> top = server->OpenDocument("C:\\top.kam");
        const auto members = top->ReferencedDocuments();
        const std::shared_ptr<cad::ProjectManager> manager = server->ProjectManager();
        std::int32_t count = 0;
        std::vector<std::string> paths;
        manager->ListProjects(count, paths);
        // The record is dropped at once, like the paths listed above; whatever carried them across
        // must not be counted below.
        top->CreatedRelease();
        // top, b and the manager in the server; each of them and the server in the module.
        EXPECT_EQ(state->LiveObjects, 3);
        // One more than the state's count, because the scripted server object itself does not
        // count itself there. The reference to gone.kpt is null and adds to neither count.
        EXPECT_EQ(cad::LiveAutomationObjects() - before, 4);
        // The same total after another call shows that fetching a record leaves no object behind
        // while the server is still held.
        server->ReleaseInfo();
        EXPECT_EQ(cad::LiveAutomationObjects() - before, 4);
    }
    // The block has ended and dropped the manager, the members, the document and the server, so
    // both counts must be back where they began.
    EXPECT_EQ(state->LiveObjects, 0);
    EXPECT_EQ(cad::LiveAutomationObjects(), before);
}

TEST_F(ComClient, ConnectingFailsWithTheReasonWhenThereIsNoServer) {
    ExpectFailure([] { cad::ConnectComServer("Pennaroc.NoSuchServer"); }, 429,
                  "ActiveX component can't create object: Pennaroc.NoSuchServer (" +
                      platform::SystemText(CO_E_CLASSSTRING) + ")",
                  "an unknown ProgID");
    // MakeScriptedServer looks for "Start" when the class object is asked for a new server. The
    // failure must reach the caller as itself, not as the 429 of an unknown ProgID.
    state->Failures.emplace("Start", ComponentFailure);
    ExpectFailure([this] { Connect(); }, ComponentFailure.Number(), ComponentFailure.Text(),
                  "a server that cannot start");
    // Needed because emplace would keep the failure already stored under "Start".
    state->Failures.clear();
    state->Failures.emplace("Start", SmallFailure);
    ExpectFailure([this] { Connect(); }, SmallFailure.Number(), SmallFailure.Text(),
                  "a server that cannot start, small number");
}

TEST_F(ComClient, RefusesAThreadOfTheMultiThreadedApartment) {
    // A thread of its own is needed, since the fixture has already entered a single-threaded
    // apartment on the test's thread and a thread cannot change its kind while it is in one.
    std::thread other([] {
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        // The ProgID is registered at this point, so the refusal comes from the apartment and not
        // from a missing class.
        ExpectFailure([] { cad::ConnectComServer(ScriptedComClass::ProgId); },
                      static_cast<std::int32_t>(RPC_E_CHANGED_MODE),
                      platform::SystemText(RPC_E_CHANGED_MODE) +
                          " (entering a single-threaded apartment)",
                      "a multi-threaded apartment");
        ::CoUninitialize();
    });
    // A std::thread destroyed while still joinable ends the process, and the fixture must outlast
    // the thread's work.
    other.join();
}

} // namespace
