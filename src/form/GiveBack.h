// SPDX-License-Identifier: MIT
#pragma once
// Giving back what start-up switched: the reservation user, the active project, the registry
// value and the server option, each step even when another fails. What could not be given
// back stays owed in the recovery journal, so the next start tries again, and the box names
// each value and what it should be, so that a user can also set it by hand.
#include <string>
#include <vector>

#include "platform/Error.h"
#include "shell/Ports.h"
#include "shell/RecoveryJournal.h"
#include "shell/Session.h"

extern const char *const SemiIsolatedCreateName;

// The per-release key of the switched value; "" for a release the program does not support.
std::string RegistryKeyOf(std::int32_t majorNumber);

enum class ProjectRule {
    // Shut-down: a server left on its default project keeps it.
    KeepDefault,
    // After a kill or a failed start: the project found is set back whenever the server's
    // differs from it.
    AsFound,
};

struct GivenBack {
    platform::JournalStartValues Owed;
    std::vector<platform::Failure> Failures;
    std::vector<std::string> Dropped; // values that can never be given back, named
};

GivenBack GiveBack(const Ports &ports, Session &session, const platform::JournalStartValues &owed,
                   ProjectRule rule);

// The journal keeps only what is still owed, and the documents of a killed run that could not
// be recorded elsewhere; it goes when there is nothing of either.
void KeepOwed(platform::FileSystem &files, const std::string &platformHome,
              const platform::JournalStartValues &owed, std::vector<platform::Failure> &failures);

// One line per value: what it should be.
std::string ValueLines(const platform::JournalStartValues &values);

// The failures, then what was dropped and what is still owed; "" when all was given back.
std::string GivenBackText(const std::string &platformHome, const GivenBack &result);
