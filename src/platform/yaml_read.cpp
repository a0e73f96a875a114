#include <yaml.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

#include "platform/yaml.h"
#include "platform/yaml_key.h"
#include "platform/yaml_scalar.h"

namespace tavrin_workflow::yaml {

bool Tagged::operator==(const Tagged& other) const {
    return tag == other.tag && (value == other.value || (value && other.value && *value == *other.value));
}

Value tagged(std::string tag, Value inner) {
    return Value{Tagged{std::move(tag), std::make_shared<const Value>(std::move(inner))}};
}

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
using key::key_hash;
using key::same_key;

constexpr std::size_t max_depth = 128;
constexpr std::size_t max_nodes = 100'000;
// Each anchor keeps its own copy of its node, so nested anchors multiply
// copying work as aliases do; this bound is far beyond what real files anchor.
constexpr std::size_t max_anchored_nodes = 10 * max_nodes;
// One anchored node can be as long as the text, and every alias copies it:
// what aliases add is counted in bytes of scalar and tag text too.
constexpr std::size_t max_expanded_bytes = std::size_t{16} << 20;
// Up to this many keys a new key is compared with each one before it;
// beyond, a mapping keeps an index of its keys by hash.
constexpr std::size_t scanned_keys = 16;

std::string position(const yaml_mark_t& mark) {
    return " at line " + std::to_string(mark.line + 1) + " column " + std::to_string(mark.column + 1);
}

std::string parser_problem(const yaml_parser_t& parser) {
    std::string text = parser.problem ? parser.problem : "YAML parser failed";
    if (parser.error == YAML_READER_ERROR) return text + " at byte " + std::to_string(parser.problem_offset);
    text += position(parser.problem_mark);
    if (parser.context) text += std::string(" (") + parser.context + position(parser.context_mark) + ")";
    return text;
}

struct Anchored {
    Value value;
    std::size_t nodes;
    std::size_t height;
    std::size_t bytes;
};

/// A sequence or mapping whose end event has not come yet. Frames are kept
/// from one text to the next, so that their vectors keep their room and a
/// finished collection is allocated once, at its final size.
struct Frame {
    bool is_sequence = false;
    std::string tag;
    std::string anchor;
    yaml_mark_t start{};
    std::size_t nodes_before = 0;
    std::size_t bytes_before = 0;
    std::size_t height = 1;
    Sequence items;
    Mapping entries;
    bool has_key = false;
    Value key;  // a mapping key still waiting for its value
    /// Key hash to entry, kept once the mapping has more than `scanned_keys` keys.
    std::unordered_multimap<std::size_t, std::size_t> key_index;

    void open(bool sequence, const yaml_char_t* tag_text, const yaml_char_t* anchor_text, const yaml_mark_t& mark,
              std::size_t nodes, std::size_t bytes) {
        is_sequence = sequence;
        tag.assign(tag_text ? reinterpret_cast<const char*>(tag_text) : "");
        anchor.assign(anchor_text ? reinterpret_cast<const char*>(anchor_text) : "");
        start = mark;
        nodes_before = nodes;
        bytes_before = bytes;
        height = 1;
        items.clear();
        entries.clear();
        has_key = false;
        key_index.clear();
    }

    /// Whether `candidate` is a key of this mapping already.
    bool has_key_like(const Value& candidate) {
        if (entries.size() <= scanned_keys) {
            for (const Entry& entry : entries)
                if (same_key(entry.key, candidate)) return true;
            return false;
        }
        if (key_index.empty())
            for (std::size_t i = 0; i < entries.size(); ++i) key_index.emplace(key_hash(entries[i].key), i);
        const auto [first, last] = key_index.equal_range(key_hash(candidate));
        for (auto found = first; found != last; ++found)
            if (same_key(entries[found->second].key, candidate)) return true;
        return false;
    }

    void add_entry(Value value) {
        entries.push_back(Entry{std::move(key), std::move(value)});
        has_key = false;
        if (!key_index.empty()) key_index.emplace(key_hash(entries.back().key), entries.size() - 1);
    }

