#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/error.h"

/// The JSON value tree and its reader (over nlohmann-json's event parser).
namespace tavrin_workflow::json {

struct Value;

using Array = std::vector<Value>;
/// Keyed by the exact key bytes, kept in sorted order.
using Object = std::map<std::string, Value, std::less<>>;

struct Null {
    bool operator==(const Null&) const = default;
};

/// Integers: non-negative ones are `std::uint64_t`, negative ones
/// `std::int64_t`; a number with a fraction or an exponent, or beyond both
/// 64-bit ranges, is a `double`.
struct Value {
    std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data;

    bool operator==(const Value& other) const = default;
};

/// Deeper documents are refused: they serve no real purpose and a tree that
/// deep would exhaust the stack when it is copied, compared or destroyed.
inline constexpr std::size_t MAX_DEPTH = 512;

/// How much of the tree `read` builds; the whole text is checked either way.
enum class Keep {
    Everything,
    /// The top-level value and its members or items; a container among them
    /// stays as an empty one of its kind. A caller that looks only at the
    /// top of a large document then holds no copy of the rest.
    TopLevel,
};

/// Reads one whole text as exactly one value. An empty text, invalid JSON,
/// text other than white space after the value, arrays or objects nested
/// deeper than `MAX_DEPTH` and trees of more than 4,194,304 values fail (a
/// top-level read counts only the values it keeps); where an object repeats a key, the last
/// value wins. The error is the reader's own description; callers add their
/// context message.
[[nodiscard]] Result<Value> read(std::string_view text, Keep keep = Keep::Everything);

/// Keys that an object `depth` levels down may hold only once (0: the whole
/// value, 1: an element or member of it); a record asks for this where a
/// repeated field would leave its value in doubt.
struct UniqueKeys {
    std::vector<std::string> keys;
    std::size_t depth = 0;
};

/// `read`, failing where an object at `unique.depth` repeats one of
/// `unique.keys`; other keys and objects at other depths may repeat keys.
[[nodiscard]] Result<Value> read(std::string_view text, const UniqueKeys& unique);

/// Compact JSON: no blank or line break between tokens and none at the end;
/// object members in ascending byte order of their keys.
[[nodiscard]] std::string write(const Value& value);

}  // namespace tavrin_workflow::json
