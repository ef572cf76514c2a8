// SPDX-License-Identifier: MIT
#pragma once
// The reservation commands of the main window: choosing the user for check-outs, and
// dispatching a run with the server's project set straight afterwards.
#include "controls/FormModel.h"
#include "controls/ListView.h"
#include "controls/StatusBar.h"
#include "platform/Dialogs.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// "Check Out for &User...": asks for the name (proposing the server's reservation user) in
// an input box a quarter into the window, and sets CurrentReservationUser; Cancel, an empty
// entry or the refused name "available" give StartReservationUser.
void ChooseReservationUser(platform::Dialogs &dialogs, Session &session,
                           const controls::FormModel &form, controls::StatusBar &statusBar);

// CheckOutFiles (checkOut true) or CheckInFiles of list with its progress in the first
// panel of statusBar, the panels put back, the summary of skipped and failed rows (with the
// offer to write every row's result to the log folder), then CurrentProjectPath active
// again. changed tells whether any row was checked out or in; it is set before that last
// step, whose failure goes to the caller.
void ReserveSelection(const Ports &ports, Session &session, controls::ListView &list,
                      controls::StatusBar &statusBar, bool checkOut, bool &changed);
