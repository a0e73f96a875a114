/*
 * Reads one YAML document into a tree of Value nodes and writes such a tree back as text, with
 * libyaml handling the syntax both ways. For reading, read_root pulls parser events and on_event
 * folds them into a ReadState, which holds a stack of open collections, the finished anchors and
 * node counts; place then attaches each finished node to its parent. For writing, write wraps the
 * events of emit_value in those of one stream and document. string_style asks the reader's
 * plain_value which strings need quotes, so a change to the typing rules also changes what is
 * written.
 */
#include "platform/yaml.h"

#include <locale.h>
#include <stdlib.h>
#include <yaml.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace tavrin_workflow::yaml {

// The pointers are compared first, which settles shared inner values and two null pointers
// cheaply; otherwise the inner values are compared in depth. A null pointer equals only another
// null pointer.
bool Tagged::operator==(const Tagged& other) const {
    return tag == other.tag && (value == other.value || (value && other.value && *value == *other.value));
}

Value tagged(std::string tag, Value inner) {
    return Value{Tagged{std::move(tag), std::make_shared<const Value>(std::move(inner))}};
}

// Strips nested tags down to the first untagged node. The reference points into `value`, or to a
// static null when a wrapper holds no inner value, so it must not outlive `value`.
const Value& untagged(const Value& value) {
    static const Value null_value;
    const Value* current = &value;
    while (const auto* wrapper = std::get_if<Tagged>(&current->data))
        current = wrapper->value ? wrapper->value.get() : &null_value;
    return *current;
}

namespace {

// Counts collections inside each other. It also bounds the recursion of append_fingerprint over
// trees that were read.
constexpr std::size_t max_depth = 128;
// Compared when an alias is expanded: each alias adds the full size of its node, so a few short
// lines of nested aliases cannot grow into a huge tree.
constexpr std::size_t max_nodes = 100'000;
// Each anchor keeps its own copy of its node, so nested anchors multiply
// copying work as aliases do; this bound is far beyond what real files anchor.
constexpr std::size_t max_anchored_nodes = 10 * max_nodes;

// ---- Typing scalars ----

bool is_one_of(std::string_view text, std::initializer_list<std::string_view> forms) {
    return std::ranges::find(forms, text) != forms.end();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The empty text is in the list because "key:" with nothing after it has a null value.
bool is_null_form(std::string_view text) { return is_one_of(text, {"", "~", "null", "Null", "NULL"}); }

// Only these spellings are booleans; "yes", "no", "on" and "off" stay strings.
std::optional<bool> bool_form(std::string_view text) {
    if (is_one_of(text, {"true", "True", "TRUE"})) return true;
    if (is_one_of(text, {"false", "False", "FALSE"})) return false;
    return std::nullopt;
}

// Takes off one sign at most, so "--1" leaves "-1", which then fails the digit tests.
std::string_view without_sign(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
    return text;
}

/// "007", "-012", "+00": digits that a plain scalar keeps as a string.
bool is_leading_zero_digits(std::string_view text) {
    const std::string_view digits = without_sign(text);
    // A lone "0" is too short to match and stays an integer; "0x1F" fails on its 'x'.
    return digits.size() > 1 && digits[0] == '0' && std::ranges::all_of(digits, is_digit);
}

int digit_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Larger than any base, so the test `digit_value(c) < base` in integer_form also rejects
    // characters that are no digits at all.
    return INT_MAX;
}

/// None when the text is no integer form; an error when it is one that fits
/// neither 64-bit range.
Result<std::optional<Value>> integer_form(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    std::string_view digits = without_sign(text);
    int base = 10;
    // A prefix counts only with at least one character after it: "0x" stays in base 10 and is
    // rejected for its 'x'. The sign is already gone, so "-0x1F" is read as -31.
    if (digits.size() > 2 && digits[0] == '0') {
        if (digits[1] == 'x') base = 16;
        if (digits[1] == 'o') base = 8;
        if (digits[1] == 'b') base = 2;
        if (base != 10) digits.remove_prefix(2);
    }
    if (digits.empty() || !std::ranges::all_of(digits, [&](char c) { return digit_value(c) < base; }))
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const bool fits = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base).ec == std::errc{};
    // A negative number may have a magnitude one larger than INT64_MAX, which is the magnitude of
    // INT64_MIN.
    if (!fits || (negative && magnitude > static_cast<std::uint64_t>(INT64_MAX) + 1))
        return fail("integer out of range: " + std::string(text));
    // Zero and positive numbers are always unsigned and only numbers below zero are signed, so
    // each integer has one representation. append_fingerprint needs this, since it writes the type
    // as well as the digits; "-0" and "0" are thus the same key.
    if (!negative || magnitude == 0) return Value{magnitude};
    // Modular conversion; also right for the magnitude of INT64_MIN.
    return Value{static_cast<std::int64_t>(0 - magnitude)};
}

