#include <libfyaml.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/text.h"
#include "platform/yaml.h"
#include "platform/yaml_key.h"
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
using key::key_hash;
using key::same_key;

constexpr std::size_t MAX_DEPTH = 128;
/// Nodes of the document's own text; far beyond any real description (the
/// largest measured holds about 174,000), and low enough that the tree of a
/// refused document never grows past a bounded size.
constexpr std::size_t MAX_NODES = std::size_t{1} << 22;
/// Nodes that aliases add to the tree, each a copy of an anchored node.
constexpr std::size_t MAX_EXPANDED_NODES = 100'000;
// Each anchor keeps its own copy of its node, so nested anchors multiply
// copying work as aliases do; this bound is far beyond what real files anchor.
constexpr std::size_t MAX_ANCHORED_NODES = 1'000'000;
/// From this size on, a first pass counts the items of every collection, so
/// that each is allocated once at its final size: growing vectors would hold
/// up to three times the tree. Below it, the slack is small in absolute terms.
constexpr std::size_t COUNTED_TEXT_SIZE = std::size_t{1} << 20;
// One anchored node can be as long as the text, and every alias copies it:
// what aliases add is counted in bytes of scalar and tag text too.
constexpr std::size_t MAX_EXPANDED_BYTES = std::size_t{16} << 20;
// Up to this many keys a new key is compared with each one before it;
// beyond, a mapping keeps an index of its keys by hash.
constexpr std::size_t SCANNED_KEYS = 16;

/// Where a node starts, zero-based as the parser counts.
struct Mark {
    int line = 0;
    int column = 0;
};

std::string position(const Mark& mark) {
    return " at line " + std::to_string(mark.line + 1) + " column " + std::to_string(mark.column + 1);
}

/// One parser event as the tree builder needs it; the texts point into the
/// parser's tokens and live as long as the event.
struct Event {
    enum class Kind { other, document_start, scalar, alias, sequence_start, mapping_start, collection_end };
    Kind kind = Kind::other;
    std::string_view text;    // a scalar's value, an alias's anchor
    std::string_view tag;     // resolved, empty when the node has none
    std::string_view anchor;  // empty when the node has none
    bool plain = false;
    /// Taken from the text as it stands, with no escapes: anything but a
    /// double-quoted scalar.
    bool verbatim = false;
    Mark mark;
};

// A finished node with the cost of copying it. For &a [x, [y]] that is 4 nodes, height 2 and 2
// bytes.
struct Anchored {
    Value value;
    std::size_t nodes;
    // Levels of collections in the node: 0 for a scalar, 1 for a collection that holds no other.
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
    Mark start{};
    std::size_t nodes_before = 0;
    std::size_t bytes_before = 0;
    std::size_t height = 1;
    Sequence items;
    Mapping entries;
    bool has_key = false;
    Value key;  // a mapping key still waiting for its value
    /// Key hash to entry, kept once the mapping has more than `SCANNED_KEYS` keys.
    std::unordered_multimap<std::size_t, std::size_t> key_index;

    void open(bool sequence, std::string_view tag_text, std::string_view anchor_text, const Mark& mark,
              std::size_t nodes, std::size_t bytes, std::size_t items_expected) {
        is_sequence = sequence;
        tag.assign(tag_text);
        anchor.assign(anchor_text);
        start = mark;
        nodes_before = nodes;
        bytes_before = bytes;
        height = 1;
        items.clear();
        entries.clear();
        has_key = false;
        key_index.clear();
        if (items_expected == 0) return;
        // Counted ahead: the vector is made at its final size and handed on
        // as it is, so the room kept from an earlier text is given up.
        if (sequence) {
            items = Sequence();
            items.reserve(items_expected);
        } else {
            entries = Mapping();
            entries.reserve(items_expected / 2);  // counted as keys and values
        }
        exact = true;
    }

    /// Whether the vector was made at its final size.
    bool exact = false;

