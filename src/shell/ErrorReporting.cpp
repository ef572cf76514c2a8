// SPDX-License-Identifier: MIT
#include "shell/ErrorReporting.h"

void ShowError(platform::Dialogs &dialogs, const std::string &module, platform::ErrorRecord &err) {
    if (err.Number == platform::ErrPermissionDenied) {
        const std::string text = "Modul: " + module + "\r" + "Error: " + err.Description + "\r" +
                                 "\r" + "Hint: \r" +
                                 "You need full access rights to files and directories\r" +
                                 "from your Corvane project.\r";
        try {
            dialogs.MessageBox(text, "Corvane Pennaroc", platform::Buttons::OK,
                               platform::Icon::Critical);
        } catch (...) {
            // The box is the report; a box that cannot be shown leaves nothing else to do.
        }
    }
    err.Clear();
}
