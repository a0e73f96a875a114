#include "platform/json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tavrin_workflow::json {
namespace {

using nlohmann::json;

/// Values of one document; far beyond any real description, and low enough
/// that the tree of a refused document never grows past a bounded size.
constexpr std::size_t MAX_VALUES = std::size_t{1} << 22;
/// From this size on, a first pass counts the items of every array, so that
/// each is allocated once at its final size rather than grown.
constexpr std::size_t COUNTED_TEXT_SIZE = std::size_t{1} << 20;

std::string too_many_values() { return "the document holds more than " + std::to_string(MAX_VALUES) + " values"; }

/// The first pass over a large text: the items of each array, in the order
/// the arrays start; stops at the value limit, before anything is built.
class ItemCounter {
public:
    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(json::number_integer_t) { return value(); }
    bool number_unsigned(json::number_unsigned_t) { return value(); }
    bool number_float(json::number_float_t, const json::string_t&) { return value(); }
    bool string(json::string_t&) { return value(); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return open(false); }
    bool key(json::string_t&) { return true; }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(true); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::vector<std::uint32_t> counts;
    bool too_many = false;

private:
    bool value() {
        if (++values_ > MAX_VALUES) {
            too_many = true;
            return false;
        }
        if (!open_.empty() && open_.back() != NO_ARRAY) ++counts[open_.back()];
        return true;
    }
    bool open(bool array) {
        if (!value()) return false;
        // Deeper text fails in the build, which says so; it needs no count.
        if (open_.size() >= MAX_DEPTH) return false;
        if (!array) {
            open_.push_back(NO_ARRAY);
            return true;
        }
        open_.push_back(counts.size());
        counts.push_back(0);
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    static constexpr std::size_t NO_ARRAY = static_cast<std::size_t>(-1);
    std::size_t values_ = 0;
    std::vector<std::size_t> open_;
};

/// Builds our value tree from the parser's events with its own stack, so
/// that depth is counted and bounded before anything deep is built.
class TreeBuilder {
public:
    explicit TreeBuilder(Keep keep) : kept_depth_(keep == Keep::Everything ? MAX_DEPTH : 1) {}

    bool null() { return count() && put(Value{Null{}}); }
    bool boolean(bool value) { return count() && put(Value{value}); }
    bool number_integer(json::number_integer_t value) {
        if (!count()) return false;
        if (value >= 0) return put(Value{static_cast<std::uint64_t>(value)});
        return put(Value{static_cast<std::int64_t>(value)});
    }
    bool number_unsigned(json::number_unsigned_t value) {
        return count() && put(Value{static_cast<std::uint64_t>(value)});
    }
    bool number_float(json::number_float_t value, const json::string_t&) {
        return count() && put(Value{static_cast<double>(value)});
    }
    bool string(json::string_t& value) { return count() && put(Value{std::move(value)}); }
    bool binary(json::binary_t&) { return false; }

    bool start_object(std::size_t) { return open<Object>(); }
    bool key(json::string_t& key) {
        if (skipped_depth_ > 0) return true;
        stack_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open<Array>(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        error_ = error.what();
        return false;
    }

    /// The item counts of the arrays, in the order they start.
    void expect(std::vector<std::uint32_t> counts) { counts_ = std::move(counts); }
    /// Whether the whole tree is built, and worth counting ahead.
    [[nodiscard]] bool keeps_everything() const { return kept_depth_ == MAX_DEPTH; }

    [[nodiscard]] Result<Value> finish(bool parsed) && {
        if (parsed && root_) return std::move(*root_);
        if (too_many_) return fail(too_many_values());
        if (too_deep_) return fail("nesting deeper than " + std::to_string(MAX_DEPTH) + " levels");
        return fail(error_.empty() ? "the JSON reader stopped without a value" : error_);
    }

private:
    struct Frame {
        Value container;
        std::string key;  ///< the key of the member being read, for an object
    };

    bool put(Value value) {
        if (skipped_depth_ > 0) return true;
        return place(std::move(value));
    }

    /// Counts one value of the tree: what a top-level read drops is checked
    /// but never held, so it does not count.
    bool count() {
        if (skipped_depth_ > 0 || ++values_ <= MAX_VALUES) return true;
        too_many_ = true;
        return false;
    }

    bool place(Value value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return true;
        }
        auto& frame = stack_.back();
        if (auto* array = std::get_if<Array>(&frame.container.data)) {
            array->push_back(std::move(value));
        } else {
            std::get<Object>(frame.container.data).insert_or_assign(std::move(frame.key), std::move(value));
        }
        return true;
    }

