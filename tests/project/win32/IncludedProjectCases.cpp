// SPDX-License-Identifier: MIT
#include "project/IncludedProjectCases.h"

// Each row holds a project file, an include as written in it, and the path expected for that
// include. Relative includes start at the project file's folder, forward slashes come out as
// backslashes, and surplus ".." steps stop at the root. On a share the root is \\srv\share, and a
// bare project name leaves the result relative.
const std::vector<IncludedCase> IncludedProjectCases = {
    {"C:\\p\\Projects\\P.kpj", "D:\\Lib\\L.kpj", "D:\\Lib\\L.kpj"},
    {"C:\\p\\Projects\\P.kpj", "D:/Lib/L.kpj", "D:\\Lib\\L.kpj"},
    {"C:\\p\\Projects\\P.kpj", "L.kpj", "C:\\p\\Projects\\L.kpj"},
    {"C:\\p\\Projects\\P.kpj", "..\\Lib\\L.kpj", "C:\\p\\Lib\\L.kpj"},
    {"C:\\p\\Projects\\P.kpj", ".\\Sub/L.kpj", "C:\\p\\Projects\\Sub\\L.kpj"},
    // Rooted without a drive: on the drive of the file that names it.
    {"C:\\p\\Projects\\P.kpj", "\\srv\\Lib\\L.kpj", "C:\\srv\\Lib\\L.kpj"},
    {"C:\\p\\Projects\\P.kpj", "/srv/Lib/L.kpj", "C:\\srv\\Lib\\L.kpj"},
    {"C:\\p\\Projects\\P.kpj", "..\\..\\..\\L.kpj", "C:\\L.kpj"},
    {"C:\\p\\Projects\\P.kpj", "..\\Biblioth\xC3\xA8que\\L.kpj",
     "C:\\p\\Biblioth\xC3\xA8que\\L.kpj"},
    {"\\\\srv\\share\\Projects\\P.kpj", "..\\Lib\\L.kpj", "\\\\srv\\share\\Lib\\L.kpj"},
    {"\\\\srv\\share\\Projects\\P.kpj", "\\\\other\\s\\L.kpj", "\\\\other\\s\\L.kpj"},
    {"\\\\srv\\share\\Projects\\P.kpj", "\\Lib\\L.kpj", "\\\\srv\\share\\Lib\\L.kpj"},
    {"P.kpj", "Lib/L.kpj", "Lib\\L.kpj"},
};
