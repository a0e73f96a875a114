#pragma once

#include <optional>
#include <string_view>

#include "platform/error.h"
#include "platform/yaml.h"

/// How the reader types scalars; the writer asks the same questions to
/// decide which strings must be quoted. Internal to the YAML layer.
namespace tavrin_workflow::yaml::scalar {

/// Digits with a leading zero ("007"): strings, never octal numbers.
[[nodiscard]] bool is_leading_zero_digits(std::string_view text);
/// The type an unquoted, untagged scalar has.
[[nodiscard]] Result<Value> plain_value(std::string_view text);
/// The short name of a core tag the reader applies ("str", "seq", ...), or none.
[[nodiscard]] std::optional<std::string_view> core_tag(std::string_view tag);
/// A scalar under a core tag, or the reader's error when it does not fit the tag.
[[nodiscard]] Result<Value> core_scalar(std::string_view name, std::string_view text);

}  // namespace tavrin_workflow::yaml::scalar
