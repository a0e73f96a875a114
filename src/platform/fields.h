#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/error.h"

/// What the YAML and the JSON field readers share: the words that name a
/// kind of value in messages and the step from "found or not" to a `Result`.
namespace tavrin_workflow::fields {

/// The word for a scalar kind that both value trees hold, as messages name it
/// ("`x` must be a boolean"); kinds without a word do not compile.
template <class T>
    requires std::same_as<T, std::string> || std::same_as<T, bool> || std::same_as<T, std::uint64_t>
inline constexpr std::string_view SCALAR_KIND = std::same_as<T, std::string> ? "string"
                                                : std::same_as<T, bool>      ? "boolean"
                                                                             : "non-negative integer";

/// "`name` must be a <kind>".
[[nodiscard]] std::string must_be(std::string_view name, std::string_view kind);

/// `found`, or an error with `message`: a text, or a function that builds
/// one only on failure.
template <class T, class Message>
[[nodiscard]] Result<const T*> found_or(const T* found, Message&& message) {
    if (found) return found;
    if constexpr (std::is_invocable_v<Message>) {
        return fail(std::string(std::forward<Message>(message)()));
    } else {
        return fail(std::string(std::forward<Message>(message)));
    }
}

}  // namespace tavrin_workflow::fields