/// [-+]? ( . digits | digits ( . digits? )? ) ( [eE] [-+]? digits )?
bool is_decimal_float(std::string_view text) {
    const std::string_view body = without_sign(text);
    std::size_t i = 0;
    const auto skip_digits = [&] {
        const std::size_t start = i;
        while (i < body.size() && is_digit(body[i])) ++i;
        return i - start;
    };
    // Digits on both sides of the point are counted together: "5." and ".5" pass, "." does not.
    std::size_t mantissa_digits = skip_digits();
    if (i < body.size() && body[i] == '.') {
        ++i;
        mantissa_digits += skip_digits();
    }
    if (mantissa_digits == 0) return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) ++i;
        // An exponent mark needs digits after it, so "1e" and "1e+" are no floats.
        if (skip_digits() == 0) return false;
    }
    // Everything must be used up: "1.2.3" stops at its second point and is rejected.
    return i == body.size();
}

std::optional<double> float_form(std::string_view text) {
    if (is_one_of(text, {".inf", ".Inf", ".INF", "+.inf", "+.Inf", "+.INF"})) return HUGE_VAL;
    if (is_one_of(text, {"-.inf", "-.Inf", "-.INF"})) return -HUGE_VAL;
    if (is_one_of(text, {".nan", ".NaN", ".NAN"})) return std::nan("");
    if (!is_decimal_float(text)) return std::nullopt;
    // std::from_chars accepts a leading minus but no plus.
    if (text[0] == '+') text.remove_prefix(1);
    double number = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc::result_out_of_range) {
        // Past a double's range the number still is a float: strtod rounds it
        // to an infinity or towards zero, in the C locale whatever the process uses.
        static const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
        // from_chars leaves `number` untouched when the value is out of range, so it must be
        // computed again here. "1e999" becomes infinity and "1e-999" becomes 0. The copy into a
        // string supplies the terminating zero that strtod_l needs.
        number = ::strtod_l(std::string(text).c_str(), nullptr, c_locale);
    }
    return number;
}

/// The type an unquoted, untagged scalar has.
Result<Value> plain_value(std::string_view text) {
    // The order decides the type. Leading zeros are tested before integers, or "007" would become
    // 7; integers before floats, because float_form accepts "12" too. An integer beyond 64 bits is
    // an error and does not fall through to a float or a string.
    if (is_null_form(text)) return Value{};
    if (const auto flag = bool_form(text)) return Value{*flag};
    if (is_leading_zero_digits(text)) return Value{std::string(text)};
    if (auto integer = TRY(integer_form(text))) return std::move(*integer);
    if (const auto number = float_form(text)) return Value{*number};
    return Value{std::string(text)};
}

/// The short name of a core tag the reader applies ("str", "seq", ...), or none.
std::optional<std::string_view> core_tag(std::string_view tag) {
    constexpr std::string_view prefix = "tag:yaml.org,2002:";
    if (!tag.starts_with(prefix)) return std::nullopt;
    tag.remove_prefix(prefix.size());
    if (is_one_of(tag, {"str", "int", "float", "bool", "null", "seq", "map"})) return tag;
    // Other names under the prefix, such as "timestamp", give none, so the callers treat them like
    // an application's own tag and keep them in a Tagged value.
    return std::nullopt;
}

// An explicit tag decides the type whatever the quoting, and skips the leading-zero rule of
// plain_value: !!int "007" is 7. Text that does not fit its tag falls through every test to the
// error at the end.
Result<Value> core_scalar(std::string_view name, std::string_view text) {
    if (name == "str") return Value{std::string(text)};
    if (name == "null" && is_null_form(text)) return Value{};
    if (name == "bool")
        if (const auto flag = bool_form(text)) return Value{*flag};
    if (name == "int")
        if (auto integer = TRY(integer_form(text))) return std::move(*integer);
    // The float form takes plain decimal integers too ("!!float 12").
    if (name == "float")
        if (const auto number = float_form(text)) return Value{*number};
    return fail("invalid !!" + std::string(name) + " value \"" + std::string(text) + "\"");
}

