// SPDX-License-Identifier: MIT
#include "shell/ErrorReporting.h"

void ShowError(App &app, platform::ErrorRecord &err) {
    if (err.Number == platform::ErrPermissionDenied && app.Dialogs) {
        const std::string text = "Modul: " + app.ErrorModule + "\r" + "Error: " + err.Description +
                                 "\r" + "\r" + "Hint: \r" +
                                 "You need full access rights to files and directories\r" +
                                 "from your Corvane project.\r";
        try {
            app.Dialogs->MessageBox(text, "Corvane Pennaroc", platform::Buttons::OK,
                                    platform::Icon::Critical);
        } catch (...) {
            // The box is the report; a box that cannot be shown leaves nothing else to do.
        }
    }
    err.Clear();
}
