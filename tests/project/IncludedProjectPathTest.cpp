// SPDX-License-Identifier: MIT
#include "project/IncludedProjectPath.h"

#include <gtest/gtest.h>

#include "ProjectFilesFixture.h"

namespace {

struct IncludedCase {
    const char *included;
    const char *resolved;
};

TEST(ResolveIncludedProject, TakesARelativePathFromTheFolderOfTheNamingFile) {
    ProjectFilesFixture fixture;
    const IncludedCase cases[] = {
        {"", ""},
        {"/srv/Lib/L.kpj", "/srv/Lib/L.kpj"},
        {"L.kpj", "/p/Projects/L.kpj"},
        {"..\\Lib\\L.kpj", "/p/Lib/L.kpj"},
        {".\\Sub/L.kpj", "/p/Projects/Sub/L.kpj"},
        {"\\srv\\Lib\\L.kpj", "/srv/Lib/L.kpj"},
    };
    for (const IncludedCase &c : cases)
        EXPECT_EQ(ResolveIncludedProject(fixture.files, "/p/Projects/P.kpj", c.included),
                  c.resolved)
            << c.included;
}

} // namespace
