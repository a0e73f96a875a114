#pragma once

#include <string_view>

namespace tavrin_workflow::github {

/// Where the set-up writes the CI workflow, relative to the repository root.
inline constexpr std::string_view CI_WORKFLOW_PATH = ".github/workflows/tvw-github-sync.yml";

/// The CI workflow: on every push to main that touches `workflow/`, build
/// `tvw` from the checkout and sync the changed items. It names no
/// repository, so one text serves every repository.
[[nodiscard]] std::string_view ci_workflow_text();

}  // namespace tavrin_workflow::github
