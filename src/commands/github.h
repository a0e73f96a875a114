#pragma once

#include <filesystem>
#include <string_view>

#include "cli/cli.h"
#include "commands/result.h"

namespace tavrin_workflow::commands::github {

/// `github init` writes the GitHub configuration (and the CI workflow when
/// asked); `github sync` checks its scope options and runs one sync.
/// `program` is not quoted by either. A sync tells `notice` of each wait
/// for GitHub's rate limit.
[[nodiscard]] CommandResult run(const std::filesystem::path& start, std::string_view program,
                                cli::GithubCommand command, const Notice& notice = {});

}  // namespace tavrin_workflow::commands::github
