#pragma once

#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/fields.h"
#include "platform/json.h"

/// Typed reads of JSON values, for the records read from JSON answers.
namespace tavrin_workflow::json {

/// The word messages use for a kind of value: "string", "boolean",
/// "non-negative integer", "array" or "object".
template <class T>
inline constexpr std::string_view KIND_NAME = fields::SCALAR_KIND<T>;
template <>
inline constexpr std::string_view KIND_NAME<Array> = "array";
template <>
inline constexpr std::string_view KIND_NAME<Object> = "object";

/// The value as a `T`; null where it holds another kind.
template <class T>
[[nodiscard]] const T* as(const Value& value) {
    return std::get_if<T>(&value.data);
}

/// `as` of a value that may be absent (a member an object does not hold).
template <class T>
[[nodiscard]] const T* as(const Value* value) {
    return value ? as<T>(*value) : nullptr;
}

/// The member `key` of an object; null where there is none.
[[nodiscard]] const Value* member(const Object& object, std::string_view key);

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

}  // namespace tavrin_workflow::json