// ---- Reading ----

std::string position(const yaml_mark_t& mark) {
    // libyaml counts lines and columns from 0, people from 1.
    return " at line " + std::to_string(mark.line + 1) + " column " + std::to_string(mark.column + 1);
}

std::string parser_problem(const yaml_parser_t& parser) {
    std::string text = parser.problem ? parser.problem : "YAML parser failed";
    // Reader errors concern the raw bytes, before there are characters to count, so they are
    // located by byte offset and not by line and column.
    if (parser.error == YAML_READER_ERROR) return text + " at byte " + std::to_string(parser.problem_offset);
    text += position(parser.problem_mark);
    if (parser.context) text += std::string(" (") + parser.context + position(parser.context_mark) + ")";
    return text;
}

/// A text equal for two keys exactly when the keys are equal as values (NaN
/// keys aside, which count as one key).
void append_fingerprint(const Value& value, std::string& out) {
    // The letter stands for the alternative held in the variant, which keeps the integer 1, the
    // float 1.0 and the string "1" apart as keys.
    out += static_cast<char>('a' + value.data.index());
    std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
            out += v ? '1' : '0';
        } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
            out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
            char digits[32];
            // 0.0 and -0.0 compare equal, so both are written as 0.0.
            out.append(digits, std::to_chars(digits, digits + sizeof digits, v == 0 ? 0.0 : v).ptr);
        } else if constexpr (std::is_same_v<T, std::string>) {
            // The length in front keeps the content from passing for structure: "ab" is written as
            // 2:ab after its type letter, so a ';' or a digit inside a string cannot be mistaken
            // for a separator.
            out += std::to_string(v.size()) + ':' + v;
        } else if constexpr (std::is_same_v<T, Sequence>) {
            out += std::to_string(v.size()) + ':';
            for (const Value& item : v) append_fingerprint(item, out);
        } else if constexpr (std::is_same_v<T, Mapping>) {
            out += std::to_string(v.size()) + ':';
            // Entries are written in stored order, so two mappings used as keys are different keys
            // if their entries come in a different order.
            for (const auto& [key, item] : v) {
                append_fingerprint(key, out);
                append_fingerprint(item, out);
            }
        } else if constexpr (std::is_same_v<T, Tagged>) {
            out += std::to_string(v.tag.size()) + ':' + v.tag;
            append_fingerprint(v.value ? *v.value : Value{}, out);
        }
    }, value.data);
    // The end mark separates neighbours; without it the digits of one number could run into what
    // follows.
    out += ';';
}

// A finished node that aliases copy. `nodes` counts the node itself and everything in it; `height`
// is the number of collection levels, 0 for a scalar and 1 for a flat sequence. Storing both lets
// an alias be checked against the limits without walking the copy.
struct Anchored {
    Value value;
    std::size_t nodes;
    std::size_t height;
};

/// A sequence or mapping whose end event has not come yet.
struct OpenCollection {
    Value value;
    std::string tag;
    std::string anchor;
    yaml_mark_t start;
    // The node count before this collection was added. At its end the difference is its size
    // including itself: for [a, b] at the top, 3 - 0 = 3.
    std::size_t nodes_before;
    // An empty collection is one level; place raises this as children arrive.
    std::size_t height = 1;
    std::optional<Value> key{};  // a mapping key still waiting for its value
    // Every key seen so far in a mapping, so a duplicate is found without comparing the new key
    // with each earlier one. Sequences leave it empty.
    std::unordered_set<std::string> key_fingerprints{};
};

// All that is known between two events. The back of `open` is the innermost collection, and
// `nodes` includes the copies made by aliases. `documents` lets read_root tell a text without a
// document from one whose root is null.
struct ReadState {
    std::vector<OpenCollection> open;
    std::unordered_map<std::string, Anchored> anchors;
    std::size_t nodes = 0;
    std::size_t anchored_nodes = 0;
    int documents = 0;
    Value root;
};

