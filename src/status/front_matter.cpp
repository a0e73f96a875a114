/*
 * Cuts a text into front matter and body without copying, so both views are valid only while the
 * text passed in lives.
 */
#include "status/front_matter.h"

namespace tavrin_workflow::status {

std::expected<FrontMatterParts, FrontMatterFault> split_front_matter(std::string_view text) {
    if (!text.starts_with(FRONT_MATTER_OPENING)) return std::unexpected(FrontMatterFault::NoOpening);
    const std::string_view rest = text.substr(FRONT_MATTER_OPENING.size());
    // A final `---` with no line feed after it does not match and gives NoClosing.
    const auto closing = rest.find(FRONT_MATTER_CLOSING);
    if (closing == std::string_view::npos) return std::unexpected(FrontMatterFault::NoClosing);
    return FrontMatterParts{rest.substr(0, closing), rest.substr(closing + FRONT_MATTER_CLOSING.size())};
}

}  // namespace tavrin_workflow::status
