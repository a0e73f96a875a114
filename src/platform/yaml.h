#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/error.h"

/// The generic YAML value tree, its reader (over libfyaml's event parser, a
/// YAML 1.2 one) and its writer (over libyaml's emitter).
namespace tavrin_workflow::yaml {

struct Value;
struct Entry;

using Sequence = std::vector<Value>;
/// Insertion-ordered; keys are values themselves.
using Mapping = std::vector<Entry>;

struct Null {
    bool operator==(const Null&) const = default;
};

/// A value under a local tag such as "!custom"; core tags are applied by the
/// reader and never appear here.
struct Tagged {
    std::string tag;
    std::shared_ptr<const Value> value;

    bool operator==(const Tagged& other) const;
};

/// Integers: non-negative ones are `std::uint64_t`, negative ones `std::int64_t`.
struct Value {
    std::variant<Null, bool, std::uint64_t, std::int64_t, double, std::string, Sequence, Mapping, Tagged> data;

    bool operator==(const Value& other) const = default;
};

/// One key and its value in a `Mapping`.
struct Entry {
    Value key;
    Value value;

    bool operator==(const Entry&) const = default;
};

[[nodiscard]] Value tagged(std::string tag, Value inner);

/// The value with every tag around it looked through.
[[nodiscard]] const Value& untagged(const Value& value);

/// Reads exactly one document. Empty or comment-only text reads as null.
/// Rejects syntax errors, several documents, duplicate keys in any mapping,
/// integers beyond both 64-bit ranges, nesting deeper than 128 levels,
/// documents of more than 4,194,304 nodes, aliases whose copies would add
/// more than 100,000 nodes or 16 MiB of scalar and tag text, and anchors
/// that together hold more than a million nodes.
/// The error is the reader's own description; callers add their context
/// message.
[[nodiscard]] Result<Value> read(std::string_view text);

/// `read` for a text that must hold a mapping: a text without any node
/// (empty or comment-only) gives an empty mapping; any other top level,
/// an explicit null included, fails.
[[nodiscard]] Result<Mapping> read_mapping(std::string_view text);

/// `read` and `read_mapping` for many texts in turn: the working memory of
/// one read is kept for the next, so that reading many small texts
/// allocates little more than the values they hold. One reader serves one
/// thread at a time.
class Reader {
public:
    Reader();
    Reader(Reader&&) noexcept;
    Reader& operator=(Reader&&) noexcept;
    ~Reader();

    [[nodiscard]] Result<Value> read(std::string_view text);
    [[nodiscard]] Result<Mapping> read_mapping(std::string_view text);

private:
    struct Memory;
    struct Parsing;
    /// The document's root node; none when the text holds no document at all.
    [[nodiscard]] Result<std::optional<Value>> read_root(std::string_view text);
    std::unique_ptr<Memory> memory_;
    std::unique_ptr<Parsing> parsing_;
};

/// Block style, no document marker, indentless sequences, "[]" and "{}" for
/// empty collections, literal blocks for multi-line strings, no folding;
/// strings that would read back as another type are single-quoted.
/// The text ends with a line feed.
[[nodiscard]] Result<std::string> write(const Value& value);

}  // namespace tavrin_workflow::yaml
