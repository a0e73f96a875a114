#include "commands/ui.h"

#include <gtest/gtest.h>

#include "commands/repository_fixture.h"

namespace tavrin_workflow::commands::testing {
namespace {

using UiRunner = RepositoryTest;

// The terminal is only taken over once both checks have passed, so these
// run without one.
TEST_F(UiRunner, RepositoryChecksComeFirst) {
    EXPECT_EQ(error(cli::UiCommand{}, "tvw", dir.path()), ROOT_NOT_FOUND);
    EXPECT_EQ(error(cli::UiCommand{}, "tvr"), not_initialized("tvr"));
}

}  // namespace
}  // namespace tavrin_workflow::commands::testing
