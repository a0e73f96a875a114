#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "status/layout.h"

/// The titles and bodies of the issues that mirror tracked items. Every
/// body opens with a banner that sends readers back to the repository.
namespace tavrin_workflow::github {

/// The mirrored planning documents of a workstream, in sync order.
inline constexpr auto ARTIFACTS = status::PLANNING_DOCUMENTS;

inline constexpr std::string_view MANAGED_BANNER =
    "> This issue is managed by `tavrin-workflow`. Update the repo artifact instead of editing GitHub directly.";

/// The most characters (code points) GitHub takes in an issue body. A
/// longer body is cut to fit and ends with `CUT_NOTE` and the file's path.
inline constexpr std::size_t BODY_LIMIT = 65536;
inline constexpr std::string_view CUT_NOTE = "The rest of this document is in the repository at ";

/// The title words of a name: split at White_Space, '-' and '_', each
/// word's first character upper-cased, joined by single blanks.
[[nodiscard]] std::string titleize(std::string_view text);

/// "Workstream 001: User Auth", or "Workstream: Notes" for a name without '-'.
[[nodiscard]] std::string workstream_title(std::string_view name);
/// "001-user-auth/spec.md".
[[nodiscard]] std::string artifact_title(std::string_view name, std::string_view artifact);
/// "Patch 0007: Fix Login" for the stem 0007-fix-login.
[[nodiscard]] std::string patch_title(std::string_view stem);

/// The fields shared by the bodies: the item's status file values and its path.
struct ItemFacts {
    std::string_view name;  ///< a workstream's folder name or a patch's stem
    std::string_view status;
    std::string_view summary;
    std::filesystem::path path;  ///< relative to the repository root
};

[[nodiscard]] std::string workstream_body(const ItemFacts& item);
[[nodiscard]] std::string artifact_body(const ItemFacts& workstream, std::string_view artifact,
                                        std::string_view document);
/// `document` is the whole patch file, front matter included.
[[nodiscard]] std::string patch_body(const ItemFacts& patch, std::string_view document);

}  // namespace tavrin_workflow::github
