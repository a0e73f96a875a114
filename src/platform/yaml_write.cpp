#include <yaml.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/text.h"
#include "platform/yaml.h"
#include "platform/yaml_scalar.h"

namespace tavrin_workflow::yaml {

using scalar::core_tag;
using scalar::is_leading_zero_digits;
using scalar::plain_value;

namespace {

struct Emitter {
    yaml_emitter_t emitter;
    Emitter() { yaml_emitter_initialize(&emitter); }
    ~Emitter() { yaml_emitter_delete(&emitter); }
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;
};

/// Tags that libyaml would write in a form its reader rejects, set aside
/// while the emitter writes a stand-in for each.
struct VerbatimTags {
    /// Each stand-in is this and its index; when the text holds it elsewhere,
    /// the value is written again with another.
    std::string stand_in;
    std::vector<std::string> tags{};
};

constexpr std::string_view CORE_PREFIX = "tag:yaml.org,2002:";

/// The emitter writes a tag under its "!" or "!!" handle as the handle and
/// the rest, keeping ",", "[" and "]", where the reader ends the short form.
bool short_form_breaks(std::string_view tag) {
    std::string_view rest;
    if (tag.starts_with(CORE_PREFIX)) {
        rest = tag.substr(CORE_PREFIX.size());
    } else if (tag.starts_with('!')) {
        rest = tag.substr(1);
    } else {
        return false;  // no handle fits: the emitter writes it verbatim itself
    }
    return rest.find_first_of(",[]") != std::string_view::npos;
}

/// `tag` as the reader takes it between "!<" and ">": URI characters as
/// they are, every other byte escaped as "%" and two hex digits.
std::string verbatim(std::string_view tag) {
    constexpr std::string_view kept = "-_;/?:@&=+$,.!~*'()[]";
    constexpr std::string_view hex = "0123456789ABCDEF";
    std::string out = "!<";
    for (const char c : tag) {
        const auto byte = static_cast<unsigned char>(c);
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alphanumeric || kept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out + ">";
}

int append_output(void* data, unsigned char* buffer, std::size_t size) {
    static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
    return 1;
}

/// Emits an event that `initialized` reports as built; the emitter frees it.
Result<void> emit(yaml_emitter_t& emitter, yaml_event_t& event, int initialized) {
    if (!initialized) return fail("text or tag is not valid UTF-8");
    if (!yaml_emitter_emit(&emitter, &event))
        return fail(emitter.problem ? emitter.problem : "YAML emitter failed");
    return {};
}

const yaml_char_t* bytes(const std::string* text) {
    return text ? reinterpret_cast<const yaml_char_t*>(text->c_str()) : nullptr;
}

std::string format_float(double number) {
    if (std::isnan(number)) return ".nan";
    if (std::isinf(number)) return number > 0 ? ".inf" : "-.inf";
    char digits[32];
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
    const auto as_plain = plain_value(text);
    if (!as_plain || !std::holds_alternative<std::string>(as_plain->data) || is_leading_zero_digits(text))
        return YAML_SINGLE_QUOTED_SCALAR_STYLE;
    // The emitter still quotes where its own analysis forbids a plain scalar.
    return YAML_PLAIN_SCALAR_STYLE;
}

/// How a collection is laid out: block style, except where block style does
/// not read back (inside the key of a mapping).
enum class Layout { block, flow };

/// Where a node stands: at the top of the text a tagged block scalar does not
/// read back without a document marker.
enum class Place { top, inside };

Result<void> emit_scalar(yaml_emitter_t& emitter, std::string_view text, const std::string* tag,
                         yaml_scalar_style_t style = YAML_PLAIN_SCALAR_STYLE) {
    if (text.size() > INT_MAX) return fail("string too long to write");
    // libyaml lets through surrogates and code points past U+10FFFF, which
    // the reader refuses: what is written must read back.
    if (!text::is_valid_utf8(text) || (tag && !text::is_valid_utf8(*tag)))
        return fail("text or tag is not valid UTF-8");
    const int implicit = tag ? 0 : 1;
    yaml_event_t event;
    const auto* value = reinterpret_cast<const yaml_char_t*>(text.data());
    return emit(emitter, event,
                yaml_scalar_event_initialize(&event, nullptr, bytes(tag), value, static_cast<int>(text.size()),
                                             implicit, implicit, style));
}

Result<void> emit_value(yaml_emitter_t& emitter, VerbatimTags& verbatim_tags, const Value& value,
                        const std::string* tag, Layout layout = Layout::block, Place place = Place::inside) {
    const int implicit = tag ? 0 : 1;
    return std::visit([&](const auto& v) -> Result<void> {
        using T = std::decay_t<decltype(v)>;
        yaml_event_t event;  // for the collections' start and end
        if constexpr (std::is_same_v<T, Null>) {
            return emit_scalar(emitter, "null", tag);
        } else if constexpr (std::is_same_v<T, bool>) {
            return emit_scalar(emitter, v ? "true" : "false", tag);
        } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
            return emit_scalar(emitter, std::to_string(v), tag);
        } else if constexpr (std::is_same_v<T, double>) {
            return emit_scalar(emitter, format_float(v), tag);
        } else if constexpr (std::is_same_v<T, std::string>) {
            auto style = string_style(v);
            if (style == YAML_LITERAL_SCALAR_STYLE && tag && place == Place::top)
                style = YAML_DOUBLE_QUOTED_SCALAR_STYLE;
            return emit_scalar(emitter, v, tag, style);
        } else if constexpr (std::is_same_v<T, Sequence>) {
            const auto style =
                v.empty() || layout == Layout::flow ? YAML_FLOW_SEQUENCE_STYLE : YAML_BLOCK_SEQUENCE_STYLE;
            TRY(emit(emitter, event,
                     yaml_sequence_start_event_initialize(&event, nullptr, bytes(tag), implicit, style)));
            for (const Value& item : v) TRY(emit_value(emitter, verbatim_tags, item, nullptr, layout));
            return emit(emitter, event, yaml_sequence_end_event_initialize(&event));
        } else if constexpr (std::is_same_v<T, Mapping>) {
            const auto style =
                v.empty() || layout == Layout::flow ? YAML_FLOW_MAPPING_STYLE : YAML_BLOCK_MAPPING_STYLE;
            TRY(emit(emitter, event,
                     yaml_mapping_start_event_initialize(&event, nullptr, bytes(tag), implicit, style)));
            for (const auto& [key, item] : v) {
                // Block collections nested in an explicit key ("? ? - 1") are
                // misread by the parser; in flow style they read back.
                TRY(emit_value(emitter, verbatim_tags, key, nullptr, Layout::flow));
                TRY(emit_value(emitter, verbatim_tags, item, nullptr, layout));
            }
            return emit(emitter, event, yaml_mapping_end_event_initialize(&event));
        } else {
            // A node carries one tag, and a tag the reader applies would not come back.
            if (tag) return fail("cannot write a tagged value inside another tagged value");
            if (v.tag.empty() || v.tag == "!" || core_tag(v.tag))
                return fail("cannot write the tag \"" + v.tag + "\" on a tagged value");
            const Value& inner = v.value ? *v.value : Value{};
            if (!text::is_valid_utf8(v.tag)) return fail("text or tag is not valid UTF-8");
            if (!short_form_breaks(v.tag)) return emit_value(emitter, verbatim_tags, inner, &v.tag, layout, place);
            const std::string stand_in = verbatim_tags.stand_in + std::to_string(verbatim_tags.tags.size());
            verbatim_tags.tags.push_back(v.tag);
            return emit_value(emitter, verbatim_tags, inner, &stand_in, layout, place);
        }
    }, value.data);
}

Result<std::string> write_once(const Value& value, VerbatimTags& verbatim_tags) {
    Emitter owner;
    yaml_emitter_t& emitter = owner.emitter;
    std::string out;
    yaml_emitter_set_output(&emitter, append_output, &out);
    yaml_emitter_set_unicode(&emitter, 1);
    yaml_emitter_set_width(&emitter, -1);
    yaml_emitter_set_indent(&emitter, 2);
    yaml_event_t event;
    TRY(emit(emitter, event, yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING)));
    TRY(emit(emitter, event, yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1)));
    TRY(emit_value(emitter, verbatim_tags, value, nullptr, Layout::block, Place::top));
    TRY(emit(emitter, event, yaml_document_end_event_initialize(&event, 1)));
    TRY(emit(emitter, event, yaml_stream_end_event_initialize(&event)));
    // After a "|+" block the emitter closes the document with "..." although
    // the end of the text ends the block just as well.
    if (out.ends_with("\n...\n")) out.resize(out.size() - 4);
    return out;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}  // namespace

Result<std::string> write(const Value& value) {
    for (std::size_t attempt = 0;; ++attempt) {
        VerbatimTags verbatim_tags{"tavrin-verbatim-" + std::to_string(attempt) + "-"};
        std::string out = TRY(write_once(value, verbatim_tags));
        if (verbatim_tags.tags.empty()) return out;
        // Each stand-in is written once, in order; any other occurrence is the
        // value's own text, and the next attempt takes another stand-in.
        const std::string written = "!<" + verbatim_tags.stand_in;
        if (occurrences(out, written) != verbatim_tags.tags.size()) continue;
        std::string replaced;
        std::size_t from = 0;
        for (std::size_t k = 0; k < verbatim_tags.tags.size(); ++k) {
            const std::size_t at = out.find(written, from);
            replaced.append(out, from, at - from);
            replaced += verbatim(verbatim_tags.tags[k]);
            from = at + written.size() + std::to_string(k).size() + 1;  // and its closing ">"
        }
        replaced.append(out, from);
        return replaced;
    }
}

}  // namespace tavrin_workflow::yaml
