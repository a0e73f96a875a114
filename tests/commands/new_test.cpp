/*
 * Drives the new command through the dispatcher against a temporary repository, checking the
 * printed lines, the refusal before init and the scaffolding error.
 */
#include "commands/new.h"

#include <gtest/gtest.h>

#include "commands/repository_fixture.h"

namespace tavrin_workflow::commands::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using NewRunner = RepositoryTest;

TEST_F(NewRunner, CreatesTheWorkstreamAndNamesItRelativeToTheRoot) {
    initialize();
    // Started from repo/sub, so the root has to be found by walking up; the printed path stays
    // relative to that root, not to the start folder.
    EXPECT_EQ(lines(cli::NewCommand{"User Auth"}, "tvw", dir.mkdir("repo/sub")),
              (Lines{"Created workstream: workflow/workstreams/001-user-auth",
                     "Next step: fill in STATUS.md, spec.md, ux.md, plan.md, and tasks.md"}));
    EXPECT_TRUE(fs::is_regular_file(root / "workflow/workstreams/001-user-auth/STATUS.md"));
}

TEST_F(NewRunner, RefusesAnUninitialisedRepositoryAndCreatesNothing) {
    EXPECT_EQ(error(cli::NewCommand{"User Auth"}, "tvr"), not_initialized("tvr"));
    EXPECT_FALSE(fs::exists(root / "workflow"));
}

TEST_F(NewRunner, PassesTheScaffoldingErrorOnUnchanged) {
    initialize();
    // The name is not empty, yet nothing in it counts as a letter or digit for the slug.
    EXPECT_EQ(error(cli::NewCommand{"日本"}), "Name must contain at least one letter or digit.");
}

}  // namespace
}  // namespace tavrin_workflow::commands::testing
