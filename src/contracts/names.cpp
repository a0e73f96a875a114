/*
 * Turns folder and schema names into the slug and title text that contracts carry.
 */
#include "contracts/names.h"

#include "platform/text.h"
#include "status/layout.h"
#include "status/names.h"

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

std::string workstream_slug(const fs::path& workstream) {
    const auto name = status::last_component(workstream);
    if (!name || !text::is_valid_utf8(*name)) return "workstream";
    // Only the first dash splits: `012-order-api` gives `order-api`, and `012-` gives an empty
    // slug, not the fallback.
    const auto dash = name->find('-');
    if (dash == std::string::npos) return "workstream";
    return name->substr(dash + 1);
}

std::string humanize_name(std::string_view name) { return status::title_words(name, status::RestOfWord::LowerCase); }

}  // namespace tavrin_workflow::contracts
