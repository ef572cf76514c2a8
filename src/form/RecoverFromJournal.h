// SPDX-License-Identifier: MIT
#pragma once
// A start that finds the recovery journal of a program that did not end: it gives back the
// values the journal holds, deletes the temporary files it names, writes the documents that
// a killed reservation run had checked out or in to a file in the log folder, and tells the
// user once what was done and what was not. A journal that does not prove itself complete is
// reported with what could be read of it, and nothing is done from it.
#include "shell/Ports.h"
#include "shell/RecoveryJournal.h"
#include "shell/Session.h"

// The values that are still owed (the journal now holds only those): start-up takes them as
// the values it found, so that they are given back at exit.
platform::JournalStartValues RecoverFromJournal(const Ports &ports, Session &session);

// The name of the file in the log folder that lists a killed run's documents.
inline constexpr const char *RecoveredRunLogName = "Interrupted run.log";
