#pragma once

#include <string_view>

/// The two hook scripts, byte for byte as `pre_commit.py` and `pre_push.py`
/// beside this header: the build embeds those files, so the installed hooks
/// are exactly the programs that are read, linted and tested.
namespace tavrin_workflow::hooks {

/// Installed as `pre-commit`: keeps the `updated` dates of what a commit stages current.
[[nodiscard]] std::string_view pre_commit_script();

/// Installed as `pre-push`: reminds to review the statuses of what a push carries.
[[nodiscard]] std::string_view pre_push_script();

}  // namespace tavrin_workflow::hooks
