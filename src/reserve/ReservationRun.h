// SPDX-License-Identifier: MIT
#pragma once
// Module Pennaroc: the two reservation runs. Each makes a temporary shared copy of the
// chosen project the server's active project, reserves or releases the documents of the
// selected rows, writes the server's answer into record and row, and gives the server its
// active project and reservation user back. A run never fails to its caller and shows a
// message only when it could not start; it gives back each selected row's outcome, and a
// row it skipped or failed on shows what the server holds.
#include "controls/ListView.h"
#include "reserve/RunProgress.h"
#include "reserve/RunResults.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// Reserves the selected rows in the name of CurrentReservationUser (the login name when it
// is empty: "available" is no user name). progress may be null.
RunResults CheckOutFiles(const Ports &ports, Session &session, controls::ListView &list,
                         RunProgress *progress = nullptr);
// Releases the selected rows in the name of each row's holder.
RunResults CheckInFiles(const Ports &ports, Session &session, controls::ListView &list,
                        RunProgress *progress = nullptr);
