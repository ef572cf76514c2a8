#pragma once
// The reservation commands of the main window: choosing the user for check-outs, and
// dispatching a run with the server's project set straight afterwards.
#include "platform/controls/FormModel.h"
#include "platform/controls/ListView.h"
#include "platform/controls/StatusBar.h"
#include "shell/Declarations.h"

// "Check Out for &User...": asks for the name (proposing the server's reservation user) in
// an input box a quarter into the window, and sets CurrentReservationUser; Cancel, an empty
// entry or the refused name "available" give StartReservationUser.
void ChooseReservationUser(App &app, const platform::controls::FormModel &form,
                           platform::controls::StatusBar &statusBar);

// CheckOutFiles (checkOut true) or CheckInFiles of list, then CurrentProjectPath active
// again. A failure of that last step goes to the caller.
void ReserveSelection(App &app, platform::controls::ListView &list, bool checkOut);
