// SPDX-License-Identifier: MIT
#pragma once
// A reservation run's rows in the audit trail: one line per selected row, appended with one
// durable write when the run ends.
#include "reserve/RunResults.h"
#include "shell/App.h"

// Appends the rows; when the trail cannot be written the user is told why (the run's changes
// stand: the store has them).
void AuditRun(App &app, const RunResults &results);
