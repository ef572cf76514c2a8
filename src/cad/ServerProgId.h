// SPDX-License-Identifier: MIT
#pragma once
// The name the stand-in document server registers as a COM class, and so the one the program
// connects to when no other is configured.

namespace cad {

inline constexpr char StandInServerProgId[] = "Pennaroc.StandInServer";

} // namespace cad