/// Places a finished node into the collection that holds it, or makes it the root.
Result<void> place(ReadState& state, Value value, std::size_t height, const yaml_mark_t& mark) {
    if (state.open.empty()) {
        state.root = std::move(value);
        return {};
    }
    OpenCollection& parent = state.open.back();
    // Keys count as well as values, since a key may itself be a collection.
    parent.height = std::max(parent.height, height + 1);
    if (auto* sequence = std::get_if<Sequence>(&parent.value.data)) {
        sequence->push_back(std::move(value));
        return {};
    }
    // Nodes of a mapping arrive alternately as key and value, and a stored key means that this one
    // is the value. Duplicates are refused as soon as the key is complete, so the error points at
    // the second key.
    if (!parent.key) {
        std::string fingerprint;
        append_fingerprint(value, fingerprint);
        if (!parent.key_fingerprints.insert(std::move(fingerprint)).second)
            return fail("duplicate mapping key" + position(mark));
        parent.key = std::move(value);
        return {};
    }
    std::get<Mapping>(parent.value.data).emplace_back(std::move(*parent.key), std::move(value));
    // Moving the value out leaves the optional engaged. Without the reset the next key would be
    // taken for a value.
    parent.key.reset();
    return {};
}

std::string text_of(const yaml_char_t* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

Result<Value> scalar_value(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    const std::string_view text(reinterpret_cast<const char*>(scalar.value), scalar.length);
    const bool plain = scalar.style == YAML_PLAIN_SCALAR_STYLE;
    const std::string tag = text_of(scalar.tag);
    // Without a tag only plain scalars are typed: 12 is an integer, "12" in quotes a string.
    if (tag.empty()) return plain ? plain_value(text) : Value{std::string(text)};
    // The lone "!" switches typing off, so even an unquoted 12 stays a string.
    if (tag == "!") return Value{std::string(text)};
    if (const auto name = core_tag(tag)) {
        if (*name == "seq" || *name == "map") return fail("!!" + std::string(*name) + " on a scalar");
        return core_scalar(*name, text);
    }
    // An application's tag leaves the typing of its content as it would be without the tag: !x 12
    // wraps an integer, !x "12" a string.
    return tagged(tag, plain ? TRY(plain_value(text)) : Value{std::string(text)});
}

Result<Value> tag_collection(Value value, const std::string& tag) {
    if (tag.empty() || tag == "!") return value;
    const auto name = core_tag(tag);
    // Any tag that core_tag does not know is kept around the collection. A core tag is only
    // checked and then dropped, so !!map on a mapping leaves no trace, while !!str on one is an
    // error.
    if (!name) return tagged(tag, std::move(value));
    if ((*name == "seq" && std::holds_alternative<Sequence>(value.data)) ||
        (*name == "map" && std::holds_alternative<Mapping>(value.data)))
        return value;
    const bool is_sequence = std::holds_alternative<Sequence>(value.data);
    return fail("!!" + std::string(*name) + " on a " + (is_sequence ? "sequence" : "mapping"));
}

Result<void> remember(ReadState& state, std::string anchor, const Value& value, std::size_t nodes,
                      std::size_t height, const yaml_mark_t& mark) {
    // The sum covers every anchor ever stored, replaced ones included. With anchored collections
    // nested in each other the inner nodes count once per level, as each level holds its own copy.
    state.anchored_nodes += nodes;
    if (state.anchored_nodes > max_anchored_nodes)
        return fail("anchors hold more than " + std::to_string(max_anchored_nodes) + " nodes" + position(mark));
    // A later anchor of the same name replaces the earlier one; aliases already placed keep their
    // copies. Since a collection is stored only when it ends, an alias inside it cannot refer to
    // the collection itself, and no cycle can arise.
    state.anchors.insert_or_assign(std::move(anchor), Anchored{value, nodes, height});
    return {};
}

Result<void> on_event(ReadState& state, const yaml_event_t& event) {
    const yaml_mark_t& mark = event.start_mark;
    switch (event.type) {
        case YAML_DOCUMENT_START_EVENT:
            // The second document is refused at its start, before any of its nodes could replace
            // the root.
            if (++state.documents > 1) return fail("more than one document" + position(mark));
            return {};
        case YAML_ALIAS_EVENT: {
            const auto found = state.anchors.find(text_of(event.data.alias.anchor));
            if (found == state.anchors.end())
                return fail("unknown anchor " + text_of(event.data.alias.anchor) + position(mark));
            const Anchored& anchored = found->second;
            // Checked before the copy is made, so an expansion that is too large costs no memory.
            if (state.nodes + anchored.nodes > max_nodes)
                return fail("aliases expand to more than " + std::to_string(max_nodes) + " nodes" + position(mark));
            // The levels already open plus those the copy brings: with 127 open, a flat sequence
            // of height 1 just fits and one of height 2 does not.
            if (state.open.size() + anchored.height > max_depth)
                return fail("nesting deeper than " + std::to_string(max_depth) + " levels" + position(mark));
            state.nodes += anchored.nodes;
            return place(state, anchored.value, anchored.height, mark);
        }
        case YAML_SCALAR_EVENT: {
            auto value = scalar_value(event);
            if (!value) return fail(value.error().message + position(mark));
            ++state.nodes;
            // The anchor must be stored before place, which moves the value away. A scalar counts
            // as one node of height 0.
            if (event.data.scalar.anchor) TRY(remember(state, text_of(event.data.scalar.anchor), *value, 1, 0, mark));
            return place(state, std::move(*value), 0, mark);
        }
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
            // Checked before the collection opens, so no deeper input is ever read.
            if (state.open.size() >= max_depth)
                return fail("nesting deeper than " + std::to_string(max_depth) + " levels" + position(mark));
            const bool is_sequence = event.type == YAML_SEQUENCE_START_EVENT;
            const auto& tag = is_sequence ? event.data.sequence_start.tag : event.data.mapping_start.tag;
            const auto& anchor = is_sequence ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
            // `state.nodes` is recorded before the increment below, so that the collection counts
            // itself in its own size.
            state.open.push_back(OpenCollection{is_sequence ? Value{Sequence{}} : Value{Mapping{}}, text_of(tag),
                                                text_of(anchor), mark, state.nodes});
            ++state.nodes;
            return {};
        }
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT: {
            // libyaml pairs every end event with a start, so there is an open collection here. It
            // is taken off the stack before place runs, which must find the parent at the back.
            OpenCollection done = std::move(state.open.back());
            state.open.pop_back();
            auto value = tag_collection(std::move(done.value), done.tag);
            if (!value) return fail(value.error().message + position(done.start));
            // The tag is already applied at this point, so an alias gets the tagged value.
            if (!done.anchor.empty())
                TRY(remember(state, std::move(done.anchor), *value, state.nodes - done.nodes_before, done.height,
                             done.start));
            return place(state, std::move(*value), done.height, done.start);
        }
        // Stream start and document end carry nothing to store; read_root handles the stream end
        // itself.
        default:
            return {};
    }
}

