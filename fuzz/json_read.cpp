// JSON of any bytes: our reader gives nlohmann's own verdict and value; the
// top-level read keeps exactly the first level; the unique-keys read fails
// exactly where a watched key repeats at its depth; what is written reads back.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "platform/json.h"

using namespace tavrin_workflow;

namespace {

// Walks both trees together, led by the type nlohmann chose. Comparing the variants needs the same
// alternative as well as the same value, so an integer 1 does not match a floating 1.0.
bool same(const json::Value& ours, const nlohmann::json& theirs) {
    switch (theirs.type()) {
        case nlohmann::json::value_t::null:
            return std::holds_alternative<json::Null>(ours.data);
        case nlohmann::json::value_t::boolean:
            return ours.data == decltype(ours.data){theirs.get<bool>()};
        case nlohmann::json::value_t::number_unsigned:
            return ours.data == decltype(ours.data){theirs.get<std::uint64_t>()};
        case nlohmann::json::value_t::number_integer: {
            const auto n = theirs.get<std::int64_t>();
            // Our reader is expected to hold non-negative integers as unsigned, whichever way
            // nlohmann holds them: a signed 5 is compared as unsigned 5, while -5 stays signed.
            if (n >= 0) return ours.data == decltype(ours.data){static_cast<std::uint64_t>(n)};
            return ours.data == decltype(ours.data){n};
        }
        case nlohmann::json::value_t::number_float:
            return ours.data == decltype(ours.data){theirs.get<double>()};
        case nlohmann::json::value_t::string:
            return ours.data == decltype(ours.data){theirs.get<std::string>()};
        case nlohmann::json::value_t::array: {
            const auto* array = std::get_if<json::Array>(&ours.data);
            if (!array || array->size() != theirs.size()) return false;
            for (std::size_t i = 0; i < array->size(); ++i)
                if (!same((*array)[i], theirs[i])) return false;
            return true;
        }
        case nlohmann::json::value_t::object: {
            const auto* object = std::get_if<json::Object>(&ours.data);
            // With equal sizes, finding each of their keys in ours is enough to prove the key sets
            // equal; no second loop is needed.
            if (!object || object->size() != theirs.size()) return false;
            for (const auto& [key, member] : theirs.items()) {
                const auto found = object->find(key);
                if (found == object->end() || !same(found->second, member)) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

/// The value with every container below the first level emptied.
json::Value first_level(const json::Value& value) {
    // Scalars pass through unchanged and containers keep their kind, so [[1], {"a": 2}, 3] becomes
    // [[], {}, 3].
    const auto emptied = [](const json::Value& member) {
        if (std::holds_alternative<json::Array>(member.data)) return json::Value{json::Array{}};
        if (std::holds_alternative<json::Object>(member.data)) return json::Value{json::Object{}};
        return member;
    };
    if (const auto* array = std::get_if<json::Array>(&value.data)) {
        json::Array kept;
        for (const auto& item : *array) kept.push_back(emptied(item));
        return json::Value{std::move(kept)};
    }
    if (const auto* object = std::get_if<json::Object>(&value.data)) {
        json::Object kept;
        for (const auto& [key, member] : *object) kept.emplace(key, emptied(member));
        return json::Value{std::move(kept)};
    }
    return value;
}

/// Counts through nlohmann's events whether an object `depth` levels down
/// repeats a watched key: the oracle for the unique-keys read.
class RepeatFinder : public nlohmann::json_sax<nlohmann::json> {
public:
    RepeatFinder(const std::vector<std::string>& keys, std::size_t depth) : keys_(keys), depth_(depth) {}
    bool repeated = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        open_.emplace_back();
        return true;
    }
    bool key(string_t& key) override {
        // When a key arrives, its own object is already on the stack, hence the + 1: at depth 0
        // the outermost object gives size 1. In {"a": {"id": 1, "id": 2}} the repeat is seen at
        // depth 1 only. Two sibling objects that each hold one "id" do not count, as each has its
        // own list.
        if (open_.size() == depth_ + 1 && std::ranges::find(keys_, key) != keys_.end()) {
            if (std::ranges::find(open_.back(), key) != open_.back().end()) repeated = true;
            open_.back().push_back(key);
        }
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        // Arrays push an entry too, though they have no keys, so that they count as a level: the
        // object in [{"id": 1}] is at depth 1.
        open_.emplace_back();
        return true;
    }
    bool end_array() override {
        open_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // A reference, so the caller's list must outlive the finder.
    const std::vector<std::string>& keys_;
    std::size_t depth_;
    // One entry per container now open, innermost last, holding the watched keys seen so far if
    // that container is an object at the wanted depth.
    std::vector<std::vector<std::string>> open_;
};

// Counts nested containers: a scalar gives 0, [] gives 1 and [[1]] gives 2.
std::size_t depth_of(const json::Value& value) {
    std::size_t deepest = 0;
    if (const auto* array = std::get_if<json::Array>(&value.data)) {
        for (const auto& item : *array) deepest = std::max(deepest, depth_of(item));
        return deepest + 1;
    }
    if (const auto* object = std::get_if<json::Object>(&value.data)) {
        for (const auto& [key, member] : *object) deepest = std::max(deepest, depth_of(member));
        return deepest + 1;
    }
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ours = json::read(text);
    // nlohmann stops at a NUL byte as at the end of the text; we refuse it.
    const bool has_nul = text.find('\0') != std::string_view::npos;
    // The last argument turns exceptions off, so bad text comes back as a discarded value that can
    // be tested below.
    const auto theirs = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (ours) {
        FUZZ_CHECK(!has_nul && !theirs.is_discarded());
        FUZZ_CHECK(same(*ours, theirs));
    } else if (!has_nul && !theirs.is_discarded()) {
        // Our own bound is the only reason to refuse what nlohmann reads.
        FUZZ_CHECK(ours.error().message.starts_with("nesting deeper than"));
        // Stops here because the checks below take nlohmann's events as the reference, and it
        // accepts text that our bound refuses.
        return 0;
    }

    const auto top = json::read(text, json::Keep::TopLevel);
    // Dropping the deeper levels must not hide an error inside them: both reads accept or refuse
    // the same text.
    FUZZ_CHECK(top.has_value() == ours.has_value());
    if (ours) {
        FUZZ_CHECK(*top == first_level(*ours));
        // Compares values and not text, since spacing and the like may differ from the input.
        const auto back = json::read(json::write(*ours));
        FUZZ_CHECK(back && *back == *ours);
        FUZZ_CHECK(depth_of(*ours) <= json::MAX_DEPTH);
    }

    const std::vector<std::string> watched{"id", "a", ""};
    for (std::size_t depth = 0; depth < 3; ++depth) {
        const auto unique = json::read(text, json::UniqueKeys{watched, depth});
        // Text that the plain read refuses must be refused here as well, whatever keys are
        // watched.
        if (!ours) {
            FUZZ_CHECK(!unique);
            continue;
        }
        // A new finder for each depth, as `repeated` is not reset once set.
        RepeatFinder finder(watched, depth);
        nlohmann::json::sax_parse(text.begin(), text.end(), &finder);
        FUZZ_CHECK(unique.has_value() == !finder.repeated);
        // Watching keys may only add refusals; a value that passes equals the one from the plain
        // read.
        if (unique) FUZZ_CHECK(*unique == *ours);
    }
    return 0;
}
