#include "platform/json.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <utility>

namespace tavrin_workflow::json {
namespace {

using nlohmann::json;

/// Builds our value tree from the parser's events with its own stack, so
/// that depth is counted and bounded before anything deep is built.
class TreeBuilder {
public:
    explicit TreeBuilder(Keep keep) : kept_depth_(keep == Keep::everything ? max_depth : 1) {}

    bool null() { return put(Value{Null{}}); }
    bool boolean(bool value) { return put(Value{value}); }
    bool number_integer(json::number_integer_t value) {
        if (value >= 0) return put(Value{static_cast<std::uint64_t>(value)});
        return put(Value{static_cast<std::int64_t>(value)});
    }
    bool number_unsigned(json::number_unsigned_t value) { return put(Value{static_cast<std::uint64_t>(value)}); }
    bool number_float(json::number_float_t value, const json::string_t&) {
        return put(Value{static_cast<double>(value)});
    }
    bool string(json::string_t& value) { return put(Value{std::move(value)}); }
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

    [[nodiscard]] Result<Value> finish(bool parsed) && {
        if (parsed && root_) return std::move(*root_);
        if (too_deep_) return fail("nesting deeper than " + std::to_string(max_depth) + " levels");
        return fail(error_.empty() ? "the JSON reader stopped without a value" : error_);
    }

private:
    struct Frame {
        Value container;
        std::string key;  ///< the key of the member being read, for an object
    };

    bool put(Value value) {
        if (skipped_depth_ > 0) return true;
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
        if (stack_.size() + skipped_depth_ >= max_depth) {
            too_deep_ = true;
            return false;
        }
        if (skipped_depth_ > 0 || stack_.size() >= kept_depth_) {
            // Only the outermost dropped container leaves a trace: an empty one of its kind.
            if (skipped_depth_++ == 0) skipped_kind_ = Value{Container{}};
            return true;
        }
        stack_.emplace_back().container.data.template emplace<Container>();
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
};

}  // namespace

Result<Value> read(std::string_view text, Keep keep) {
    // The reader takes a NUL byte for the end of the text; JSON allows none
    // anywhere, so text after one must not pass unseen.
    if (const auto nul = text.find('\0'); nul != std::string_view::npos) {
        return fail("syntax error: NUL byte at offset " + std::to_string(nul));
    }
    TreeBuilder builder(keep);
    bool parsed = false;
    try {
        parsed = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true);
    } catch (const json::exception& error) {
        return fail(error.what());
    }
    return std::move(builder).finish(parsed);
}

}  // namespace tavrin_workflow::json
