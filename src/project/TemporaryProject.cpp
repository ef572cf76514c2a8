// SPDX-License-Identifier: MIT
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
    if (IsTempProjectName(FileNameOf(*app.FileSystem, path)))
        throw platform::Failure(platform::ErrInvalidArgument,
                                "A project file with a temporary name cannot be the project of a "
                                "reservation run: " +
                                    path);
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

std::optional<platform::Failure> PrepareReservationProject(App &app, const std::string &projectPath,
                                                           std::string &firstPath,
                                                           std::string &secondPath,
                                                           const CreatedCopy &created) {
    app.ErrorModule = "<Adjust>";
    try {
        ClearActiveProject(app);
        app.Server->ProjectManager()->SetActiveProjectPath(projectPath);
        BuildTemporaryProject(app, projectPath, firstPath, secondPath, created);
        return std::nullopt;
    } catch (...) {
        const platform::Failure failure = platform::CurrentFailure(std::current_exception());
        app.Err.Set(failure);
        ShowError(*app.Dialogs, app.ErrorModule, app.Err);
        return failure;
    }
}

void BuildTemporaryProject(App &app, const std::string &projectPath, std::string &firstPath,
                           std::string &secondPath, const CreatedCopy &created) {
    app.ErrorModule = "<Process>";
    platform::FileSystem &files = *app.FileSystem;
    const bool xml = IsXmlProjectFile(app, projectPath);

    // Both names are checked before the first copy, which could otherwise overwrite the
    // included project itself.
    RefuseTempProject(app, projectPath);
    const std::string included = ResolveIncludedProject(app, projectPath,
                                                        xml ? XmlIncludedProject(app, projectPath)
                                                            : IniIncludedProject(app, projectPath));
    if (!included.empty())
        RefuseTempProject(app, included);

    const auto copy = [&](const std::string &source, const std::string &name, std::string &path) {
        const std::string target = files.BuildPath(ParentFolderOf(*app.FileSystem, source), name);
        // Told before it is made, where no file of the name is (the run holds the folder): a
        // kill between the two then leaves no copy the next start does not know of. A file
        // already there is never told, and the exclusive copy refuses it.
        if (created && files.FileExists(source) && !files.FileExists(target))
            created(target);
        files.CopyFile(source, target, false);
        path = target;
    };
    copy(projectPath, FirstTempName, firstPath);
    if (xml) {
        XmlSetShared(app, firstPath);
        XmlSetWorkgroup(app, firstPath);
    } else {
        IniSetShared(app, firstPath);
        IniSetWorkgroup(app, firstPath);
    }
    if (included.empty())
        return;
    copy(included, SecondTempName, secondPath);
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
        if (!IsTempProjectName(FileNameOf(*app.FileSystem, path)) ||
            !app.FileSystem->FileExists(path))
            return;
        app.FileSystem->DeleteFile(path);
    } catch (...) {
        // A file that cannot be deleted stays; the run that made it has nothing to report.
    }
}
