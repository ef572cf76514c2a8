// SPDX-License-Identifier: MIT
#include "project/IncludedProjectPath.h"

#include <gtest/gtest.h>

#include "ProjectFilesFixture.h"
#include "project/IncludedProjectCases.h"

namespace {

// Runs the shared table of naming file, included name and expected path through the resolver,
// after checking that an empty included name resolves to an empty path, not to the folder.
TEST(ResolveIncludedProject, TakesARelativePathFromTheFolderOfTheNamingFile) {
    ProjectFilesFixture fixture;
    EXPECT_EQ(ResolveIncludedProject(fixture.files, fixture.temp / "P.kpj", ""), "");
    for (const IncludedCase &c : IncludedProjectCases)
        EXPECT_EQ(ResolveIncludedProject(fixture.files, c.namingFile, c.included), c.resolved)
            << c.namingFile << " names " << c.included;
}

} // namespace
