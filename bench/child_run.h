#pragma once

// Runs a program as a child and tells what its whole run cost.

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    double seconds = 0;
    /// The child's peak resident memory.
    double peak_mib = 0;
};

/// Runs `program` with `arguments` in `directory`, its output thrown away;
/// throws when it cannot start or does not exit with 0.
[[nodiscard]] ChildRun run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory);

}  // namespace bench
