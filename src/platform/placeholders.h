#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

/// Filling a document template: the one rule every template of the tool follows,
/// the workflow documents and the contracts alike.
namespace tavrin_workflow::text {

/// A placeholder and the text that replaces it.
using Placeholder = std::pair<std::string_view, std::string>;

/// `text` filled pair by pair, in list order: each pair replaces every
/// occurrence of its placeholder, left to right without overlaps, in the
/// text the pairs before it produced. What one pair inserts is not searched
/// again by that pair, but later pairs do act on it, so a title holding
/// "{{TODAY}}" gets the date there when the date's pair comes later.
[[nodiscard]] std::string fill_placeholders(std::string_view text, std::span<const Placeholder> pairs);

}  // namespace tavrin_workflow::text