    template <class Container>
    bool open() {
        if (stack_.size() + skipped_depth_ >= MAX_DEPTH) {
            too_deep_ = true;
            return false;
        }
        if (!count()) return false;
        // Arrays are numbered as they start, whether kept or skipped, as the count ran.
        const std::size_t expected =
            std::is_same_v<Container, Array> && next_count_ < counts_.size() ? counts_[next_count_++] : 0;
        if (skipped_depth_ > 0 || stack_.size() >= kept_depth_) {
            // Only the outermost dropped container leaves a trace: an empty one of its kind.
            if (skipped_depth_++ == 0) skipped_kind_ = Value{Container{}};
            return true;
        }
        auto& container = stack_.emplace_back().container.data.template emplace<Container>();
        if constexpr (std::is_same_v<Container, Array>) container.reserve(expected);
        return true;
    }

    bool close() {
        if (skipped_depth_ > 0) {
            if (--skipped_depth_ > 0) return true;
            return put(std::move(skipped_kind_));
        }
        auto container = std::move(stack_.back().container);
        stack_.pop_back();
        return put(std::move(container));
    }

    std::size_t kept_depth_;
    std::size_t skipped_depth_ = 0;
    Value skipped_kind_;
    std::vector<Frame> stack_;
    std::optional<Value> root_;
    std::string error_;
    bool too_deep_ = false;
    bool too_many_ = false;
    std::size_t values_ = 0;
    std::vector<std::uint32_t> counts_;
    std::size_t next_count_ = 0;
};

/// Runs nlohmann's event parser over the whole text into `builder`.
template <class Builder>
Result<Value> parse(std::string_view text, Builder builder) {
    // The reader takes a NUL byte for the end of the text; JSON allows none
    // anywhere, so text after one must not pass unseen.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return fail("syntax error: NUL byte at offset " + std::to_string(nul));
    }
    bool parsed = false;
    try {
        if (text.size() >= COUNTED_TEXT_SIZE && builder.keeps_everything()) {
            ItemCounter counter;
            json::sax_parse(text.begin(), text.end(), &counter, json::input_format_t::json, true);
            if (counter.too_many) return fail(too_many_values());
            builder.expect(std::move(counter.counts));
        }
        parsed = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
    } catch (const json::exception& error) {
        return fail(error.what());
    }
    return std::move(builder).finish(parsed);
}

}  // namespace

Result<Value> read(std::string_view text, Keep keep) { return parse(text, TreeBuilder(keep)); }

namespace {

/// The tree builder that also refuses a repeated record key in the objects
/// at one depth.
class UniqueKeyBuilder : public TreeBuilder {
public:
    explicit UniqueKeyBuilder(const UniqueKeys& unique) : TreeBuilder(Keep::Everything), unique_(unique) {}

    bool start_object(std::size_t size) {
        open_.emplace_back();
        return TreeBuilder::start_object(size);
    }
    bool start_array(std::size_t size) {
        open_.emplace_back();
        return TreeBuilder::start_array(size);
    }
    bool key(json::string_t& key) {
        // Keys come only inside objects, so the innermost open container is
        // the object the key belongs to.
        if (open_.size() == unique_.depth + 1 && std::ranges::find(unique_.keys, key) != unique_.keys.end()) {
            auto& seen = open_.back();
            if (std::ranges::find(seen, key) != seen.end()) {
                duplicate_ = key;
                return false;
            }
            seen.push_back(key);
        }
        return TreeBuilder::key(key);
    }
    bool end_object() {
        open_.pop_back();
        return TreeBuilder::end_object();
    }
    bool end_array() {
        open_.pop_back();
        return TreeBuilder::end_array();
    }

    [[nodiscard]] Result<Value> finish(bool parsed) && {
        if (!duplicate_.empty()) return fail("duplicate key `" + duplicate_ + "`");
        return std::move(static_cast<TreeBuilder&>(*this)).finish(parsed);
    }

private:
    const UniqueKeys& unique_;
    std::vector<std::vector<std::string>> open_;  ///< per open container, the watched keys met so far
    std::string duplicate_;
};

json to_nlohmann(const Value& value) {
    return std::visit(
        [](const auto& data) -> json {
            using T = std::decay_t<decltype(data)>;
            if constexpr (std::is_same_v<T, Null>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, Array>) {
                json array = json::array();
                for (const auto& item : data) array.push_back(to_nlohmann(item));
                return array;
            } else if constexpr (std::is_same_v<T, Object>) {
                json object = json::object();
                for (const auto& [key, member] : data) object[key] = to_nlohmann(member);
                return object;
            } else {
                return data;
            }
        },
        value.data);
}

}  // namespace

Result<Value> read(std::string_view text, const UniqueKeys& unique) { return parse(text, UniqueKeyBuilder(unique)); }

std::string write(const Value& value) {
    // nlohmann's objects keep their members sorted by key bytes; text that
    // is not valid UTF-8 is written with U+FFFD rather than refused.
    return to_nlohmann(value).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace tavrin_workflow::json
