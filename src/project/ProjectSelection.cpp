// SPDX-License-Identifier: MIT
#include "project/ProjectSelection.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "project/ProjectFilesINI.h"
#include "project/ProjectFilesXML.h"
#include "project/TemporaryProject.h"
#include "shell/FailureMessage.h"
#include "shell/UpdateStatusbar.h"

using controls::ComboBox;

namespace {

const char *const Title = "Corvane Pennaroc";

std::vector<std::string> ListedProjects(cad::Server &server) {
    std::int32_t count = 0;
    std::vector<std::string> paths;
    server.ProjectManager()->ListProjects(count, paths);
    // The count comes from the server; never read past what it handed over.
    std::vector<std::string> listed;
    listed.reserve(paths.size());
    for (std::int32_t i = 0; i < count; ++i) {
        listed.push_back(paths.at(static_cast<std::size_t>(i)));
    }
    return listed;
}

int IndexOf(const std::vector<std::string> &paths, const std::string &path) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i] == path) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void SelectIndex(ComboBox &combo, int index) {
    if (combo.ListCount() > 0) {
        combo.SetListIndex(index);
    }
}

void ShowSemiIsolatedHint(platform::Dialogs &dialogs) {
    dialogs.MessageBox(
        "You are running in Semi-Isolated mode.\r"
        "Please select the files from your server directory for check in/out operation.\r"
        "\r"
        "Hint:\r"
        "If you run Pennaroc from a users client machine, please backup and remove\r"
        "the local workspace data to access the server data. If you need to modify the\r"
        "client data, create a single user project file which points to the workspace.",
        Title, platform::Buttons::OK, platform::Icon::Information);
}

// Raises the caller's put-back flag for as long as it lives.
class PuttingBack {
  public:
    explicit PuttingBack(bool &flag) : flag_(flag) { flag_ = true; }
    ~PuttingBack() { flag_ = false; }
    PuttingBack(const PuttingBack &) = delete;
    PuttingBack &operator=(const PuttingBack &) = delete;

  private:
    bool &flag_;
};

// After a failed choice: take the project the server really has active. The drop-down is
// moved by its own entries, since listing may be what failed; that move is the recovery's own,
// so the choice handling it sets off does nothing: the failure is the one box shown and the
// project is not put to the server again. A pending error of an earlier step is left alone.
void FollowActiveProject(Session &session, const ProjectChoiceControls &controls) {
    ComboBox &combo = controls.Combo1;
    try {
        session.CurrentProjectPath = session.Server->ProjectManager()->ActiveProjectPath();
        MultiUserModeName(session.ProjectKindName, session.Server->ProjectKind());
    } catch (...) {
        // What the server cannot tell, it cannot be followed in.
    }
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(combo.ListCount()));
    for (int i = 0; i < combo.ListCount(); ++i) {
        entries.push_back(combo.List(i));
    }
    const bool listed =
        std::find(entries.begin(), entries.end(), session.CurrentProjectPath) != entries.end();
    if (!listed) {
        // No entry shows the active project: the first entry is chosen as SelectProjectInCombo
        // chooses it, and its choice handling makes it the active project.
        SelectIndex(combo, 0);
        return;
    }
    const PuttingBack puttingBack(controls.PuttingBack);
    SelectIndex(combo, IndexOf(entries, session.CurrentProjectPath));
}

} // namespace

void FillProjectCombo(cad::Server &server, ComboBox &combo) {
    for (const std::string &path : ListedProjects(server)) {
        combo.AddItem(path);
    }
}

void SelectProjectInCombo(cad::Server &server, const std::string &path, ComboBox &combo) {
    SelectIndex(combo, IndexOf(ListedProjects(server), path));
}

std::string SelectedComboText(const ComboBox &combo) {
    return combo.Text();
}

bool IsKaverelProject(const Ports &ports, const std::string &path) {
    return IsXmlProjectFile(*ports.FileSystem, *ports.Xml, path)
               ? XmlIsKaverelProject(*ports.FileSystem, *ports.Xml, path)
               : IniIsKaverelProject(*ports.Profile, path);
}

void ChooseProject(const Ports &ports, Session &session, const ProjectChoiceControls &controls) {
    if (controls.PuttingBack) {
        return;
    }
    try {
        if (controls.ListViewFiles.Count() > 0) {
            SelectProjectInCombo(*session.Server, session.CurrentProjectPath, controls.Combo1);
            return;
        }
        session.CurrentProjectPath = SelectedComboText(controls.Combo1);
        if (IsKaverelProject(ports, session.CurrentProjectPath)) {
            ShowKaverelMessage(*ports.Dialogs, session, controls.Combo1);
        } else {
            session.Server->ProjectManager()->SetActiveProjectPath(session.CurrentProjectPath);
            MultiUserModeName(session.ProjectKindName, session.Server->ProjectKind());
        }
    } catch (...) {
        ShowFailures(*ports.Dialogs, {platform::CurrentFailure(std::current_exception())});
        FollowActiveProject(session, controls);
        UpdateStatusbar(session, controls.StatusBar1);
        return;
    }
    if (session.ProjectKindName == "Semi-Isolated") {
        ShowSemiIsolatedHint(*ports.Dialogs);
    }
    UpdateStatusbar(session, controls.StatusBar1);
}

void ShowKaverelMessage(platform::Dialogs &dialogs, Session &session, ComboBox &combo) {
    dialogs.MessageBox("Pennaroc can not be used for Kaverel projects.", Title,
                       platform::Buttons::OK, platform::Icon::Information);
    const std::string path = ResetActiveProject(session);
    SelectProjectInCombo(*session.Server, path, combo);
    session.CurrentProjectPath = ResetActiveProject(session);
    session.ProjectKindName = "Single User";
}

std::string MultiUserModeName(std::string &projectKindName, std::int32_t code) {
    switch (code) {
    case cad::KindSingleUser:
        projectKindName = "Single User";
        break;
    case cad::KindShared:
        projectKindName = "Shared";
        break;
    case cad::KindSemiIsolated:
        projectKindName = "Semi-Isolated";
        break;
    case cad::KindSemiIsolatedNoCheckout:
        projectKindName = "Semi-Isolated no checkout";
        break;
    case cad::KindKaverel:
        projectKindName = "Kaverel";
        break;
    default:
        break;
    }
    return projectKindName;
}

std::string FirstProjectFolder(cad::Server &server) {
    std::int32_t count = 0;
    std::vector<std::string> names;
    std::vector<std::string> folders;
    server.ProjectManager()->ListSearchPaths(count, names, folders);
    return count > 0 ? folders.at(0) : std::string();
}
