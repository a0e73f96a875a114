/*
 * Builds a value tree from YAML text by pulling libyaml events one at a time and folding them into
 * a stack of open collections. A scalar is finished at once, a collection when its end event
 * comes; either is then placed into the collection now on top of the stack, or becomes the root
 * when the stack is empty. Anchored nodes are copied aside with their sizes, so that an alias can
 * be checked against the limits before its copy is made. The first error ends the read, and no
 * partial tree is returned.
 */
#include <yaml.h>

#include <charconv>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/yaml.h"
#include "platform/yaml_scalar.h"

namespace tavrin_workflow::yaml {

// Copies of a tagged value share one pointer, so equal pointers settle the matter without a walk.
// Two absent values are equal; an absent and a present one are not.
bool Tagged::operator==(const Tagged& other) const {
    return tag == other.tag && (value == other.value || (value && other.value && *value == *other.value));
}

Value tagged(std::string tag, Value inner) {
    return Value{Tagged{std::move(tag), std::make_shared<const Value>(std::move(inner))}};
}

// Returns a reference into the argument, which must outlive it. The static null gives a tag
// without a value something lasting to refer to.
const Value& untagged(const Value& value) {
    static const Value null_value;
    const Value* current = &value;
    while (const auto* wrapper = std::get_if<Tagged>(&current->data))
        current = wrapper->value ? wrapper->value.get() : &null_value;
    return *current;
}

namespace {

using scalar::core_scalar;
using scalar::core_tag;
using scalar::plain_value;

constexpr std::size_t max_depth = 128;
// Tested only when an alias is met, against all nodes read so far; a long text without aliases is
// not refused for its node count.
constexpr std::size_t max_nodes = 100'000;
// Each anchor keeps its own copy of its node, so nested anchors multiply
// copying work as aliases do; this bound is far beyond what real files anchor.
constexpr std::size_t max_anchored_nodes = 10 * max_nodes;
// One anchored node can be as long as the text, and every alias copies it:
// what aliases add is counted in bytes of scalar and tag text too.
constexpr std::size_t max_expanded_bytes = std::size_t{16} << 20;

std::string position(const yaml_mark_t& mark) {
    return " at line " + std::to_string(mark.line + 1) + " column " + std::to_string(mark.column + 1);
}

std::string parser_problem(const yaml_parser_t& parser) {
    std::string text = parser.problem ? parser.problem : "YAML parser failed";
    // A reader error concerns the raw input bytes, and libyaml reports it by byte offset instead
    // of a mark.
    if (parser.error == YAML_READER_ERROR) return text + " at byte " + std::to_string(parser.problem_offset);
    text += position(parser.problem_mark);
    if (parser.context) text += std::string(" (") + parser.context + position(parser.context_mark) + ")";
    return text;
}

/// A text equal for two keys exactly when the keys are equal as values (NaN
/// keys aside, which count as one key).
void append_fingerprint(const Value& value, std::string& out) {
    // The letter names the alternative and keeps types apart: unsigned 1 gives "c1;", double 1
    // gives "e1;" and string "1" gives "f1:1;".
    out += static_cast<char>('a' + value.data.index());
    std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
            out += v ? '1' : '0';
        } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
            out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
            // The shortest form of a double needs at most 24 characters, so the conversion cannot
            // run out of room.
            char digits[32];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, v == 0 ? 0.0 : v).ptr);
        } else if constexpr (std::is_same_v<T, std::string>) {
            // The length prefix stops text that contains ';' or ':' from imitating other values:
            // "ab" gives "f2:ab;", and the sequence [1, 2] gives "g2:c1;c2;;".
            out += std::to_string(v.size()) + ':' + v;
        } else if constexpr (std::is_same_v<T, Sequence>) {
            out += std::to_string(v.size()) + ':';
            for (const Value& item : v) append_fingerprint(item, out);
        } else if constexpr (std::is_same_v<T, Mapping>) {
            out += std::to_string(v.size()) + ':';
            for (const auto& [key, item] : v) {
                append_fingerprint(key, out);
                append_fingerprint(item, out);
            }
        } else if constexpr (std::is_same_v<T, Tagged>) {
            out += std::to_string(v.tag.size()) + ':' + v.tag;
            append_fingerprint(v.value ? *v.value : Value{}, out);
        }
    }, value.data);
    out += ';';
}

// A finished node with the cost of copying it. For &a [x, [y]] that is 4 nodes, height 2 and 2
// bytes.
struct Anchored {
    Value value;
    std::size_t nodes;
    // Levels of collections in the node: 0 for a scalar, 1 for a collection that holds no other.
    std::size_t height;
    std::size_t bytes;
};

