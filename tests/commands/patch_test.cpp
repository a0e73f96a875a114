/*
 * Runs the patch command through the dispatcher: creating a patch, refusing to work without a
 * usable repository, and handing its status form over to the status code.
 */
#include "commands/patch.h"

#include <gtest/gtest.h>

#include "commands/repository_fixture.h"

namespace tavrin_workflow::commands::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using PatchRunner = RepositoryTest;

TEST_F(PatchRunner, NewCreatesThePatch) {
    initialize();
    EXPECT_EQ(lines(cli::PatchCommand{cli::PatchNew{"fix login"}}),
              (Lines{"Created patch: workflow/patches/0001-fix-login.md",
                     "Next step: fill in the patch summary, scope, implementation notes, and validation."}));
    EXPECT_TRUE(fs::is_regular_file(root / "workflow/patches/0001-fix-login.md"));
}

TEST_F(PatchRunner, BothFormsRefuseAnUninitialisedRepository) {
    // The last form has neither item nor action, which in an initialised repository would give the
    // usage text; here the repository check has to answer first.
    const cli::PatchCommand forms[] = {
        cli::PatchNew{"fix login"},
        cli::PatchStatusArgs{std::nullopt, cli::StatusList{}},
        cli::PatchStatusArgs{},
    };
    for (const auto& form : forms) {
        EXPECT_EQ(error(form, "tvr"), not_initialized("tvr"));
    }
    EXPECT_FALSE(fs::exists(root / "workflow"));
    // dir.path() is the parent of repo and has no .git folder, so the root lookup itself fails
    // before initialisation is considered.
    EXPECT_EQ(error(cli::PatchCommand{cli::PatchNew{"fix"}}, "tvw", dir.path()), ROOT_NOT_FOUND);
}

TEST_F(PatchRunner, StatusFormRunsTheStatusCommandForPatches) {
    initialize();
    patch("0001-fix.md", status_text("open", "Fix it", "2025-01-02"));
    EXPECT_EQ(lines(cli::PatchCommand{cli::PatchStatusArgs{"0001", std::nullopt}}),
              (Lines{"Patch: 0001-fix", "Status: open", "Summary: Fix it", "Updated: 2025-01-02"}));
}

}  // namespace
}  // namespace tavrin_workflow::commands::testing
