// SPDX-License-Identifier: MIT
#include "project/IncludedProjectCases.h"

// Lists a project path, the included path written in it and the expected result. Backslashes
// separate like slashes, relative paths start at the project's folder, and surplus steps up stop
// at the root: three from /p/Projects give /L.kpj.
const std::vector<IncludedCase> IncludedProjectCases = {
    {"/p/Projects/P.kpj", "/srv/Lib/L.kpj", "/srv/Lib/L.kpj"},
    {"/p/Projects/P.kpj", "L.kpj", "/p/Projects/L.kpj"},
    {"/p/Projects/P.kpj", "..\\Lib\\L.kpj", "/p/Lib/L.kpj"},
    {"/p/Projects/P.kpj", ".\\Sub/L.kpj", "/p/Projects/Sub/L.kpj"},
    {"/p/Projects/P.kpj", "\\srv\\Lib\\L.kpj", "/srv/Lib/L.kpj"},
    {"/p/Projects/P.kpj", "..\\..\\..\\L.kpj", "/L.kpj"},
    {"/p/Projects/P.kpj", "..\\Biblioth\xC3\xA8que\\L.kpj", "/p/Biblioth\xC3\xA8que/L.kpj"},
    {"P.kpj", "Lib\\L.kpj", "Lib/L.kpj"},
};
