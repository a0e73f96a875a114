/*
 * Walks two YAML value trees side by side and stops at the first difference. It serves the
 * round-trip checks, where plain equality would report a kept NaN as a change. Sequences, mappings
 * and tagged values recurse into their children, so a NaN is matched at any depth.
 */
#pragma once

#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/yaml.h"

namespace tavrin_workflow::fuzz {

/// Equality of two value trees in which a NaN equals a NaN: what a round
/// trip through the text must keep.
inline bool same_value(const yaml::Value& a, const yaml::Value& b) {
    // Equal indexes mean both hold the same alternative, so the std::get below cannot throw.
    if (a.data.index() != b.data.index()) return false;
    return std::visit(
        [&](const auto& left) {
            using T = std::decay_t<decltype(left)>;
            const T& right = std::get<T>(b.data);
            if constexpr (std::is_same_v<T, double>) {
                return left == right || (std::isnan(left) && std::isnan(right));
            } else if constexpr (std::is_same_v<T, yaml::Sequence>) {
                if (left.size() != right.size()) return false;
                for (std::size_t i = 0; i < left.size(); ++i)
                    if (!same_value(left[i], right[i])) return false;
                return true;
            } else if constexpr (std::is_same_v<T, yaml::Mapping>) {
                // Entries are paired by position, so the same keys in another order count as
                // different.
                if (left.size() != right.size()) return false;
                for (std::size_t i = 0; i < left.size(); ++i)
                    if (!same_value(left[i].key, right[i].key) || !same_value(left[i].value, right[i].value))
                        return false;
                return true;
            } else if constexpr (std::is_same_v<T, yaml::Tagged>) {
                // A tag without a value compares as if it held a default-constructed Value.
                const yaml::Value none;
                return left.tag == right.tag &&
                       same_value(left.value ? *left.value : none, right.value ? *right.value : none);
            } else {
                return left == right;
            }
        },
        a.data);
}

}  // namespace tavrin_workflow::fuzz
