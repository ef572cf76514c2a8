/*
 * Builds the information text from the program version and the connected server's release and
 * active project, and shows it in a message box.
 */
#include "shell/form/InfoBox.h"

namespace {

constexpr char CR = '\r';

} // namespace

std::string InfoText(App &app) {
    std::string text = std::string("Pennaroc ") + PENNAROC_VERSION + CR;
    // Server is empty before start-up and after release, so this return guards the calls below.
    if (!app.Server) {
        return text + "Document server: not connected";
    }
    text += "Document server release: " + app.Server->ReleaseInfo().ReleaseText + CR;
    text += "Active project: " + app.Server->ProjectManager()->ActiveProjectPath();
    return text;
}

void ShowInfo(App &app) {
    app.Dialogs->MessageBox(InfoText(app), "Corvane Pennaroc", platform::Buttons::OK,
                            platform::Icon::Information);
}
