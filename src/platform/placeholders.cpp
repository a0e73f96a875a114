/*
 * Fills a template by running one full left-to-right replacement pass per pair, each over the
 * previous pass's result.
 */
#include "platform/placeholders.h"

namespace tavrin_workflow::text {

std::string fill_placeholders(std::string_view template_text, std::span<const Placeholder> pairs) {
    std::string text(template_text);
    for (const auto& [placeholder, value] : pairs) {
        // An empty placeholder matches without moving `from` forward, so the search loop would
        // never end.
        if (placeholder.empty()) continue;
        std::string filled;
        std::size_t from = 0;
        for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, from)) {
            filled.append(text, from, at - from);
            filled += value;
            from = at + placeholder.size();
        }
        filled.append(text, from);
        text = std::move(filled);
    }
    return text;
}

}  // namespace tavrin_workflow::text
