#pragma once
// Module TemporaryProject: the temporary shared copies of the chosen project file (and of the
// project it includes) that a reservation run makes the server's active project.
#include <string>

#include "shell/Declarations.h"

// The names of the copies: beside the chosen project and beside the project it includes.
inline constexpr const char *FirstTempName = "Temp$$$00.kpj";
inline constexpr const char *SecondTempName = "Temp$$$01.kpj";

// Sets the server's active project to "", ignoring and clearing any failure.
void ClearActiveProject(App &app);
// ClearActiveProject, then the active project path that the server reports.
std::string ResetActiveProject(App &app);
// Switches the server to projectPath and builds the copies; sets firstPath to
// "Temp$$$00.kpj" beside projectPath and, when it includes a project, secondPath to
// "Temp$$$01.kpj" beside that. The first failure goes to ShowError; never fails.
void PrepareReservationProject(App &app, const std::string &projectPath, std::string &firstPath,
                               std::string &secondPath);
// The copying and editing part of PrepareReservationProject, without failure handling.
void BuildTemporaryProject(App &app, const std::string &projectPath, std::string &firstPath,
                           std::string &secondPath);
// Deletes path when its file name is exactly one of the two temporary names and it exists;
// never fails.
void DeleteTempProject(App &app, const std::string &path);
