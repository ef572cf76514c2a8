// SPDX-License-Identifier: MIT
#pragma once
// A reservation run's rows in the audit trail: one line per selected row, appended with one
// durable write when the run ends.
#include "reserve/RunResults.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// Appends the rows; when the trail cannot be written the user is told why (the run's changes
// stand: the store has them).
void AuditRun(const Ports &ports, Session &session, const RunResults &results);
