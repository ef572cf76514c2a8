// SPDX-License-Identifier: MIT
#include "form/InfoBox.h"

#include "documents/LogFiles.h"

namespace {

constexpr char CR = '\r';

} // namespace

std::string InfoText(App &app) {
    std::string text = std::string("Pennaroc ") + PENNAROC_VERSION + CR;
    // The logs are per user now, so the box is where a user learns where they are.
    const std::string logs =
        std::string(1, CR) + "Error log: " + ErrorLogPath(*app.FileSystem, app.LogFolder);
    if (!app.Server) {
        return text + "Document server: not connected" + logs;
    }
    text += "Document server release: " + app.Server->ReleaseInfo().ReleaseText + CR;
    text += "Active project: " + app.Server->ProjectManager()->ActiveProjectPath();
    return text + logs;
}

void ShowInfo(App &app) {
    app.Dialogs->MessageBox(InfoText(app), "Corvane Pennaroc", platform::Buttons::OK,
                            platform::Icon::Information);
}
