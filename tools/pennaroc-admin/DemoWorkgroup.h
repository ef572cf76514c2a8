// SPDX-License-Identifier: MIT
#pragma once
// The demo workgroup: project files of each form and kind, a tree of documents of the five
// kinds with references, files that are not documents, and reservations by other users.
#include <iosfwd>
#include <string>

namespace cad {
class ServerState;
}

// Makes the demo in folder (missing or empty, else a Failure and nothing is written),
// registers its projects in the state's platform home and reserves a few of its documents
// in the state's store.
void MakeDemoWorkgroup(cad::ServerState &state, const std::string &folder, std::ostream &out);
