// SPDX-License-Identifier: MIT
#include "form/InfoBox.h"

#include "documents/LogFiles.h"

namespace {

constexpr char CR = '\r';

} // namespace

std::string InfoText(platform::FileSystem &files, const Session &session) {
    std::string text = std::string("Pennaroc ") + PENNAROC_VERSION + CR;
    // The logs are per user now, so the box is where a user learns where they are.
    const std::string logs =
        std::string(1, CR) + "Error log: " + ErrorLogPath(files, session.LogFolder);
    if (!session.Server) {
        return text + "Document server: not connected" + logs;
    }
    text += "Document server release: " + session.Server->ReleaseInfo().ReleaseText + CR;
    text += "Active project: " + session.Server->ProjectManager()->ActiveProjectPath();
    return text + logs;
}

void ShowInfo(const Ports &ports, const Session &session) {
    ports.Dialogs->MessageBox(InfoText(*ports.FileSystem, session), "Corvane Pennaroc",
                              platform::Buttons::OK, platform::Icon::Information);
}
