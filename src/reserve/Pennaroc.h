#pragma once
// Module Pennaroc: the two reservation runs. Each makes a temporary shared copy of the
// chosen project the server's active project, reserves or releases the documents of the
// selected rows, writes the server's answer into record and row, and gives the server its
// active project and reservation user back. A run never fails to its caller and shows a
// message only when it could not start.
#include "platform/controls/ListView.h"
#include "shell/Declarations.h"

// Reserves the selected rows in the name of CurrentReservationUser (the login name when it
// is empty: "available" is no user name).
void CheckOutFiles(App &app, platform::controls::ListView &list);
// Releases the selected rows in the name of each row's holder.
void CheckInFiles(App &app, platform::controls::ListView &list);
