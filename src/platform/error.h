#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tavrin_workflow {

/// A failure: the one message a user sees and, below it, the lower-level
/// error (operating system, YAML or JSON reader, terminal) that caused it.
/// Callers pass an error up unchanged; only the step that met the
/// lower-level failure adds a context message.
struct Error {
    std::string message;
    std::shared_ptr<const Error> cause;

    bool operator==(const Error& other) const {
        return message == other.message &&
               (cause == other.cause || (cause && other.cause && *cause == *other.cause));
    }
};

template <class T = void>
using Result = std::expected<T, Error>;

/// A plain error: a rule was broken or something is missing.
[[nodiscard]] inline std::unexpected<Error> fail(std::string message) {
    return std::unexpected(Error{std::move(message), nullptr});
}

/// An operating-system error described as "<description> (os error <n>)".
[[nodiscard]] Error os_error(int code);

/// `message` over `cause`.
[[nodiscard]] inline Error with_cause(std::string message, Error cause) {
    return Error{std::move(message), std::make_shared<const Error>(std::move(cause))};
}

/// Returns `result` unchanged when the step succeeded; otherwise an error whose
/// message `make_message()` builds (only then) over the step's error.
template <class T, class MakeMessage>
[[nodiscard]] Result<T> context(Result<T> result, MakeMessage&& make_message) {
    if (result) return result;
    return std::unexpected(with_cause(make_message(), std::move(result).error()));
}

/// `prefix` followed by the path as shown to users.
[[nodiscard]] std::string path_message(std::string_view prefix, const std::filesystem::path& path);

/// The shared "<prefix><path>" form, e.g. "Failed to read /repo/x", built only on failure.
template <class T>
[[nodiscard]] Result<T> context(Result<T> result, std::string_view prefix, const std::filesystem::path& path) {
    if (result) return result;
    return std::unexpected(with_cause(path_message(prefix, path), std::move(result).error()));
}

}  // namespace tavrin_workflow

/// Evaluates a `Result`; on failure returns its error from the enclosing
/// function, otherwise yields the value (nothing for `Result<void>`).
#define TRY(expr)                                                        \
    __extension__({                                                      \
        auto tavrin_try_result = (expr);                                 \
        if (!tavrin_try_result)                                          \
            return std::unexpected(std::move(tavrin_try_result).error()); \
        std::move(tavrin_try_result).value();                            \
    })