    /// Whether `candidate` is a key of this mapping already.
    bool has_key_like(const Value& candidate) {
        if (entries.size() <= SCANNED_KEYS) {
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
        if (exact) {
            exact = false;
            key_index.clear();
            if (is_sequence) return Value{std::exchange(items, Sequence())};
            return Value{std::exchange(entries, Mapping())};
        }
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
    std::size_t expanded_nodes = 0;
    std::size_t anchored_nodes = 0;
    /// Items of each collection in the order they start, when counted ahead.
    std::vector<std::uint32_t> counts;
    std::size_t next_count = 0;
    /// Scalar and tag text in the tree so far, copies made by aliases included.
    std::size_t bytes = 0;
    // Only what aliases added. It is kept apart from the total so that a large text without
    // aliases does not meet the byte limit.
    std::size_t expanded_bytes = 0;
    int documents = 0;
    Value root;

    void reset() {
        depth = 0;
        anchors.clear();
        nodes = expanded_nodes = anchored_nodes = bytes = expanded_bytes = 0;
        next_count = 0;
        documents = 0;
        root = Value{};
    }

    Result<void> on_event(const Event& event);
    Result<void> place(Value value, std::size_t height, const Mark& mark);
    Result<void> remember(std::string_view anchor, const Value& value, std::size_t nodes, std::size_t height,
                          std::size_t bytes, const Mark& mark);
};

namespace {

/// The first C0 control character other than tab, line feed and carriage
/// return, which YAML allows neither as text nor inside a quoted scalar.
std::size_t first_control(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return at;
    }
    return std::string_view::npos;
}

/// Whether a tag holds a control character, as "%00" or "%1C" spells one:
/// it could not be written back as the same tag.
bool has_control(std::string_view tag) {
    return std::ranges::any_of(tag, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

Result<Value> scalar_value(const Event& event) {
    const std::string_view text = event.text;
    const std::string_view tag = event.tag;
    if (has_control(tag)) return fail("control character in a tag");
    if (tag.empty()) return event.plain ? plain_value(text) : Value{std::string(text)};
    if (tag == "!") return Value{std::string(text)};
    if (const auto name = core_tag(tag)) {
        if (*name == "seq" || *name == "map") return fail("!!" + std::string(*name) + " on a scalar");
        return core_scalar(*name, text);
    }
    return tagged(std::string(tag), event.plain ? TRY(plain_value(text)) : Value{std::string(text)});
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

}  // namespace

/// Places a finished node into the collection that holds it, or makes it the root.
Result<void> Reader::Memory::place(Value value, std::size_t height, const Mark& mark) {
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

Result<void> Reader::Memory::remember(std::string_view anchor, const Value& value, std::size_t count,
                                      std::size_t height, std::size_t size, const Mark& mark) {
    anchored_nodes += count;
    if (anchored_nodes > MAX_ANCHORED_NODES)
        return fail("anchors hold more than " + std::to_string(MAX_ANCHORED_NODES) + " nodes" + position(mark));
    anchors.insert_or_assign(std::string(anchor), Anchored{value, count, height, size});
    return {};
}

Result<void> Reader::Memory::on_event(const Event& event) {
    const Mark& mark = event.mark;
    switch (event.kind) {
        case Event::Kind::document_start:
            if (++documents > 1) return fail("more than one document" + position(mark));
            return {};
        case Event::Kind::alias: {
            const auto found = anchors.find(std::string(event.text));
            if (found == anchors.end()) return fail("unknown anchor " + std::string(event.text) + position(mark));
            const Anchored& anchored = found->second;
            // Only what the copies add counts here: the document's own nodes
            // have their own bound.
            if (expanded_nodes + anchored.nodes > MAX_EXPANDED_NODES)
                return fail("aliases expand to more than " + std::to_string(MAX_EXPANDED_NODES) + " nodes" +
                            position(mark));
            if (expanded_bytes + anchored.bytes > MAX_EXPANDED_BYTES)
                return fail("aliases expand to more than " + std::to_string(MAX_EXPANDED_BYTES) + " bytes" +
                            position(mark));
            if (depth + anchored.height > MAX_DEPTH)
                return fail("nesting deeper than " + std::to_string(MAX_DEPTH) + " levels" + position(mark));
            expanded_nodes += anchored.nodes;
            bytes += anchored.bytes;
            expanded_bytes += anchored.bytes;
            return place(anchored.value, anchored.height, mark);
        }
        case Event::Kind::scalar: {
            if (++nodes > MAX_NODES)
                return fail("the document holds more than " + std::to_string(MAX_NODES) + " nodes" + position(mark));
            // The text is UTF-8 and holds no control character, so a value
            // taken from it without escapes is and holds none either. The
            // parser has been seen to hand out a block scalar of bytes it
            // never wrote; refusing such a value keeps them out of anything
            // written back.
            if (event.verbatim &&
                (first_control(event.text) != std::string_view::npos || !text::is_valid_utf8(event.text)))
                return fail("a scalar the parser did not read from the text" + position(mark));
            auto value = scalar_value(event);
            if (!value) return fail(value.error().message + position(mark));
            const std::size_t size = event.text.size() + event.tag.size();
            bytes += size;
            if (!event.anchor.empty()) TRY(remember(event.anchor, *value, 1, 0, size, mark));
            return place(std::move(*value), 0, mark);
        }
        case Event::Kind::sequence_start:
        case Event::Kind::mapping_start: {
            // Checked before the collection opens, so no deeper input is ever read.
            if (depth >= MAX_DEPTH)
                return fail("nesting deeper than " + std::to_string(MAX_DEPTH) + " levels" + position(mark));
            if (++nodes > MAX_NODES)
                return fail("the document holds more than " + std::to_string(MAX_NODES) + " nodes" + position(mark));
            if (has_control(event.tag)) return fail("control character in a tag" + position(mark));
            const bool is_sequence = event.kind == Event::Kind::sequence_start;
            const std::size_t expected = next_count < counts.size() ? counts[next_count++] : 0;
            if (frames.size() == depth) frames.emplace_back();
            Frame& frame = frames[depth++];
            // The node itself is counted already: what it holds starts after it.
            frame.open(is_sequence, event.tag, event.anchor, mark, nodes - 1 + expanded_nodes, bytes, expected);
            bytes += frame.tag.size();
            return {};
        }
        case Event::Kind::collection_end: {
            Frame& done = frames[--depth];
            auto value = tag_collection(done.finish(), done.tag);
            if (!value) return fail(value.error().message + position(done.start));
            if (!done.anchor.empty())
                TRY(remember(done.anchor, *value, nodes + expanded_nodes - done.nodes_before, done.height,
                             bytes - done.bytes_before, done.start));
            return place(std::move(*value), done.height, done.start);
        }
        case Event::Kind::other:
            return {};
    }
    return {};
}

namespace {

/// libfyaml's diagnostics, caught as text instead of printed; the first
/// error of a text becomes the reader's description of it.
class Diagnostics {
public:
    Diagnostics() {
        fy_diag_cfg config;
        fy_diag_cfg_default(&config);
        config.fp = nullptr;
        config.output_fn = [](fy_diag*, void* user, const char* text, std::size_t size) {
            auto& self = *static_cast<Diagnostics*>(user);
            if (self.caught_.empty()) self.caught_.assign(text, size);
        };
        config.user = this;
        config.colorize = false;
        config.show_source = false;
        config.show_type = false;
        config.show_module = false;
        diag_ = fy_diag_create(&config);
    }
    Diagnostics(const Diagnostics&) = delete;
    Diagnostics& operator=(const Diagnostics&) = delete;
    ~Diagnostics() {
        if (diag_) fy_diag_unref(diag_);
    }

    fy_diag* get() const { return diag_; }

    /// "problem at line L column C" from a caught "<input>:L:C: error: problem".
    std::string problem() const {
        constexpr std::string_view marker = ": error: ";
        const std::string_view caught = caught_;
        const auto at = caught.find(marker);
        if (at == std::string_view::npos) return "YAML parser failed";
        std::string_view text = caught.substr(at + marker.size());
        text = text.substr(0, text.find('\n'));
        // The position is the two numbers before the marker.
        const std::string_view before = caught.substr(0, at);
        const auto column_at = before.rfind(':');
        const auto line_at = column_at == std::string_view::npos ? column_at : before.rfind(':', column_at - 1);
        if (line_at == std::string_view::npos) return std::string(text);
        return std::string(text) + " at line " + std::string(before.substr(line_at + 1, column_at - line_at - 1)) +
               " column " + std::string(before.substr(column_at + 1));
    }

    void reset() {
        caught_.clear();
        if (diag_) fy_diag_reset_error(diag_);
    }

private:
    fy_diag* diag_ = nullptr;
    std::string caught_;
};

/// One libfyaml parser, reset between texts so that its buffers are kept.
class Parser {
public:
    Parser() {
        config_.search_path = "";
        // YAML 1.2 without a directive; JSON is read as the YAML it is.
        config_.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_DEFAULT_VERSION_1_2 | FYPCF_JSON_NONE |
                                                        FYPCF_DISABLE_DEPTH_LIMIT);
        config_.diag = diagnostics_.get();
        parser_ = fy_parser_create(&config_);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    ~Parser() {
        if (parser_ && !broken_) fy_parser_destroy(parser_);
    }

    /// Starts reading `text`, which must outlive the reading.
    Result<void> start(std::string_view text) {
        if (!parser_) return fail("the YAML parser could not be made");
        // A parser stopped halfway is made anew. One that met an error of its
        // own is let go, not destroyed: libfyaml 0.7.12 can crash cleaning up
        // after some errors (its indentation stack is left broken), so its
        // memory is given up.
        if (failed_) {
            if (!broken_) fy_parser_destroy(parser_);
            diagnostics_.reset();
            parser_ = fy_parser_create(&config_);
            failed_ = broken_ = false;
            if (!parser_) return fail("the YAML parser could not be made");
        } else {
            fy_parser_reset(parser_);
        }
        text_ = text;
        if (fy_parser_set_string(parser_, text.data(), text.size()) != 0)
            return fail("the YAML parser could not take the text");
        return {};
    }

    /// Hands each event of the text to `on_event` until the stream ends;
    /// stops at the first error of either.
    template <class OnEvent>
    Result<void> each_event(OnEvent&& on_event) {
        for (;;) {
            fy_event* raw = fy_parser_parse(parser_);
            if (!raw) {
                if (fy_parser_get_stream_error(parser_)) {
                    failed_ = broken_ = true;
                    return fail(diagnostics_.problem());
                }
                return {};
            }
            const EventHandle handle{parser_, raw};
            const Event event = translate(*raw);
            if (auto handled = on_event(event); !handled) {
                // Stopped halfway through a stream: the next text starts afresh.
                failed_ = true;
                return handled;
            }
        }
    }

private:
    struct EventHandle {
        fy_parser* parser;
        fy_event* event;
        EventHandle(fy_parser* p, fy_event* e) : parser(p), event(e) {}
        EventHandle(const EventHandle&) = delete;
        EventHandle& operator=(const EventHandle&) = delete;
        ~EventHandle() { fy_parser_event_free(parser, event); }
    };

    static std::string_view text_of(fy_token* token) {
        if (!token) return {};
        std::size_t size = 0;
        const char* text = fy_token_get_text(token, &size);
        return text ? std::string_view(text, size) : std::string_view();
    }

    /// The text between a scalar token's quotes, as it stands in the source
    /// (the token's marks lie inside the quotes).
    std::string_view source_of(fy_token* token) const {
        const fy_mark* start = fy_token_start_mark(token);
        const fy_mark* end = fy_token_end_mark(token);
        if (!start || !end || end->input_pos >= text_.size() || end->input_pos < start->input_pos ||
            start->input_pos == 0 || text_[start->input_pos - 1] != '\'' || text_[end->input_pos] != '\'')
            return {};
        return text_.substr(start->input_pos, end->input_pos - start->input_pos);
    }

    static std::size_t occurrences_of_escaped_quote(std::string_view source) {
        std::size_t count = 0;
        for (std::size_t at = source.find("''"); at != std::string_view::npos; at = source.find("''", at + 2))
            ++count;
        return count;
    }

    /// A single-quoted scalar's value from its source: the parser copies the
    /// source instead where a scalar holds more than one escaped quote.
    /// Lines are folded as YAML says: one line break between two lines is a
    /// space, each further one a line feed; white space around breaks goes.
    static std::string single_quoted_text(std::string_view source) {
        std::vector<std::string_view> lines;
        for (;;) {
            const auto end = source.find_first_of("\r\n");
            lines.push_back(source.substr(0, end));
            if (end == std::string_view::npos) break;
            const std::size_t width = source.compare(end, 2, "\r\n") == 0 ? 2 : 1;
            source.remove_prefix(end + width);
        }
        constexpr std::string_view white = " \t";
        std::string out;
        std::size_t breaks = 0;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            std::string_view line = lines[k];
            if (k > 0) line.remove_prefix(std::min(line.size(), line.find_first_not_of(white)));
            if (k + 1 < lines.size()) {
                const auto last = line.find_last_not_of(white);
                line = last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
            }
            if (k > 0) {
                if (line.empty() && k + 1 < lines.size()) {
                    ++breaks;
                    continue;
                }
                out += breaks == 0 ? std::string(" ") : std::string(breaks, '\n');
                breaks = 0;
            }
            for (std::size_t at = 0; at < line.size(); ++at) {
                out += line[at];
                if (line[at] == '\'' && at + 1 < line.size() && line[at + 1] == '\'') ++at;
            }
        }
        return out;
    }

    /// A block scalar whose last line ends the text holds no final line
    /// break, as YAML says, but the parser gives it one.
    bool ends_text_without_break(fy_event& raw) const {
        const auto style = raw.scalar.value ? fy_token_scalar_style(raw.scalar.value) : FYSS_PLAIN;
        if (style != FYSS_LITERAL && style != FYSS_FOLDED) return false;
        if (text_.empty() || text_.back() == '\n' || text_.back() == '\r') return false;
        const fy_mark* end = fy_event_end_mark(&raw);
        if (!end || end->input_pos < text_.size()) return false;
        const std::string_view value = text_of(raw.scalar.value);
        return value.ends_with('\n');
    }

    Event translate(fy_event& raw) {
        Event event;
        if (const fy_mark* mark = fy_event_start_mark(&raw)) event.mark = Mark{mark->line, mark->column};
        switch (raw.type) {
            case FYET_DOCUMENT_START:
                event.kind = Event::Kind::document_start;
                break;
            case FYET_SCALAR:
                event.kind = Event::Kind::scalar;
                event.text = text_of(raw.scalar.value);
                event.tag = text_of(raw.scalar.tag);
                event.anchor = text_of(raw.scalar.anchor);
                event.plain = !raw.scalar.value || fy_token_scalar_style(raw.scalar.value) == FYSS_PLAIN;
                event.verbatim = !raw.scalar.value || fy_token_scalar_style(raw.scalar.value) != FYSS_DOUBLE_QUOTED;
                if (ends_text_without_break(raw)) event.text.remove_suffix(1);
                if (fy_token_scalar_style(raw.scalar.value) == FYSS_SINGLE_QUOTED) {
                    const std::string_view source = source_of(raw.scalar.value);
                    if (occurrences_of_escaped_quote(source) > 1) {
                        single_quoted_ = single_quoted_text(source);
                        event.text = single_quoted_;
                    }
                }
                break;
            case FYET_ALIAS:
                event.kind = Event::Kind::alias;
                event.text = text_of(raw.alias.anchor);
                break;
            case FYET_SEQUENCE_START:
                event.kind = Event::Kind::sequence_start;
                event.tag = text_of(raw.sequence_start.tag);
                event.anchor = text_of(raw.sequence_start.anchor);
                break;
            case FYET_MAPPING_START:
                event.kind = Event::Kind::mapping_start;
                event.tag = text_of(raw.mapping_start.tag);
                event.anchor = text_of(raw.mapping_start.anchor);
                break;
            case FYET_SEQUENCE_END:
            case FYET_MAPPING_END:
                event.kind = Event::Kind::collection_end;
                break;
            default:
                break;
        }
        return event;
    }

    Diagnostics diagnostics_;
    fy_parse_cfg config_{};
    fy_parser* parser_ = nullptr;
    std::string_view text_;
    std::string single_quoted_;  // the text of the event in hand, where made here
    bool failed_ = false;  // stopped before the end of its text
    bool broken_ = false;  // stopped by its own error: never cleaned up
};

/// The first pass over a large text: the items of each collection, in the
/// order the collections start. Refuses what the build would refuse by its
/// size or depth, before anything is built.
Result<std::vector<std::uint32_t>> count_items(Parser& parser) {
    std::vector<std::uint32_t> counts;
    std::vector<std::size_t> open;  // index into `counts` per open collection
    std::size_t nodes = 0;
    TRY(parser.each_event([&](const Event& event) -> Result<void> {
        switch (event.kind) {
            case Event::Kind::scalar:
            case Event::Kind::alias:
            case Event::Kind::sequence_start:
            case Event::Kind::mapping_start:
                if (event.kind != Event::Kind::alias && ++nodes > MAX_NODES)
                    return fail("the document holds more than " + std::to_string(MAX_NODES) + " nodes" +
                                position(event.mark));
                if (!open.empty()) ++counts[open.back()];
                if (event.kind == Event::Kind::sequence_start || event.kind == Event::Kind::mapping_start) {
                    if (open.size() >= MAX_DEPTH)
                        return fail("nesting deeper than " + std::to_string(MAX_DEPTH) + " levels" +
                                    position(event.mark));
                    open.push_back(counts.size());
                    counts.push_back(0);
                }
                return {};
            case Event::Kind::collection_end:
                // A mapping counted its keys and values: its entries are half.
                open.pop_back();
                return {};
            default:
                return {};
        }
    }));
    return counts;
}

}  // namespace

struct Reader::Parsing {
    Parser parser;
};

Reader::Reader() : memory_(std::make_unique<Memory>()), parsing_(std::make_unique<Parsing>()) {}
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;
Reader::~Reader() = default;

Result<std::optional<Value>> Reader::read_root(std::string_view text) {
    if (text.data() == nullptr) text = "";
    Memory& memory = *memory_;
    memory.reset();
    memory.counts.clear();
    Parser& parser = parsing_->parser;
    auto root = [&]() -> Result<std::optional<Value>> {
        // The parser passes bytes that are not UTF-8, and control characters
        // that YAML allows nowhere (not even a NUL), on into the values.
        if (!text::is_valid_utf8(text)) return fail("the text is not valid UTF-8");
        if (const auto control = first_control(text); control != std::string_view::npos)
            return fail("control character " + std::to_string(static_cast<int>(text[control])) + " at byte " +
                        std::to_string(control));
        if (text.size() >= COUNTED_TEXT_SIZE) {
            TRY(parser.start(text));
            memory.counts = TRY(count_items(parser));
        }
        TRY(parser.start(text));
        TRY(parser.each_event([&](const Event& event) { return memory.on_event(event); }));
        if (memory.documents == 0) return std::nullopt;
        return std::move(memory.root);
    }();
    // What a broken text left half-built is not kept for the next one, nor
    // the counts of a large one.
    if (!root) memory.frames.clear();
    memory.counts = {};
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