/// A sequence or mapping whose end event has not come yet.
struct OpenCollection {
    Value value;
    std::string tag;
    std::string anchor;
    yaml_mark_t start;
    // The state's counters as they stood before this collection was counted; subtracting them at
    // its end gives its own totals, itself and its tag included.
    std::size_t nodes_before;
    std::size_t bytes_before;
    std::size_t height = 1;
    std::optional<Value> key{};  // a mapping key still waiting for its value
    // Fingerprints of the keys seen in this mapping alone, so a nested or sibling mapping may
    // repeat them.
    std::unordered_set<std::string> key_fingerprints{};
};

// Everything carried from one event to the next; the last element of the stack is the innermost
// open collection.
struct ReadState {
    std::vector<OpenCollection> open;
    std::unordered_map<std::string, Anchored> anchors;
    std::size_t nodes = 0;
    std::size_t anchored_nodes = 0;
    /// Scalar and tag text in the tree so far, copies made by aliases included.
    std::size_t bytes = 0;
    // Only what aliases added. It is kept apart from the total so that a large text without
    // aliases does not meet the byte limit.
    std::size_t expanded_bytes = 0;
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
    // An alias placed deep inside must raise the height of each enclosing collection, which
    // happens as each one closes and is placed in turn.
    parent.height = std::max(parent.height, height + 1);
    if (auto* sequence = std::get_if<Sequence>(&parent.value.data)) {
        sequence->push_back(std::move(value));
        return {};
    }
    // Mapping children arrive alternately as key and value, so an empty slot means that this node
    // is a key.
    if (!parent.key) {
        std::string fingerprint;
        append_fingerprint(value, fingerprint);
        // Checked as soon as the key is complete, before its value is read, so the error points at
        // the second key.
        if (!parent.key_fingerprints.insert(std::move(fingerprint)).second)
            return fail("duplicate mapping key" + position(mark));
        parent.key = std::move(value);
        return {};
    }
    std::get<Mapping>(parent.value.data).emplace_back(std::move(*parent.key), std::move(value));
    // Moving from the optional leaves it engaged; without the reset the next key would be stored
    // as a value.
    parent.key.reset();
    return {};
}

