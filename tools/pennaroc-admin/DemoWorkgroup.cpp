// SPDX-License-Identifier: MIT
#include "DemoWorkgroup.h"

#include <filesystem>
#include <ostream>
#include <vector>

#include "ProjectFileText.h"
#include "cad/ServerTime.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "standin/ServerPaths.h"
#include "standin/ServerPorts.h"
#include "standin/ServerState.h"

namespace {

// One row of the table below. Rows are filled by position, so the field order must match them: in
// the Bolt_M6 row, 8, 12, 11778, 3 become Created, Saved, Health and Version.
struct DemoDocument {
    const char *Path; // below Workgroup/
    const char *Label;
    int Created, Saved, Health, Version;
    bool Modified;
    // Copied into the document's text as they stand, so both separators reach whoever reads it.
    // Nothing here checks that the target exists: Conveyor.kam names Parts/Drive_Unit.kpt, which
    // no row makes, so the demo contains a dangling reference.
    std::vector<const char *> References; // relative to the document, either separator
};

// clang-format off
const std::vector<DemoDocument> Documents = {
    {"Library/Standard/Bolt_M6.kpt", "Bolt ISO 4017 M6x20", 8, 12, 11778, 3, false, {}},
    {"Library/Standard/Bolt_M8.kpt", "Bolt ISO 4017 M8x25", 8, 12, 11778, 4, false, {}},
    {"Library/Standard/Nut_M6.kpt", "Nut ISO 4032 M6", 7, 11, 11778, 2, false, {}},
    {"Library/Standard/Nut_M8.kpt", "Nut ISO 4032 M8", 7, 11, 11778, 2, false, {}},
    {"Library/Standard/Washer_6.kpt", "Washer ISO 7089 6", 6, 10, 11778, 1, false, {}},
    {"Library/Standard/Washer_8.kpt", "Washer ISO 7089 8", 6, 10, 11778, 1, false, {}},
    {"Library/Standard/Pin_4x20.kpt", "Dowel pin 4x20", 9, 9, 11779, 1, false, {}},
    {"Library/Standard/Bearing_6204.kpt", "Ball bearing 6204", 10, 12, 11778, 5, false, {}},
    {"Library/Standard/Bearing_6205.kpt", "Ball bearing 6205", 10, 12, 11778, 5, false, {}},
    {"Library/Standard/Key_6x6.kpt", "Parallel key 6x6x28", 11, 12, 11777, 2, false, {}},
    {"Gearbox/Parts/Housing.kpt", "Gearbox housing", 11, 12, 11778, 14, true, {}},
    {"Gearbox/Parts/Cover.kpt", "Gearbox cover", 11, 12, 11778, 9, false, {}},
    {"Gearbox/Parts/InputShaft.kpt", "Input shaft", 11, 12, 11779, 7, false, {}},
    {"Gearbox/Parts/OutputShaft.kpt", "Output shaft", 11, 12, 11778, 6, false, {}},
    {"Gearbox/Parts/Gear_Z18.kpt", "Spur gear z=18 m=2", 12, 12, 11778, 3, false, {}},
    {"Gearbox/Parts/Gear_Z54.kpt", "Spur gear z=54 m=2", 12, 12, 11781, 3, false, {}},
    {"Gearbox/Parts/Seal_40.kpt", "Shaft seal 40x52x7", 9, 12, 11778, 2, false, {}},
    {"Gearbox/Parts/Spacer.kpt", "Spacer ring", 12, 12, 11778, 1, false, {}},
    {"Gearbox/InputStage.kam", "Input stage", 11, 12, 11778, 8, false,
     {"Parts/InputShaft.kpt", "Parts/Gear_Z18.kpt", "..\\Library\\Standard\\Bearing_6204.kpt",
      "../Library/Standard/Key_6x6.kpt"}},
    {"Gearbox/Gearbox.kam", "Gearbox GB-200", 11, 12, 11779, 21, true,
     {"InputStage.kam", "Parts/Housing.kpt", "Parts/Cover.kpt", "Parts/OutputShaft.kpt",
      "Parts/Gear_Z54.kpt", "Parts/Seal_40.kpt", "Parts/Spacer.kpt",
      "..\\Library\\Standard\\Bearing_6205.kpt", "../Library/Standard/Bolt_M8.kpt",
      "../Library/Standard/Washer_8.kpt"}},
    {"Gearbox/InputStage.kdw", "Input stage drawing", 11, 12, 11778, 4, false,
     {"InputStage.kam"}},
    {"Gearbox/Gearbox.kdw", "Gearbox GB-200 drawing", 11, 12, 11778, 12, false,
     {"Gearbox.kam"}},
    {"Gearbox/Gearbox.kpn", "Gearbox exploded view", 11, 12, 11778, 3, false, {"Gearbox.kam"}},
    {"Gearbox/Gearbox.kdv", "Gearbox service view", 12, 12, 11778, 2, false, {"Gearbox.kam"}},
    {"Pump/Parts/Housing.kpt", "Pump housing", 10, 12, 11778, 11, false, {}},
    {"Pump/Parts/Impeller.kpt", "Impeller D180", 10, 12, 11778, 6, false, {}},
    {"Pump/Parts/Shaft.kpt", "Pump shaft", 10, 11, 11778, 4, false, {}},
    {"Pump/Parts/Flange_DN50.kpt", "Flange DN50 PN16", 8, 11, 11778, 2, false, {}},
    {"Pump/Parts/Gasket_DN50.kpt", "Gasket DN50", 8, 8, 11780, 1, false, {}},
    {"Pump/Pump.kam", "Centrifugal pump CP-50", 10, 12, 11778, 17, false,
     {"Parts/Housing.kpt", "Parts/Impeller.kpt", "Parts/Shaft.kpt", "Parts/Flange_DN50.kpt",
      "Parts/Gasket_DN50.kpt", "..\\Library\\Standard\\Bolt_M6.kpt",
      "../Library/Standard/Nut_M6.kpt", "../Library/Standard/Bearing_6204.kpt"}},
    {"Pump/Pump.kdw", "Centrifugal pump CP-50 drawing", 10, 12, 11778, 9, false, {"Pump.kam"}},
    {"Pump/Pump.kpn", "Pump assembly steps", 10, 11, 11778, 2, false, {"Pump.kam"}},
    {"Pump/Pump.kdv", "Pump sectional view", 12, 12, 11778, 1, false, {"Pump.kam"}},
    {"Conveyor/Parts/Roller.kpt", "Conveyor roller D60", 9, 12, 11778, 5, false, {}},
    {"Conveyor/Parts/Frame.kpt", "Conveyor frame 2000", 9, 12, 11778, 8, false, {}},
    {"Conveyor/Parts/Belt.kpt", "Belt 400 wide", 9, 10, 11778, 3, false, {}},
    {"Conveyor/Parts/Motor_Bracket.kpt", "Motor bracket", 12, 12, 11778, 2, true, {}},
    {"Conveyor/Conveyor.kam", "Belt conveyor BC-2000", 9, 12, 11779, 13, false,
     {"Parts/Roller.kpt", "Parts/Frame.kpt", "Parts/Belt.kpt", "Parts/Motor_Bracket.kpt",
      "Parts/Drive_Unit.kpt", "../Library/Standard/Bolt_M8.kpt"}},
    {"Conveyor/Conveyor.kdw", "Belt conveyor BC-2000 drawing", 9, 12, 11778, 6, false,
     {"Conveyor.kam"}},
    {"Fixtures/Clamp.kpt", "Toggle clamp body", 6, 7, 11778, 2, false, {}},
    {"Fixtures/Clamp.kam", "Toggle clamp", 6, 7, 11778, 3, false,
     {"Clamp.kpt", "../Library/Standard/Bolt_M6.kpt", "../Library/Standard/Washer_6.kpt"}},
    {"Fixtures/Clamp.kdw", "Toggle clamp drawing", 6, 7, 11778, 2, false, {"Clamp.kam"}},
    {"Fixtures/Clamp.kdv", "Toggle clamp view", 7, 7, 11778, 1, false, {"Clamp.kam"}},
    {".archive/Gearbox_2019.kam", "Gearbox GB-200 (2019)", 6, 9, 11779, 5, false,
     {"../Gearbox/Parts/Housing.kpt", "Housing_rev1.kpt"}},
    {".archive/Housing_rev1.kpt", "Gearbox housing rev 1", 6, 8, 11778, 1, false, {}},
};

// Path below Workgroup/ and the complete content, written without going through DocumentText. That
// is why Damaged.kpt lacks the "CorvaneDocument 1" first line that the generated documents have.
const std::vector<std::pair<const char *, const char *>> OtherFiles = {
    {"Gearbox/Notes.txt", "Check the bearing fits before the next release.\n"},
    {"Pump/Datasheet.pdf", "%PDF-1.4\n% not a real datasheet\n"},
    {"Conveyor/Thumbs.db", "thumbnail cache\n"},
    {"Library/Standard/readme.md", "# Standard parts\nDo not change without approval.\n"},
    // Has a document's name but is not one.
    {"Conveyor/Parts/Damaged.kpt", "This file was cut short by a failed copy.\n"},
};

// A reservation to make once the documents exist. The version is not given here; it is looked up
// in Documents by Path.
struct DemoReservation {
    const char *Path; // below Workgroup/
    const char *User;
    // Must be text that ParseServerTime accepts, because the result is dereferenced without a
    // test.
    const char *Since;
};

// Each Path must be spelled exactly as in Documents, with the same case and forward slashes, since
// the lookup compares plain strings and the matching row supplies the version.
const std::vector<DemoReservation> Reservations = {
    {"Gearbox/Gearbox.kam", "anna.berg", "2024-05-14T09:30:15"},
    {"Gearbox/Parts/Housing.kpt", "tomas.keller", "2024-06-03T00:00:00"},
    {"Pump/Pump.kdw", "li.wei", "2024-06-10T16:45:02"},
    {"Library/Standard/Bolt_M8.kpt", "tomas.keller", "2024-04-22T11:02:59"},
};
// clang-format on

std::string DocumentText(const DemoDocument &document) {
    // Gives a header line and then one Key=value line per field, each ended with a plain LF. The
    // Bolt_M6 row yields "BrowserLabel=Bolt ISO 4017 M6x20", then "CreatedMajor=8",
    // "SavedMajor=12" and so on. Values are not escaped, so a label must not contain a line break.
    std::string text = "CorvaneDocument 1\nBrowserLabel=" + std::string(document.Label) +
                       "\nCreatedMajor=" + std::to_string(document.Created) +
                       "\nSavedMajor=" + std::to_string(document.Saved) +
                       "\nHealth=" + std::to_string(document.Health) +
                       "\nVersion=" + std::to_string(document.Version) +
                       "\nModified=" + (document.Modified ? "True" : "False") + "\n";
    // One line per reference in table order; a document with an empty list gets none.
    for (const char *reference : document.References)
        text += "Reference=" + std::string(reference) + "\n";
    return text;
}

// Uses the error_code overloads, so a file system error ends in a true or false result instead of
// a std::filesystem exception.
bool IsMissingOrEmpty(const std::string &folder) {
    std::error_code error;
    const std::filesystem::path path = cad::FilesystemPath(folder);
    // exists() with an error code also returns false when the path cannot be examined, so such a
    // folder counts as missing here.
    if (!std::filesystem::exists(path, error))
        return true;
    // is_directory has to be asked as well: is_empty is also true for a regular file of zero
    // bytes, which cannot take the demo. If the folder cannot be read, is_empty gives false and
    // the folder is refused.
    return std::filesystem::is_directory(path, error) && std::filesystem::is_empty(path, error);
}

} // namespace

