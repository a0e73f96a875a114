#pragma once

namespace tavrin_workflow {

/// Runs the interface command from the current directory under the program
/// name `tvr` and returns the exit status: 0 when it ends normally, 1 after
/// printing the outermost error message to standard error.
[[nodiscard]] int run_ui_shortcut();

}  // namespace tavrin_workflow