std::string text_of(const yaml_char_t* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

Result<Value> scalar_value(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    // Built from the length, since an escaped "\0" may put a zero byte inside the text.
    const std::string_view text(reinterpret_cast<const char*>(scalar.value), scalar.length);
    const bool plain = scalar.style == YAML_PLAIN_SCALAR_STYLE;
    const std::string tag = text_of(scalar.tag);
    // Only plain style is resolved to a type: 12 goes through plain_value, while '12' stays a
    // string.
    if (tag.empty()) return plain ? plain_value(text) : Value{std::string(text)};
    // A lone "!" forces a string, even for a plain 12.
    if (tag == "!") return Value{std::string(text)};
    if (const auto name = core_tag(tag)) {
        if (*name == "seq" || *name == "map") return fail("!!" + std::string(*name) + " on a scalar");
        return core_scalar(*name, text);
    }
    // Under a local tag the style still decides: !custom 12 wraps the resolved value, !custom '12'
    // wraps a string.
    return tagged(tag, plain ? TRY(plain_value(text)) : Value{std::string(text)});
}

// A core tag only has to agree with the collection and leaves no trace in the tree; !!map on a
// sequence fails, as does any scalar tag. Local tags wrap the value.
Result<Value> tag_collection(Value value, const std::string& tag) {
    if (tag.empty() || tag == "!") return value;
    const auto name = core_tag(tag);
    if (!name) return tagged(tag, std::move(value));
    if ((*name == "seq" && std::holds_alternative<Sequence>(value.data)) ||
        (*name == "map" && std::holds_alternative<Mapping>(value.data)))
        return value;
    const bool is_sequence = std::holds_alternative<Sequence>(value.data);
    return fail("!!" + std::string(*name) + " on a " + (is_sequence ? "sequence" : "mapping"));
}

// Nested anchors are charged at every level: &a [&b [1]] adds 2 nodes for b and 3 for a. Reusing a
// name replaces its node for later aliases, but the earlier charge stays.
Result<void> remember(ReadState& state, std::string anchor, const Value& value, std::size_t nodes,
                      std::size_t height, std::size_t bytes, const yaml_mark_t& mark) {
    state.anchored_nodes += nodes;
    if (state.anchored_nodes > max_anchored_nodes)
        return fail("anchors hold more than " + std::to_string(max_anchored_nodes) + " nodes" + position(mark));
    state.anchors.insert_or_assign(std::move(anchor), Anchored{value, nodes, height, bytes});
    return {};
}

Result<void> on_event(ReadState& state, const yaml_event_t& event) {
    const yaml_mark_t& mark = event.start_mark;
    switch (event.type) {
        case YAML_DOCUMENT_START_EVENT:
            if (++state.documents > 1) return fail("more than one document" + position(mark));
            return {};
        case YAML_ALIAS_EVENT: {
            // An anchor is recorded only once its node is complete, so a collection cannot contain
            // an alias to itself and no cycle can form.
            const auto found = state.anchors.find(text_of(event.data.alias.anchor));
            if (found == state.anchors.end())
                return fail("unknown anchor " + text_of(event.data.alias.anchor) + position(mark));
            const Anchored& anchored = found->second;
            if (state.nodes + anchored.nodes > max_nodes)
                return fail("aliases expand to more than " + std::to_string(max_nodes) + " nodes" + position(mark));
            if (state.expanded_bytes + anchored.bytes > max_expanded_bytes)
                return fail("aliases expand to more than " + std::to_string(max_expanded_bytes) + " bytes" +
                            position(mark));
            // All limits are tested before anything is copied. With 126 collections open, an
            // anchored node of height 2 just fits and one of height 3 fails.
            if (state.open.size() + anchored.height > max_depth)
                return fail("nesting deeper than " + std::to_string(max_depth) + " levels" + position(mark));
            state.nodes += anchored.nodes;
            state.bytes += anchored.bytes;
            state.expanded_bytes += anchored.bytes;
            return place(state, anchored.value, anchored.height, mark);
        }
        case YAML_SCALAR_EVENT: {
            auto value = scalar_value(event);
            if (!value) return fail(value.error().message + position(mark));
            ++state.nodes;
            const std::size_t bytes = event.data.scalar.length + text_of(event.data.scalar.tag).size();
            state.bytes += bytes;
            // Recorded before placing, because placing moves the value away.
            if (event.data.scalar.anchor)
                TRY(remember(state, text_of(event.data.scalar.anchor), *value, 1, 0, bytes, mark));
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
            state.open.push_back(OpenCollection{is_sequence ? Value{Sequence{}} : Value{Mapping{}}, text_of(tag),
                                                text_of(anchor), mark, state.nodes, state.bytes});
            // Counted after the starting totals were saved, so the collection becomes part of its
            // own node count.
            ++state.nodes;
            state.bytes += state.open.back().tag.size();
            return {};
        }
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT: {
            OpenCollection done = std::move(state.open.back());
            // Popped before placing, so that the top of the stack is the parent and not the
            // collection itself.
            state.open.pop_back();
            auto value = tag_collection(std::move(done.value), done.tag);
            if (!value) return fail(value.error().message + position(done.start));
            if (!done.anchor.empty())
                TRY(remember(state, std::move(done.anchor), *value, state.nodes - done.nodes_before, done.height,
                             state.bytes - done.bytes_before, done.start));
            // The start mark is passed on, so a duplicate collection key is reported where it
            // begins.
            return place(state, std::move(*value), done.height, done.start);
        }
        // Stream starts and document ends carry nothing for the tree.
        default:
            return {};
    }
}

// Owns libyaml's parser and frees it on every return path; copying is barred because two owners
// would free the same buffers.
struct Parser {
    yaml_parser_t parser;
    Parser() { yaml_parser_initialize(&parser); }
    ~Parser() { yaml_parser_delete(&parser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
};

// Frees one event's strings when the loop turn ends, so whatever the tree keeps must be copied out
// before then.
struct Event {
    yaml_event_t event{};
    ~Event() { yaml_event_delete(&event); }
};

/// The document's root node; none when the text holds no document at all.
Result<std::optional<Value>> read_root(std::string_view text) {
    // libyaml asserts on a null input even when its length is 0.
    if (text.data() == nullptr) text = "";
    Parser parser;
    // libyaml reads from the caller's buffer without copying it, so the text must stay alive for
    // the whole loop.
    yaml_parser_set_input_string(&parser.parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    ReadState state;
    for (;;) {
        Event event;
        if (!yaml_parser_parse(&parser.parser, &event.event)) return fail(parser_problem(parser.parser));
        if (event.event.type == YAML_STREAM_END_EVENT) {
            // Kept distinct from a null root, so that read_mapping can accept an empty text and
            // still refuse an explicit null.
            if (state.documents == 0) return std::nullopt;
            return std::move(state.root);
        }
        TRY(on_event(state, event.event));
    }
}

}  // namespace

Result<Value> read(std::string_view text) { return TRY(read_root(text)).value_or(Value{}); }

Result<Mapping> read_mapping(std::string_view text) {
    auto root = TRY(read_root(text));
    if (!root) return Mapping{};
    // A tagged mapping at the top level is held as Tagged and therefore fails here.
    if (auto* mapping = std::get_if<Mapping>(&root->data)) return std::move(*mapping);
    return fail("the top level is not a mapping");
}

}  // namespace tavrin_workflow::yaml
