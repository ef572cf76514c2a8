// SPDX-License-Identifier: MIT
#pragma once
// The listing commands: reservations of the store and entries of the audit trail, as text
// (one tab-separated line each) or as JSON (valid UTF-8 whatever the file names hold).
#include <string>

#include "AdminStreams.h"

class CommandLine;

// reservations [--user NAME] [--under DIR] [--older-than DAYS] [--json]
int ListReservations(const CommandLine &line, const std::string &home, AdminStreams streams);

// audit [--since TIME] [--user NAME] [--path PREFIX] [--json]
int ListAuditEntries(const CommandLine &line, const std::string &home, AdminStreams streams);