// Works in an order the later steps rely on: documents, project files, registration of the
// projects, then reservations. Nothing is rolled back, so a failure part way leaves what was
// already written, and a second run on the same folder is then refused because it is no longer
// empty.
void MakeDemoWorkgroup(cad::ServerState &state, const std::string &folder, std::ostream &out) {
    // Has to come before the first write, because the steps below do not look at what a path
    // already holds.
    if (!IsMissingOrEmpty(folder))
        platform::Raise(platform::ErrFileAlreadyExists,
                        "the demo needs a new or empty folder: " + folder);
    platform::FileSystem &files = state.Files();
    // Creates the parent folders first, so the tables need no rows for folders. The returned path
    // matters only for project files; the two loops below ignore it.
    auto write = [&](const std::string &relative, const std::string &bytes) {
        std::string path = files.BuildPath(folder, relative);
        cad::CreateFolderTree(files, files.GetParentFolderName(path));
        files.WriteFile(path, bytes);
        // In the platform's own form, as the projects are registered and named in each other.
        return cad::AbsolutePath(path);
    };

    for (const DemoDocument &document : Documents)
        write("Workgroup/" + std::string(document.Path), DocumentText(document));
    for (const auto &[path, bytes] : OtherFiles)
        write("Workgroup/" + std::string(path), bytes);
    // Made explicitly because write creates only folders that hold a file, and this one stays
    // empty. SemiIsolated.kpj and SingleUser.kpj name it as their workspace.
    cad::CreateFolderTree(files, files.BuildPath(folder, "Workspace"));

    // Written before Shared.kpj, which embeds this absolute path as its included project. The file
    // sits two levels below the demo folder, hence "..\\..\\" to reach Workgroup.
    const std::string library = write(
        "Projects/Library/Library.kpj",
        XmlProject("Shared", "",
                   XmlProjectPath("Workgroup", "Library", "..\\..\\Workgroup\\Library") +
                       XmlProjectPath("Workgroup", "Fixtures", "..\\..\\Workgroup\\Fixtures")));
    // The INI counterpart of the library project, written first because SemiIsolated.kpj names it
    // by absolute path in its Included Pathfile line. Neither library file is in the array below,
    // so neither is registered in its own right.
    const std::string libraryIni =
        write("Projects/Library/LibraryIni.kpj",
              cad::ProfileFileBytes(
                  IniLines({"[Project Defaults]", "MultiUser=Single User", "",
                            "[Workgroup Search Paths]", "Library=..\\..\\Workgroup\\Library"})));
    // The projects to register. They lie directly in Projects, so one ".." leads back to the demo
    // folder. Separators are mixed within Shared.kpj: Pump is reached with backslashes, Conveyor
    // with forward slashes. Elements of a braced list are evaluated in order, so the files are
    // also written in this order.
    const std::string projects[] = {
        write("Projects/Shared.kpj",
              XmlProject("Shared", library,
                         XmlProjectPath("Workspace", "Workspace", ".\\..\\Workgroup") +
                             XmlProjectPath("Workgroup", "Gearbox", "..\\Workgroup\\Gearbox") +
                             XmlProjectPath("Workgroup", "Pump", "..\\Workgroup\\Pump") +
                             XmlProjectPath("Workgroup", "Conveyor", "../Workgroup/Conveyor"))),
        write("Projects/SemiIsolated.kpj",
              cad::ProfileFileBytes(IniLines(
                  {"; Semi-isolated: each user works on a local workspace.", "[Project Defaults]",
                   "MultiUser=Semi-Isolated", "", "[Included Path File]",
                   "Included Pathfile=" + libraryIni, "", "[Workspace]", "Workspace=..\\Workspace",
                   "", "[Workgroup Search Paths]", "Gearbox=..\\Workgroup\\Gearbox",
                   "Pump=..\\Workgroup\\Pump", "Conveyor=..\\Workgroup\\Conveyor"}))),
        write("Projects/SingleUser.kpj",
              XmlProject("Single User", "",
                         XmlProjectPath("Workspace", "Workspace", ".\\..\\Workspace") +
                             XmlProjectPath("Workgroup", "Library", "..\\Workgroup\\Library"))),
        write("Projects/Kaverel.kpj",
              XmlProject("Kaverel", "",
                         XmlProjectPath("Workspace", "Workspace", ".\\..\\Workgroup"))),
    };
    // Runs after the whole array is built, so no project is registered unless all the project
    // files could be written.
    for (const std::string &project : projects)
        state.Settings().AddProject(project);

    for (const DemoReservation &demo : Reservations) {
        const DemoDocument *document = nullptr;
        // The comparison goes through std::string because comparing two char pointers would
        // compare addresses. The loop does not stop at a match, so with duplicate paths the last
        // row would win; the table has none.
        for (const DemoDocument &candidate : Documents)
            if (std::string(candidate.Path) == demo.Path)
                document = &candidate;
        cad::Reservation reservation;
        // Stored in canonical form because ListReservations compares the stored path with a
        // canonical prefix; another spelling of the same file would be missed by --under.
        reservation.Path =
            cad::CanonicalPath(files.BuildPath(folder, "Workgroup/" + std::string(demo.Path)));
        reservation.User = demo.User;
        reservation.Since = *cad::ParseServerTime(demo.Since);
        // Taken from the row the file was written from, so both agree: the reservation of
        // Gearbox.kam carries version 21.
        reservation.Version = document->Version;
        // A result from Reserve means that somebody already holds the path. The demo then stops
        // with a failure, while the reservations made earlier in the loop stay in the store.
        if (auto holder = state.Store().Reserve(reservation))
            platform::Raise(platform::ErrPermissionDenied,
                            "already reserved by " + holder->User + ": " + reservation.Path);
    }

    // Reached only when every step succeeded. The document count is that of the table, so the
    // entries of OtherFiles are not included.
    out << "Demo workgroup: " << folder << "\n"
        << "Documents: " << Documents.size() << " in " << files.BuildPath(folder, "Workgroup")
        << "\n"
        << "Projects registered: " << std::size(projects) << "\n"
        << "Reservations by other users: " << Reservations.size() << "\n";
}