// Ties libyaml's parser to a scope, so every early return in read_root frees it. A copy would free
// the same buffers twice.
struct Parser {
    yaml_parser_t parser;
    Parser() { yaml_parser_initialize(&parser); }
    ~Parser() { yaml_parser_delete(&parser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
};

// Frees the strings libyaml allocated for an event. The zeroed start gives the destructor a
// defined event in every case.
struct Event {
    yaml_event_t event{};
    ~Event() { yaml_event_delete(&event); }
};

}  // namespace

namespace {

/// The document's root node; none when the text holds no document at all.
Result<std::optional<Value>> read_root(std::string_view text) {
    Parser parser;
    // The parser reads from the caller's bytes without copying them, so `text` must stay valid for
    // as long as the parser is used.
    yaml_parser_set_input_string(&parser.parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    ReadState state;
    for (;;) {
        // A new event for each round, freed at its end. Whatever on_event keeps must therefore be
        // copied out of it.
        Event event;
        if (!yaml_parser_parse(&parser.parser, &event.event)) return fail(parser_problem(parser.parser));
        if (event.event.type == YAML_STREAM_END_EVENT) {
            // A text that is empty or holds only comments has no document; an explicit "null" has
            // one, with a null root. read_mapping depends on the difference.
            if (state.documents == 0) return std::nullopt;
            return std::move(state.root);
        }
        TRY(on_event(state, event.event));
    }
}

}  // namespace

// A text without a document reads as null.
Result<Value> read(std::string_view text) { return TRY(read_root(text)).value_or(Value{}); }

Result<Mapping> read_mapping(std::string_view text) {
    auto root = TRY(read_root(text));
    // No document counts as an empty mapping, but an explicit null at the top is an error, and so
    // is a mapping under an application's tag, because the root is not untagged here.
    if (!root) return Mapping{};
    if (auto* mapping = std::get_if<Mapping>(&root->data)) return std::move(*mapping);
    return fail("the top level is not a mapping");
}

// ---- Writing ----

namespace {

struct Emitter {
    yaml_emitter_t emitter;
    Emitter() { yaml_emitter_initialize(&emitter); }
    ~Emitter() { yaml_emitter_delete(&emitter); }
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;
};

// libyaml calls this each time it flushes its buffer, so the text arrives in pieces; 1 tells it
// that the write succeeded.
int append_output(void* data, unsigned char* buffer, std::size_t size) {
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
    return 1;
}

/// Emits an event that `initialized` reports as built; the emitter frees it.
Result<void> emit(yaml_emitter_t& emitter, yaml_event_t& event, int initialized) {
    // Callers build the event within the argument list, so it is filled in by the time this body
    // runs. One that could not be built must not reach the emitter.
    if (!initialized) return fail("text or tag is not valid UTF-8");
    if (!yaml_emitter_emit(&emitter, &event))
        return fail(emitter.problem ? emitter.problem : "YAML emitter failed");
    return {};
}

const yaml_char_t* bytes(const std::string* text) {
    return text ? reinterpret_cast<const yaml_char_t*>(text->c_str()) : nullptr;
}

std::string format_float(double number) {
    // std::to_chars would write "nan" and "inf", which the reader takes for strings.
    if (std::isnan(number)) return ".nan";
    if (std::isinf(number)) return number > 0 ? ".inf" : "-.inf";
    char digits[32];
    // to_chars without a precision gives the shortest digits that read back as the same double.
    // 1.0 gives "1" and becomes "1.0"; 1e+20 has an 'e' and stays as it is.
    std::string text(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
    // Shortest digits may look like an integer ("1", "-0"); keep the float type.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

yaml_scalar_style_t string_style(std::string_view text) {
    // Literal blocks carry only LF faithfully: other breaks come back as LF.
    if (text.find('\r') != std::string_view::npos || text.find("\xC2\x85") != std::string_view::npos ||
        text.find("\xE2\x80\xA8") != std::string_view::npos || text.find("\xE2\x80\xA9") != std::string_view::npos)
        return YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    if (text.find('\n') != std::string_view::npos) return YAML_LITERAL_SCALAR_STYLE;
    // Asks the reader what the bare text would become. "true", "12", "~" and the empty string
    // would lose their type, and an integer out of range would not read at all, so all of these
    // are quoted.
    const auto as_plain = plain_value(text);
    if (!as_plain || !std::holds_alternative<std::string>(as_plain->data) || is_leading_zero_digits(text))
        return YAML_SINGLE_QUOTED_SCALAR_STYLE;
    // The emitter still quotes where its own analysis forbids a plain scalar.
    return YAML_PLAIN_SCALAR_STYLE;
}

Result<void> emit_scalar(yaml_emitter_t& emitter, std::string_view text, const std::string* tag,
                         yaml_scalar_style_t style = YAML_PLAIN_SCALAR_STYLE) {
    // libyaml takes the length as an int, so a longer text would be cut or turn negative in the
    // cast below.
    if (text.size() > INT_MAX) return fail("string too long to write");
    // Without a tag the flags let the emitter leave it out in plain and in quoted style. With a
    // tag both are 0, which makes it appear in the output.
    const int implicit = tag ? 0 : 1;
    yaml_event_t event;
    const auto* value = reinterpret_cast<const yaml_char_t*>(text.data());
    return emit(emitter, event,
                yaml_scalar_event_initialize(&event, nullptr, bytes(tag), value, static_cast<int>(text.size()),
                                             implicit, implicit, style));
}

// Walks the tree and emits a node after its tag is known: `tag` belongs to this node alone, so
// items, keys and values are passed a null pointer.
Result<void> emit_value(yaml_emitter_t& emitter, const Value& value, const std::string* tag) {
    const int implicit = tag ? 0 : 1;
    return std::visit([&](const auto& v) -> Result<void> {
        using T = std::decay_t<decltype(v)>;
        yaml_event_t event;  // for the collections' start and end
        if constexpr (std::is_same_v<T, Null>) {
            // Written as a word, since an empty scalar would be hard to see although it reads back
            // as null too.
            return emit_scalar(emitter, "null", tag);
        } else if constexpr (std::is_same_v<T, bool>) {
            return emit_scalar(emitter, v ? "true" : "false", tag);
        } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
            return emit_scalar(emitter, std::to_string(v), tag);
        } else if constexpr (std::is_same_v<T, double>) {
            return emit_scalar(emitter, format_float(v), tag);
        } else if constexpr (std::is_same_v<T, std::string>) {
            // The style is chosen for tagged strings as well: scalar_value types plain text under
            // an application's tag, so !x "12" must keep its quotes to come back as a string.
            return emit_scalar(emitter, v, tag, string_style(v));
        } else if constexpr (std::is_same_v<T, Sequence>) {
            // A block sequence shows itself only through its items, so an empty one is written as
            // [] and an empty mapping, below, as {}.
            const auto style = v.empty() ? YAML_FLOW_SEQUENCE_STYLE : YAML_BLOCK_SEQUENCE_STYLE;
            TRY(emit(emitter, event,
                     yaml_sequence_start_event_initialize(&event, nullptr, bytes(tag), implicit, style)));
            for (const Value& item : v) TRY(emit_value(emitter, item, nullptr));
            // `event` can be used again because the emitter has taken over the contents of the
            // start event.
            return emit(emitter, event, yaml_sequence_end_event_initialize(&event));
        } else if constexpr (std::is_same_v<T, Mapping>) {
            const auto style = v.empty() ? YAML_FLOW_MAPPING_STYLE : YAML_BLOCK_MAPPING_STYLE;
            TRY(emit(emitter, event,
                     yaml_mapping_start_event_initialize(&event, nullptr, bytes(tag), implicit, style)));
            // Key first, then value, which is the order the emitter expects and the one place
            // relies on when reading.
            for (const auto& [key, item] : v) {
                TRY(emit_value(emitter, key, nullptr));
                TRY(emit_value(emitter, item, nullptr));
            }
            return emit(emitter, event, yaml_mapping_end_event_initialize(&event));
        } else {
            // A node carries one tag, and a tag the reader applies would not come back.
            if (tag) return fail("cannot write a tagged value inside another tagged value");
            // With the core tag for "int", for example, the reader would apply the tag and return
            // a bare integer, not a Tagged value. An empty tag or "!" would vanish in the same
            // way.
            if (v.tag.empty() || v.tag == "!" || core_tag(v.tag))
                return fail("cannot write the tag \"" + v.tag + "\" on a tagged value");
            // This call is the only one that passes a tag, so a Tagged value directly inside
            // another is caught by the check above.
            return emit_value(emitter, v.value ? *v.value : Value{}, &v.tag);
        }
    }, value.data);
}

}  // namespace

Result<std::string> write(const Value& value) {
    // Owns the emitter, so it is freed on every early return of TRY below.
    Emitter owner;
    yaml_emitter_t& emitter = owner.emitter;
    std::string out;
    yaml_emitter_set_output(&emitter, append_output, &out);
    // Printable characters outside ASCII are written as they are and not as escapes.
    yaml_emitter_set_unicode(&emitter, 1);
    // A negative width turns line folding off, so long strings stay on one line.
    yaml_emitter_set_width(&emitter, -1);
    yaml_emitter_set_indent(&emitter, 2);
    yaml_event_t event;
    TRY(emit(emitter, event, yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING)));
    // The last argument marks the document start as implicit, so no "---" line is written.
    TRY(emit(emitter, event, yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1)));
    TRY(emit_value(emitter, value, nullptr));
    TRY(emit(emitter, event, yaml_document_end_event_initialize(&event, 1)));
    // The emitter buffers its output, so `out` is looked at only after the end of the stream has
    // been emitted.
    TRY(emit(emitter, event, yaml_stream_end_event_initialize(&event)));
    // After a "|+" block the emitter closes the document with "..." although
    // the end of the text ends the block just as well.
    if (out.ends_with("\n...\n")) out.resize(out.size() - 4);
    return out;
}

}  // namespace tavrin_workflow::yaml
