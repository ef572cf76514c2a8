// SPDX-License-Identifier: MIT
#pragma once
// reserve and release over many paths (or "-" for a list on standard input, one a line): one
// result per path, written to the store in batches of one transaction each and to the audit
// log in one append.
#include <string>

#include "AdminStreams.h"

class CommandLine;

// reserve --user NAME [--since TIME] [--version N] [--json] PATH...
// 0 when every path was reserved, 1 otherwise.
int ReserveDocuments(const CommandLine &line, const std::string &home, AdminStreams streams);

// release --force PATH... | release --user NAME PATH..., with --json.
// 0 when every path was released, 1 otherwise.
int ReleaseDocuments(const CommandLine &line, const std::string &home, AdminStreams streams);
