#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"

/// The repository's `workflow/github.yml`: whether issue sync is on and
/// which GitHub repository it mirrors into.
namespace tavrin_workflow::github {

/// The sync scope the CI workflow uses.
[[nodiscard]] std::string default_auto_sync_mode();

/// What the set-up recorded about the CI workflow; the sync itself acts on
/// none of it, only on whether the workflow file exists.
struct AutoSyncConfig {
    bool enabled = false;
    std::string mode = default_auto_sync_mode();

    [[nodiscard]] static AutoSyncConfig default_();

    bool operator==(const AutoSyncConfig&) const = default;
};

struct GithubConfig {
    bool enabled = false;
    std::string repo;  ///< as written; parsed by the sync with `parse_repo_ref`
    AutoSyncConfig auto_sync;

    bool operator==(const GithubConfig&) const = default;
};

/// Reads the file's text: a mapping with `enabled` (boolean) and `repo`
/// (text) required and `auto_sync` optional (absent or empty: the default).
/// Unknown keys are skipped; a known key of the wrong type fails.
[[nodiscard]] Result<GithubConfig> read_config(std::string_view text);

/// The five-line form: `enabled`, `repo`, then `auto_sync` with its
/// `enabled` and `mode` indented by two blanks.
[[nodiscard]] Result<std::string> write_config(const GithubConfig& config);

}  // namespace tavrin_workflow::github
