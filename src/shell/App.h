// SPDX-License-Identifier: MIT
#pragma once
// The ports and the session in one object, while modules move to taking only what they use.
#include "shell/Ports.h"
#include "shell/Session.h"

struct App : Ports, Session {};
