#pragma once

#include <cstddef>

#include "platform/yaml.h"

/// When two mapping keys are one key, for the reader's duplicate check.
/// Internal to the YAML layer.
namespace tavrin_workflow::yaml::key {

/// Equal as values, with every NaN one key and 0 and -0 one key.
[[nodiscard]] bool same_key(const Value& a, const Value& b);

/// A hash equal for any two keys that `same_key` finds one key.
[[nodiscard]] std::size_t key_hash(const Value& value);

}  // namespace tavrin_workflow::yaml::key
