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

std::vector<std::string> ListedProjects(App &app) {
    std::int32_t count = 0;
    std::vector<std::string> paths;
    app.Server->ProjectManager()->ListProjects(count, paths);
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

void ShowSemiIsolatedHint(App &app) {
    app.Dialogs->MessageBox(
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
void FollowActiveProject(App &app, const ProjectChoiceControls &controls) {
    ComboBox &combo = controls.Combo1;
    try {
        app.CurrentProjectPath = app.Server->ProjectManager()->ActiveProjectPath();
        MultiUserModeName(app, app.Server->ProjectKind());
    } catch (...) {
        // What the server cannot tell, it cannot be followed in.
    }
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(combo.ListCount()));
    for (int i = 0; i < combo.ListCount(); ++i) {
        entries.push_back(combo.List(i));
    }
    const bool listed =
        std::find(entries.begin(), entries.end(), app.CurrentProjectPath) != entries.end();
    if (!listed) {
        // No entry shows the active project: the first entry is chosen as SelectProjectInCombo
        // chooses it, and its choice handling makes it the active project.
        SelectIndex(combo, 0);
        return;
    }
    const PuttingBack puttingBack(controls.PuttingBack);
    SelectIndex(combo, IndexOf(entries, app.CurrentProjectPath));
}

} // namespace

void FillProjectCombo(App &app, ComboBox &combo) {
    for (const std::string &path : ListedProjects(app)) {
        combo.AddItem(path);
    }
}

void SelectProjectInCombo(App &app, const std::string &path, ComboBox &combo) {
    SelectIndex(combo, IndexOf(ListedProjects(app), path));
}

std::string SelectedComboText(const ComboBox &combo) {
    return combo.Text();
}

bool IsKaverelProject(App &app, const std::string &path) {
    return IsXmlProjectFile(app, path) ? XmlIsKaverelProject(app, path)
                                       : IniIsKaverelProject(app, path);
}

void ChooseProject(App &app, const ProjectChoiceControls &controls) {
    if (controls.PuttingBack) {
        return;
    }
    try {
        if (controls.ListViewFiles.Count() > 0) {
            SelectProjectInCombo(app, app.CurrentProjectPath, controls.Combo1);
            return;
        }
        app.CurrentProjectPath = SelectedComboText(controls.Combo1);
        if (IsKaverelProject(app, app.CurrentProjectPath)) {
            ShowKaverelMessage(app, controls.Combo1);
        } else {
            app.Server->ProjectManager()->SetActiveProjectPath(app.CurrentProjectPath);
            MultiUserModeName(app, app.Server->ProjectKind());
        }
    } catch (...) {
        ShowFailures(*app.Dialogs, {platform::CurrentFailure(std::current_exception())});
        FollowActiveProject(app, controls);
        UpdateStatusbar(app, controls.StatusBar1);
        return;
    }
    if (app.ProjectKindName == "Semi-Isolated") {
        ShowSemiIsolatedHint(app);
    }
    UpdateStatusbar(app, controls.StatusBar1);
}

void ShowKaverelMessage(App &app, ComboBox &combo) {
    app.Dialogs->MessageBox("Pennaroc can not be used for Kaverel projects.", Title,
                            platform::Buttons::OK, platform::Icon::Information);
    const std::string path = ResetActiveProject(app);
    SelectProjectInCombo(app, path, combo);
    app.CurrentProjectPath = ResetActiveProject(app);
    app.ProjectKindName = "Single User";
}

std::string MultiUserModeName(App &app, std::int32_t code) {
    switch (code) {
    case cad::KindSingleUser:
        app.ProjectKindName = "Single User";
        break;
    case cad::KindShared:
        app.ProjectKindName = "Shared";
        break;
    case cad::KindSemiIsolated:
        app.ProjectKindName = "Semi-Isolated";
        break;
    case cad::KindSemiIsolatedNoCheckout:
        app.ProjectKindName = "Semi-Isolated no checkout";
        break;
    case cad::KindKaverel:
        app.ProjectKindName = "Kaverel";
        break;
    default:
        break;
    }
    return app.ProjectKindName;
}

std::string FirstProjectFolder(App &app) {
    std::int32_t count = 0;
    std::vector<std::string> names;
    std::vector<std::string> folders;
    app.Server->ProjectManager()->ListSearchPaths(count, names, folders);
    return count > 0 ? folders.at(0) : std::string();
}
