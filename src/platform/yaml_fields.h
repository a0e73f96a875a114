#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/fields.h"
#include "platform/yaml.h"

/// Typed reads of YAML values, tags looked through, for the records that
/// the workflow keeps in YAML.
namespace tavrin_workflow::yaml {

/// The word messages use for a kind of value: "string", "boolean",
/// "non-negative integer", "list" or "mapping".
template <class T>
inline constexpr std::string_view KIND_NAME = fields::SCALAR_KIND<T>;
template <>
inline constexpr std::string_view KIND_NAME<Sequence> = "list";
template <>
inline constexpr std::string_view KIND_NAME<Mapping> = "mapping";

/// The value, tags looked through, as a `T`; null where it holds another
/// kind. A tag is never left to be read as one.
template <class T>
    requires(!std::same_as<T, Tagged>)
[[nodiscard]] const T* as(const Value& value) {
    return std::get_if<T>(&untagged(value).data);
}

/// `as` of a value that may be absent (a key a mapping does not hold).
template <class T>
[[nodiscard]] const T* as(const Value* value) {
    return value ? as<T>(*value) : nullptr;
}

/// Whether the value, tags looked through, is null.
[[nodiscard]] bool is_null(const Value& value);

/// `as`, failing with "`name` must be a <kind>" where the value holds
/// another kind.
template <class T>
[[nodiscard]] Result<const T*> field(const Value& value, std::string_view name) {
    return fields::found_or(as<T>(value), [&] { return fields::must_be(name, KIND_NAME<T>); });
}

/// `as`, failing with the caller's `message` (a text, or a function that
/// builds one) where the value is absent or holds another kind.
template <class T, class Message>
[[nodiscard]] Result<const T*> expect(const Value* value, Message&& message) {
    return fields::found_or(as<T>(value), std::forward<Message>(message));
}

template <class T, class Message>
[[nodiscard]] Result<const T*> expect(const Value& value, Message&& message) {
    return fields::found_or(as<T>(value), std::forward<Message>(message));
}

}  // namespace tavrin_workflow::yaml
