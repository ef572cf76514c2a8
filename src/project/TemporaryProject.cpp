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
void RefuseTempProject(platform::FileSystem &files, const std::string &path) {
    if (IsTempProjectName(FileNameOf(files, path)))
        throw platform::Failure(platform::ErrInvalidArgument,
                                "A project file with a temporary name cannot be the project of a "
                                "reservation run: " +
                                    path);
}

} // namespace

void ClearActiveProject(Session &session) {
    ContinuePast(session, [&] { session.Server->ProjectManager()->SetActiveProjectPath(""); });
    session.Err.Clear();
}

std::string ResetActiveProject(Session &session) {
    ClearActiveProject(session);
    return session.Server->ProjectManager()->ActiveProjectPath();
}

std::optional<platform::Failure> PrepareReservationProject(const Ports &ports, Session &session,
                                                           const std::string &projectPath,
                                                           std::string &firstPath,
                                                           std::string &secondPath,
                                                           const CreatedCopy &created) {
    session.ErrorModule = "<Adjust>";
    try {
        ClearActiveProject(session);
        session.Server->ProjectManager()->SetActiveProjectPath(projectPath);
        BuildTemporaryProject(ports, session.ErrorModule, projectPath, firstPath, secondPath,
                              created);
        return std::nullopt;
    } catch (...) {
        const platform::Failure failure = platform::CurrentFailure(std::current_exception());
        session.Err.Set(failure);
        ShowError(*ports.Dialogs, session.ErrorModule, session.Err);
        return failure;
    }
}

void BuildTemporaryProject(const Ports &ports, std::string &errorModule,
                           const std::string &projectPath, std::string &firstPath,
                           std::string &secondPath, const CreatedCopy &created) {
    errorModule = "<Process>";
    platform::FileSystem &files = *ports.FileSystem;
    platform::PrivateProfile &profile = *ports.Profile;
    const platform::XmlDom &dom = *ports.Xml;
    const bool xml = IsXmlProjectFile(files, dom, projectPath);

    // Both names are checked before the first copy, which could otherwise overwrite the
    // included project itself.
    RefuseTempProject(files, projectPath);
    const std::string included =
        ResolveIncludedProject(files, projectPath,
                               xml ? XmlIncludedProject(files, dom, projectPath)
                                   : IniIncludedProject(profile, projectPath));
    if (!included.empty())
        RefuseTempProject(files, included);

    const auto copy = [&](const std::string &source, const std::string &name, std::string &path) {
        const std::string target = files.BuildPath(ParentFolderOf(files, source), name);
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
        XmlSetShared(files, dom, firstPath);
        XmlSetWorkgroup(files, dom, firstPath);
    } else {
        IniSetShared(profile, firstPath);
        IniSetWorkgroup(profile, firstPath);
    }
    if (included.empty())
        return;
    copy(included, SecondTempName, secondPath);
    if (xml) {
        XmlSetShared(files, dom, secondPath);
        XmlSetIncludedProject(files, dom, firstPath, secondPath);
    } else {
        IniSetShared(profile, secondPath);
        IniSetIncludedProject(profile, firstPath, secondPath);
    }
}

void DeleteTempProject(platform::FileSystem &files, const std::string &path) {
    try {
        if (!IsTempProjectName(FileNameOf(files, path)) || !files.FileExists(path))
            return;
        files.DeleteFile(path);
    } catch (...) {
        // A file that cannot be deleted stays; the run that made it has nothing to report.
    }
}
