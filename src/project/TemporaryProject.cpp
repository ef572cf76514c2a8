#include "project/TemporaryProject.h"

#include "platform/Error.h"
#include "project/IncludedProjectPath.h"
#include "project/ProjectFilesINI.h"
#include "project/ProjectFilesXML.h"
#include "shell/ErrorReporting.h"
#include "shell/FileFunctions.h"

namespace {

bool IsTempProjectName(const std::string &name) {
    return name == FirstTempName || name == SecondTempName;
}

// A project file that carries a temporary name would be overwritten by its own copy and
// deleted after the run.
void RefuseTempProject(App &app, const std::string &path) {
    if (IsTempProjectName(FileNameOf(app, path)))
        platform::Raise(platform::ErrInvalidArgument,
                        "a temporary project file cannot be the project of a run: " + path);
}

} // namespace

void ClearActiveProject(App &app) {
    ContinuePast(app, [&] { app.Server->ProjectManager()->SetActiveProjectPath(""); });
    app.Err.Clear();
}

std::string ResetActiveProject(App &app) {
    ClearActiveProject(app);
    return app.Server->ProjectManager()->ActiveProjectPath();
}

void PrepareReservationProject(App &app, const std::string &projectPath, std::string &firstPath,
                               std::string &secondPath) {
    app.ErrorModule = "<Adjust>";
    try {
        ClearActiveProject(app);
        app.Server->ProjectManager()->SetActiveProjectPath(projectPath);
        BuildTemporaryProject(app, projectPath, firstPath, secondPath);
    } catch (...) {
        app.Err.Set(platform::CurrentFailure(std::current_exception()));
        ShowError(app, app.Err);
    }
}

void BuildTemporaryProject(App &app, const std::string &projectPath, std::string &firstPath,
                           std::string &secondPath) {
    app.ErrorModule = "<Process>";
    platform::FileSystem &files = FileSystemOf(app);
    const bool xml = IsXmlProjectFile(app, projectPath);

    RefuseTempProject(app, projectPath);
    firstPath = files.BuildPath(ParentFolderOf(app, projectPath), FirstTempName);
    files.CopyFile(projectPath, firstPath, true);
    if (xml) {
        XmlSetShared(app, firstPath);
        XmlSetWorkgroup(app, firstPath);
    } else {
        IniSetShared(app, firstPath);
        IniSetWorkgroup(app, firstPath);
    }

    const std::string included = ResolveIncludedProject(app, projectPath,
                                                        xml ? XmlIncludedProject(app, firstPath)
                                                            : IniIncludedProject(app, firstPath));
    if (included.empty())
        return;
    RefuseTempProject(app, included);
    secondPath = files.BuildPath(ParentFolderOf(app, included), SecondTempName);
    files.CopyFile(included, secondPath, true);
    if (xml) {
        XmlSetShared(app, secondPath);
        XmlSetIncludedProject(app, firstPath, secondPath);
    } else {
        IniSetShared(app, secondPath);
        IniSetIncludedProject(app, firstPath, secondPath);
    }
}

void DeleteTempProject(App &app, const std::string &path) {
    try {
        if (!IsTempProjectName(FileNameOf(app, path)) || !FileSystemOf(app).FileExists(path))
            return;
        FileSystemOf(app).DeleteFile(path);
    } catch (...) {
        // A file that cannot be deleted stays; the run that made it has nothing to report.
    }
}
