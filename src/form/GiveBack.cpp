// SPDX-License-Identifier: MIT
#include "form/GiveBack.h"

#include <exception>

#include "platform/Text.h"
#include "project/TemporaryProject.h"
#include "shell/FailureMessage.h"
#include "shell/FileFunctions.h"
#include "shell/Registry.h"

// The extern declaration in the header gives this constant external linkage; a const pointer at
// namespace scope would otherwise be visible in this file only.
const char *const SemiIsolatedCreateName = "EnableSharedSemiIsolatedCreate";

namespace {

// A temporary reservation project found at start-up is never set back.
void RestoreActiveProject(const Ports &ports, Session &session, const std::string &startProjectPath,
                          ProjectRule rule) {
    // A failure of any server call here leaves through the exception, and Try in GiveBack keeps
    // it.
    const std::string active = session.Server->ProjectManager()->ActiveProjectPath();
    // Only the file name is compared, so the folder of the temporary project does not matter.
    const bool temporary = FileNameOf(*ports.FileSystem, startProjectPath) == FirstTempName;
    // The comparison ignores case on the server's side: "Default.KPJ" counts as the default
    // project too.
    if (rule == ProjectRule::KeepDefault &&
        platform::LowerCase(FileNameOf(*ports.FileSystem, active)) == "default.kpj") {
        return;
    }
    // Nothing needs doing when the server already has the project found at start-up. A temporary
    // project is excluded from this shortcut, so it is cleared even when it is still the active
    // one.
    if (rule == ProjectRule::AsFound && active == startProjectPath && !temporary) {
        return;
    }
    // For a temporary start project the step ends with this clearing; any other is set again
    // afterwards.
    ClearActiveProject(session);
    if (!temporary) {
        session.Server->ProjectManager()->SetActiveProjectPath(startProjectPath);
    }
}

// Runs one giving-back step; false with the failure kept when it failed.
template <class Step> bool Try(GivenBack &result, Step &&step) {
    // Catching every exception type here is what lets GiveBack go on to its next step after a
    // failure.
    try {
        step();
        return true;
    } catch (...) {
        result.Failures.push_back(platform::CurrentFailure(std::current_exception()));
        return false;
    }
}

} // namespace

std::string RegistryKeyOf(std::int32_t majorNumber) {
    // Releases 6 to 12 have a key. For example, 9 gives a key with "RegistryVersion9.0" in it, and
    // 5 or 13 gives "".
    if (majorNumber < 6 || majorNumber > 12) {
        return {};
    }
    return "Software\\Tessold\\Corvane\\RegistryVersion" + std::to_string(majorNumber) +
           ".0\\System\\Preferences\\File";
}

GivenBack GiveBack(const Ports &ports, Session &session, const platform::JournalStartValues &owed,
                   ProjectRule rule) {
    // Owed starts empty and receives a value only when its step failed. Values absent from owed
    // are skipped and stay absent from the result.
    GivenBack result;
    if (const auto &user = owed.StartReservationUser) {
        if (!Try(result, [&] { session.Server->SetReservationUser(*user); })) {
            result.Owed.StartReservationUser = user;
        }
    }
    if (const auto &project = owed.StartProjectPath) {
        if (!Try(result, [&] { RestoreActiveProject(ports, session, *project, rule); })) {
            // The server refuses a missing project file: that value can never be given back.
            if (result.Failures.back().Number() == platform::ErrFileNotFound &&
                !ports.FileSystem->FileExists(*project)) {
                // A dropped value is reported to the user but not put in Owed, so it is not tried
                // at every later start.
                result.Dropped.push_back("The document server's active project " + *project +
                                         " cannot be set back: the file is gone.");
            } else {
                // Every other failure may pass, so the project is kept for another attempt.
                result.Owed.StartProjectPath = project;
            }
        }
    }
    if (owed.RegistryOwed()) {
        if (!Try(result, [&] {
                SetRegistryDword(ports, RegistryRoot::CurrentUser, owed.RegistryKey,
                                 SemiIsolatedCreateName, owed.SemiIsolatedCreate);
            })) {
            // The key and the value are owed together, because neither can be written back without
            // the other.
            result.Owed.RegistryKey = owed.RegistryKey;
            result.Owed.SemiIsolatedCreate = owed.SemiIsolatedCreate;
        }
    }
    // This tests whether a value was recorded, not whether it is on: a recorded false is given
    // back as well.
    if (const auto &serverSwitch = owed.ServerSwitch) {
        if (!Try(result, [&] { session.Server->SetServerSwitch(*serverSwitch); })) {
            result.Owed.ServerSwitch = serverSwitch;
        }
    }
    return result;
}

void KeepOwed(platform::FileSystem &files, const std::string &platformHome,
              const platform::JournalStartValues &owed, std::vector<platform::Failure> &failures) {
    // A failure to write the journal joins the others instead of leaving the function, so the
    // caller can still show the user one complete message.
    try {
        platform::RecoveryJournal(files, platformHome).KeepOnly(owed);
    } catch (...) {
        failures.push_back(platform::CurrentFailure(std::current_exception()));
    }
}

std::string ValueLines(const platform::JournalStartValues &values) {
    std::string text;
    // The separator goes before every line but the first, so the text neither begins nor ends with
    // a line break, and no values give "".
    auto line = [&text](const std::string &what) {
        if (!text.empty()) {
            text += "\r";
        }
        text += what;
    };
    // Presence is tested first and the value after it, so an option recorded as off still gets its
    // line, ending in "0 (off)".
    if (values.ServerSwitch) {
        line(std::string("The document server's option ServerSwitch should be: ") +
             (*values.ServerSwitch ? "1 (on)" : "0 (off)"));
    }
    if (values.RegistryOwed()) {
        line("The registry value HKEY_CURRENT_USER\\" + values.RegistryKey + "\\" +
             SemiIsolatedCreateName + " should be: " + std::to_string(values.SemiIsolatedCreate) +
             " (REG_DWORD)");
    }
    if (values.StartProjectPath) {
        line("The document server's active project should be: " + *values.StartProjectPath);
    }
    if (values.StartReservationUser) {
        line("The document server's reservation user should be: " + *values.StartReservationUser);
    }
    return text;
}

std::string GivenBackText(const std::string &platformHome, const GivenBack &result) {
    // The caller takes an empty result as "all given back", so headings are added only along with
    // something to report.
    std::string text = FailureLines(result.Failures);
    for (const std::string &dropped : result.Dropped) {
        text += "\r\r" + dropped;
    }
    if (!result.Owed.Empty()) {
        text += "\r\rThese settings could not be given back; they are kept in " +
                platform::RecoveryJournal::PathIn(platformHome) +
                " to be given back later, or set them by hand:\r" + ValueLines(result.Owed);
    }
    return text;
}
