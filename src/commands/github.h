#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"

namespace tavrin_workflow::commands::github {

/// `github init` writes the GitHub configuration (and the CI workflow when
/// asked); `github sync` checks its scope options and runs one sync.
/// `program` is not quoted by either.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program,
                                cli::GithubCommand command);

}  // namespace tavrin_workflow::commands::github
