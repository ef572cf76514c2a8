// SPDX-License-Identifier: MIT
#pragma once
// Module TemporaryProject: the temporary shared copies of the chosen project file (and of the
// project it includes) that a reservation run makes the server's active project.
#include <functional>
#include <optional>
#include <string>

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "shell/Ports.h"
#include "shell/Session.h"

// The names of the copies: beside the chosen project and beside the project it includes.
inline constexpr const char *FirstTempName = "Temp$$$00.kpj";
inline constexpr const char *SecondTempName = "Temp$$$01.kpj";

// Told the path of each copy just before this run makes it, where no file of that name is; a
// name already taken is never told.
using CreatedCopy = std::function<void(const std::string &path)>;

// Sets the server's active project to "", ignoring and clearing any failure.
void ClearActiveProject(Session &session);
// ClearActiveProject, then the active project path that the server reports.
std::string ResetActiveProject(Session &session);
// Switches the server to projectPath and builds the copies: "Temp$$$00.kpj" beside
// projectPath and, when it includes a project, "Temp$$$01.kpj" beside that. Each copy is
// created new (a file already in its place is never taken over); its path is passed to
// created just before, and set once it exists. The first failure goes to ShowError and is
// returned; a run must not go on after one.
std::optional<platform::Failure> PrepareReservationProject(const Ports &ports, Session &session,
                                                           const std::string &projectPath,
                                                           std::string &firstPath,
                                                           std::string &secondPath,
                                                           const CreatedCopy &created = {});
// The copying and editing part of PrepareReservationProject, without failure handling; sets
// errorModule to the module its failures are reported under. Refuses a chosen or included
// project with a temporary name before it writes anything.
void BuildTemporaryProject(const Ports &ports, std::string &errorModule,
                           const std::string &projectPath, std::string &firstPath,
                           std::string &secondPath, const CreatedCopy &created = {});
// Deletes path when its file name is exactly one of the two temporary names and it exists;
// never fails.
void DeleteTempProject(platform::FileSystem &files, const std::string &path);
