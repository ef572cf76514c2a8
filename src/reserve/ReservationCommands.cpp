#include "reserve/ReservationCommands.h"

#include <cmath>
#include <string>

#include "documents/DocumentStatus.h"
#include "platform/Text.h"
#include "project/TemporaryProject.h"
#include "reserve/Pennaroc.h"
#include "shell/UpdateStatusbar.h"

namespace {

// A quarter of a length in twips, halves to the even number.
int Quarter(int twips) {
    return static_cast<int>(std::nearbyint(static_cast<double>(twips) / 4.0));
}

} // namespace

void ChooseReservationUser(App &app, const platform::controls::FormModel &form,
                           platform::controls::StatusBar &statusBar) {
    const std::string proposal = app.Server->ReservationUser();
    const std::string entered = app.Dialogs->InputBox(
        "Check Out files for User:", "Corvane Pennaroc", proposal,
        form.Left + Quarter(form.ScaleWidth), form.Top + Quarter(form.ScaleHeight));
    if (platform::LowerCase(entered) == AvailableText) {
        app.Dialogs->MessageBox("The user name 'available' is a internal name and can not be used.",
                                "Corvane Pennaroc", platform::Buttons::OK,
                                platform::Icon::Information);
        app.CurrentReservationUser = app.StartReservationUser;
    } else if (entered.empty()) {
        app.CurrentReservationUser = app.StartReservationUser;
    } else {
        app.CurrentReservationUser = entered;
    }
    UpdateStatusbar(app, statusBar);
}

void ReserveSelection(App &app, platform::controls::ListView &list, bool checkOut) {
    if (checkOut)
        CheckOutFiles(app, list);
    else
        CheckInFiles(app, list);
    ClearActiveProject(app);
    app.Server->ProjectManager()->SetActiveProjectPath(app.CurrentProjectPath);
}
