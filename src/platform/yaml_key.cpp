/*
 * Decides whether two YAML values are the same mapping key, and computes a hash that agrees with
 * that decision. Both functions visit the active alternative and recurse through sequences,
 * mappings and tags, so a key of any shape is handled. Any change to what counts as equal has to
 * be made in both, or equal keys would hash apart.
 */
#include "platform/yaml_key.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace tavrin_workflow::yaml::key {

namespace {

// A tag without a value counts as a tag around null, in comparison and hash alike.
const Value& inner(const Tagged& tagged) {
    static const Value null_value;
    return tagged.value ? *tagged.value : null_value;
}

}  // namespace

bool same_key(const Value& a, const Value& b) {
    // Different alternatives are never one key, so unsigned 1, double 1.0 and string "1" stay
    // three keys.
    if (a.data.index() != b.data.index()) return false;
    return std::visit([&](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b.data);
        if constexpr (std::is_same_v<T, double>) {
            return x == y || (std::isnan(x) && std::isnan(y));
        } else if constexpr (std::is_same_v<T, Sequence>) {
            return std::ranges::equal(x, y, same_key);
        } else if constexpr (std::is_same_v<T, Mapping>) {
            // Entries are compared in order: {a: 1, b: 2} and {b: 2, a: 1} are different keys.
            return std::ranges::equal(x, y, [](const Entry& e, const Entry& f) {
                return same_key(e.key, f.key) && same_key(e.value, f.value);
            });
        } else if constexpr (std::is_same_v<T, Tagged>) {
            return x.tag == y.tag && same_key(inner(x), inner(y));
        } else {
            return x == y;
        }
    }, a.data);
}

std::size_t key_hash(const Value& value) {
    std::size_t hash = value.data.index();
    const auto mix = [&](std::size_t part) { hash ^= part + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2); };
    std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, double>) {
            // NaN gets one fixed part because its bit patterns vary, and -0 is hashed as 0 because
            // the two compare equal.
            mix(std::isnan(v) ? 1 : std::hash<double>{}(v == 0 ? 0.0 : v));
        } else if constexpr (std::is_same_v<T, Sequence>) {
            for (const Value& item : v) mix(key_hash(item));
        } else if constexpr (std::is_same_v<T, Mapping>) {
            for (const auto& [key, item] : v) {
                mix(key_hash(key));
                mix(key_hash(item));
            }
        } else if constexpr (std::is_same_v<T, Tagged>) {
            mix(std::hash<std::string>{}(v.tag));
            mix(key_hash(inner(v)));
        } else if constexpr (!std::is_same_v<T, Null>) {
            mix(std::hash<T>{}(v));
        }
    }, value.data);
    return hash;
}

}  // namespace tavrin_workflow::yaml::key