    /// The finished collection, its vector no larger than its items.
    Value finish() {
        if (is_sequence) {
            Value value{Sequence(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()))};
            items.clear();
            return value;
        }
        Value value{Mapping(std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()))};
        entries.clear();
        key_index.clear();
        return value;
    }
};

}  // namespace

struct Reader::Memory {
    std::vector<Frame> frames;
    std::size_t depth = 0;  // the frames in use, outermost first
    std::unordered_map<std::string, Anchored> anchors;
    std::size_t nodes = 0;
    std::size_t anchored_nodes = 0;
    /// Scalar and tag text in the tree so far, copies made by aliases included.
    std::size_t bytes = 0;
    std::size_t expanded_bytes = 0;
    int documents = 0;
    Value root;

    void reset() {
        depth = 0;
        anchors.clear();
        nodes = anchored_nodes = bytes = expanded_bytes = 0;
        documents = 0;
        root = Value{};
    }

    Result<void> on_event(const yaml_event_t& event);
    Result<void> place(Value value, std::size_t height, const yaml_mark_t& mark);
    Result<void> remember(std::string anchor, const Value& value, std::size_t nodes, std::size_t height,
                          std::size_t bytes, const yaml_mark_t& mark);
};

namespace {

std::string text_of(const yaml_char_t* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

std::size_t length_of(const yaml_char_t* text) { return text ? std::strlen(reinterpret_cast<const char*>(text)) : 0; }

Result<Value> scalar_value(const yaml_event_t& event) {
    const auto& scalar = event.data.scalar;
    const std::string_view text(reinterpret_cast<const char*>(scalar.value), scalar.length);
    const bool plain = scalar.style == YAML_PLAIN_SCALAR_STYLE;
    if (!scalar.tag) return plain ? plain_value(text) : Value{std::string(text)};
    const std::string_view tag(reinterpret_cast<const char*>(scalar.tag));
    if (tag.empty()) return plain ? plain_value(text) : Value{std::string(text)};
    if (tag == "!") return Value{std::string(text)};
    if (const auto name = core_tag(tag)) {
        if (*name == "seq" || *name == "map") return fail("!!" + std::string(*name) + " on a scalar");
        return core_scalar(*name, text);
    }
    return tagged(std::string(tag), plain ? TRY(plain_value(text)) : Value{std::string(text)});
}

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

}  // namespace

/// Places a finished node into the collection that holds it, or makes it the root.
Result<void> Reader::Memory::place(Value value, std::size_t height, const yaml_mark_t& mark) {
    if (depth == 0) {
        root = std::move(value);
        return {};
    }
    Frame& parent = frames[depth - 1];
    parent.height = std::max(parent.height, height + 1);
    if (parent.is_sequence) {
        parent.items.push_back(std::move(value));
        return {};
    }
    if (!parent.has_key) {
        if (parent.has_key_like(value)) return fail("duplicate mapping key" + position(mark));
        parent.key = std::move(value);
        parent.has_key = true;
        return {};
    }
    parent.add_entry(std::move(value));
    return {};
}

Result<void> Reader::Memory::remember(std::string anchor, const Value& value, std::size_t count, std::size_t height,
                                      std::size_t size, const yaml_mark_t& mark) {
    anchored_nodes += count;
    if (anchored_nodes > max_anchored_nodes)
        return fail("anchors hold more than " + std::to_string(max_anchored_nodes) + " nodes" + position(mark));
    anchors.insert_or_assign(std::move(anchor), Anchored{value, count, height, size});
    return {};
}

Result<void> Reader::Memory::on_event(const yaml_event_t& event) {
    const yaml_mark_t& mark = event.start_mark;
    switch (event.type) {
        case YAML_DOCUMENT_START_EVENT:
            if (++documents > 1) return fail("more than one document" + position(mark));
            return {};
        case YAML_ALIAS_EVENT: {
            const auto found = anchors.find(text_of(event.data.alias.anchor));
            if (found == anchors.end())
                return fail("unknown anchor " + text_of(event.data.alias.anchor) + position(mark));
            const Anchored& anchored = found->second;
            if (nodes + anchored.nodes > max_nodes)
                return fail("aliases expand to more than " + std::to_string(max_nodes) + " nodes" + position(mark));
            if (expanded_bytes + anchored.bytes > max_expanded_bytes)
                return fail("aliases expand to more than " + std::to_string(max_expanded_bytes) + " bytes" +
                            position(mark));
            if (depth + anchored.height > max_depth)
                return fail("nesting deeper than " + std::to_string(max_depth) + " levels" + position(mark));
            nodes += anchored.nodes;
            bytes += anchored.bytes;
            expanded_bytes += anchored.bytes;
            return place(anchored.value, anchored.height, mark);
        }
        case YAML_SCALAR_EVENT: {
            auto value = scalar_value(event);
            if (!value) return fail(value.error().message + position(mark));
            ++nodes;
            const std::size_t size = event.data.scalar.length + length_of(event.data.scalar.tag);
            bytes += size;
            if (event.data.scalar.anchor)
                TRY(remember(text_of(event.data.scalar.anchor), *value, 1, 0, size, mark));
            return place(std::move(*value), 0, mark);
        }
        case YAML_SEQUENCE_START_EVENT:
        case YAML_MAPPING_START_EVENT: {
            // Checked before the collection opens, so no deeper input is ever read.
            if (depth >= max_depth)
                return fail("nesting deeper than " + std::to_string(max_depth) + " levels" + position(mark));
            const bool is_sequence = event.type == YAML_SEQUENCE_START_EVENT;
            const auto& tag = is_sequence ? event.data.sequence_start.tag : event.data.mapping_start.tag;
            const auto& anchor = is_sequence ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
            if (frames.size() == depth) frames.emplace_back();
            Frame& frame = frames[depth++];
            frame.open(is_sequence, tag, anchor, mark, nodes, bytes);
            ++nodes;
            bytes += frame.tag.size();
            return {};
        }
        case YAML_SEQUENCE_END_EVENT:
        case YAML_MAPPING_END_EVENT: {
            Frame& done = frames[--depth];
            auto value = tag_collection(done.finish(), done.tag);
            if (!value) return fail(value.error().message + position(done.start));
            if (!done.anchor.empty())
                TRY(remember(done.anchor, *value, nodes - done.nodes_before, done.height, bytes - done.bytes_before,
                             done.start));
            return place(std::move(*value), done.height, done.start);
        }
        default:
            return {};
    }
}

namespace {

struct Parser {
    yaml_parser_t parser;
    Parser() { yaml_parser_initialize(&parser); }
    ~Parser() { yaml_parser_delete(&parser); }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
};

struct Event {
    yaml_event_t event{};
    ~Event() { yaml_event_delete(&event); }
};

}  // namespace

Reader::Reader() : memory_(std::make_unique<Memory>()) {}
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;
Reader::~Reader() = default;

Result<std::optional<Value>> Reader::read_root(std::string_view text) {
    // libyaml asserts on a null input even when its length is 0.
    if (text.data() == nullptr) text = "";
    // A libyaml parser reads one stream only: each text needs its own.
    Parser parser;
    yaml_parser_set_input_string(&parser.parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    Memory& memory = *memory_;
    memory.reset();
    auto root = [&]() -> Result<std::optional<Value>> {
        for (;;) {
            Event event;
            if (!yaml_parser_parse(&parser.parser, &event.event)) return fail(parser_problem(parser.parser));
            if (event.event.type == YAML_STREAM_END_EVENT) {
                if (memory.documents == 0) return std::nullopt;
                return std::move(memory.root);
            }
            TRY(memory.on_event(event.event));
        }
    }();
    // What a broken text left half-built is not kept for the next one.
    if (!root) memory.frames.clear();
    return root;
}

Result<Value> Reader::read(std::string_view text) { return TRY(read_root(text)).value_or(Value{}); }

Result<Mapping> Reader::read_mapping(std::string_view text) {
    auto root = TRY(read_root(text));
    if (!root) return Mapping{};
    if (auto* mapping = std::get_if<Mapping>(&root->data)) return std::move(*mapping);
    return fail("the top level is not a mapping");
}

Result<Value> read(std::string_view text) { return Reader().read(text); }

Result<Mapping> read_mapping(std::string_view text) { return Reader().read_mapping(text); }

}  // namespace tavrin_workflow::yaml
