#pragma once

#include <expected>
#include <string_view>

/// Where a Markdown file's front matter is: between a first line "---" and
/// the next line "---" after it, with at least one line (empty, maybe) between.
namespace tavrin_workflow::status {

inline constexpr std::string_view FRONT_MATTER_OPENING = "---\n";
inline constexpr std::string_view FRONT_MATTER_CLOSING = "\n---\n";

/// The two parts of a text with front matter, both views into it.
struct FrontMatterParts {
    /// The text between the opening line and the closing one, without the
    /// line feed that starts the closing one.
    std::string_view yaml;
    /// Everything after the closing line.
    std::string_view body;
};

enum class FrontMatterFault { NoOpening, NoClosing };

[[nodiscard]] std::expected<FrontMatterParts, FrontMatterFault> split_front_matter(std::string_view text);

}  // namespace tavrin_workflow::status
