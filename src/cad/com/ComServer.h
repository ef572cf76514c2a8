// SPDX-License-Identifier: MIT
#pragma once
// The document server over COM automation: the server object made from its ProgID and called
// by member name, in a single-threaded apartment on the calling thread, which every call of
// it and of the objects it gives must come from. Each object it gives is released when its
// last holder lets it go; COM is left after the last one.
#include <memory>
#include <string>

#include "cad/Server.h"

namespace cad {

// Failure 429 naming the ProgID when there is no such server or it cannot be made, or the
// component's own number and text when it refused to start.
std::shared_ptr<Server> ConnectComServer(const std::string &progId);

} // namespace cad
