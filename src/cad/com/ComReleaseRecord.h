// SPDX-License-Identifier: MIT
#pragma once
// A release record object read into the interface's record, both fields at once.
#include "cad/Server.h"
#include "cad/com/LateBound.h"

namespace cad {

ReleaseRecord ReadReleaseRecord(const LateBound &record);

} // namespace cad
