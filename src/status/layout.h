#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

/// The names of the workflow tree under the repository root and of the
/// documents in it. Every path function takes the root (or the folder the
/// name lies in); an empty one gives the path relative to it, as messages
/// and results name it.
namespace tavrin_workflow::status {

inline constexpr std::string_view WORKFLOW_DIRECTORY = "workflow";
inline constexpr std::string_view DECISIONS_DIRECTORY = "decisions";
inline constexpr std::string_view DECISIONS_README = "README.md";
inline constexpr std::string_view GITHUB_CONFIG = "github.yml";

/// A workstream's front matter, and the planning documents beside it.
inline constexpr std::string_view STATUS_FILE = "STATUS.md";
inline constexpr std::string_view SPEC_FILE = "spec.md";
inline constexpr std::string_view UX_FILE = "ux.md";
inline constexpr std::string_view PLAN_FILE = "plan.md";
inline constexpr std::string_view TASKS_FILE = "tasks.md";
/// In the order every listing of them takes.
inline constexpr std::array<std::string_view, 4> PLANNING_DOCUMENTS{SPEC_FILE, UX_FILE, PLAN_FILE, TASKS_FILE};

/// What a patch file's name ends with.
inline constexpr std::string_view PATCH_EXTENSION = ".md";

/// `workflow`, the top of the tree.
[[nodiscard]] std::filesystem::path workflow_directory(const std::filesystem::path& root = {});
/// `workflow/github.yml`, the GitHub sync configuration.
[[nodiscard]] std::filesystem::path github_config_path(const std::filesystem::path& root = {});
/// The `decisions` folder in `parent`: the workflow tree's for the
/// repository, a workstream's folder for its own.
[[nodiscard]] std::filesystem::path decisions_directory(const std::filesystem::path& parent);
/// The index of the decisions folder in `parent`.
[[nodiscard]] std::filesystem::path decisions_readme(const std::filesystem::path& parent);

/// The last component of `path`, trailing separators and "." ignored, as
/// its bytes; none for "..", a root or an empty path.
[[nodiscard]] std::optional<std::string> last_component(const std::filesystem::path& path);

/// `name` without every trailing `PATCH_EXTENSION` (case-sensitive): a
/// patch's display name.
[[nodiscard]] std::string_view without_patch_extensions(std::string_view name);

}  // namespace tavrin_workflow::status
