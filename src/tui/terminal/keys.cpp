#include "tui/terminal/keys.h"

#include <optional>

#include "platform/text.h"

namespace tavrin_workflow::tui::terminal {
namespace {

constexpr char ESCAPE = '\x1b';

/// One event parsed from the front of the input; `length` 0 means the
/// bytes so far begin a sequence that needs more of them. `overlong` means
/// the event stands for a sequence whose rest is still to be dropped.
struct Parsed {
    Event event;
    std::size_t length = 0;
    bool overlong = false;
};

constexpr Parsed INCOMPLETE{OtherEvent{}, 0};

KeyEvent key(KeyCode code, KeyModifiers modifiers = {}) { return KeyEvent{code, modifiers, KeyEventKind::Press}; }

KeyEvent control(char32_t c) { return key(KeyCode::character(c), KeyModifiers{.control = true}); }

/// A single byte below 0x80 or one UTF-8 character.
Parsed parse_plain(std::string_view bytes, bool quiet) {
    const auto byte = static_cast<unsigned char>(bytes[0]);
    if (byte < 0x80) {
        switch (byte) {
            case 0x00: return {control(U' '), 1};
            case 0x09: return {key(KeyCode::of(Key::Tab)), 1};
            case 0x0D: return {key(KeyCode::of(Key::Enter)), 1};
            case 0x7F: return {key(KeyCode::of(Key::Backspace)), 1};
            default: break;
        }
        if (byte <= 0x1A) return {control(U'a' + byte - 1), 1};
        if (byte < 0x20) return {control(U'4' + byte - 0x1C), 1};
        return {key(KeyCode::character(byte)), 1};
    }
    const text::Decoded decoded = text::decode(bytes);
    if (decoded.valid) return {key(KeyCode::character(decoded.code_point)), decoded.length};
    const bool truncated = decoded.length == bytes.size() && byte >= 0xC2 && byte <= 0xF4;
    if (truncated && !quiet) return INCOMPLETE;
    return {OtherEvent{}, decoded.length};
}

KeyModifiers modifiers_of(unsigned value) {
    // The parameter is 1 plus a bit set: 1 Shift, 2 Alt, 4 Control.
    const unsigned bits = value > 0 ? value - 1 : 0;
    return KeyModifiers{.shift = (bits & 1) != 0, .control = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

KeyEventKind kind_of(unsigned value) {
    if (value == 2) return KeyEventKind::Repeat;
    if (value == 3) return KeyEventKind::Release;
    return KeyEventKind::Press;
}

std::optional<KeyCode> tilde_key(unsigned number) {
    switch (number) {
        case 1: case 7: return KeyCode::of(Key::Home);
        case 2: return KeyCode::of(Key::Insert);
        case 3: return KeyCode::of(Key::Delete);
        case 4: case 8: return KeyCode::of(Key::End);
        case 5: return KeyCode::of(Key::PageUp);
        case 6: return KeyCode::of(Key::PageDown);
        case 11: case 12: case 13: case 14: case 15: return KeyCode::function_key(static_cast<std::uint8_t>(number - 10));
        case 17: case 18: case 19: case 20: case 21: return KeyCode::function_key(static_cast<std::uint8_t>(number - 11));
        case 23: case 24: return KeyCode::function_key(static_cast<std::uint8_t>(number - 12));
        default: return std::nullopt;
    }
}

/// The key a final letter names, after CSI (with parameters) or SS3.
std::optional<KeyCode> letter_key(char final) {
    switch (final) {
        case 'A': return KeyCode::of(Key::Up);
        case 'B': return KeyCode::of(Key::Down);
        case 'C': return KeyCode::of(Key::Right);
        case 'D': return KeyCode::of(Key::Left);
        case 'H': return KeyCode::of(Key::Home);
        case 'F': return KeyCode::of(Key::End);
        case 'P': case 'Q': case 'R': case 'S': return KeyCode::function_key(static_cast<std::uint8_t>(final - 'P' + 1));
        case 'Z': return KeyCode::of(Key::BackTab);
        default: return std::nullopt;
    }
}

/// Parameters "n;m:k" of a CSI sequence: the key number, the modifiers and
/// the event kind, each 1 when absent.
struct Parameters {
    unsigned number = 1, modifiers = 1, kind = 1;
};

std::optional<Parameters> parse_parameters(std::string_view text) {
    unsigned fields[3] = {1, 1, 1};
    std::size_t field = 0;
    bool digits = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (!digits) fields[field] = 0;
            digits = true;
            if (fields[field] > 100000) return std::nullopt;
            fields[field] = fields[field] * 10 + static_cast<unsigned>(c - '0');
        } else if ((c == ';' && field == 0) || (c == ':' && field == 1)) {
            ++field;
            digits = false;
        } else {
            return std::nullopt;
        }
    }
    return Parameters{fields[0], fields[1], fields[2]};
}

Parsed parse_csi(std::string_view bytes, bool quiet) {
    std::size_t at = 2;
    while (at < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if (c >= 0x40 && c <= 0x7E) break;
        if (c < 0x20 || c > 0x3F) return {OtherEvent{}, at};  // not part of a sequence
        // Decided on the first bytes alone, so a sequence decodes the same however it is split.
        if (++at == KeyDecoder::MAX_SEQUENCE_BYTES) return {OtherEvent{}, at, true};
    }
    if (at == bytes.size()) {
        if (!quiet) return INCOMPLETE;
        if (at == 2) return {key(KeyCode::character(U'['), KeyModifiers{.alt = true}), 2};
        return {OtherEvent{}, at};
    }
    const char final = bytes[at];
    const std::size_t length = at + 1;
    const std::optional<Parameters> parameters = parse_parameters(bytes.substr(2, at - 2));
    if (!parameters) return {OtherEvent{}, length};

    std::optional<KeyCode> code = final == '~' ? tilde_key(parameters->number) : letter_key(final);
    if (!code) return {OtherEvent{}, length};
    KeyModifiers modifiers = modifiers_of(parameters->modifiers);
    if (code->key == Key::BackTab) modifiers.shift = true;
    return {KeyEvent{*code, modifiers, kind_of(parameters->kind)}, length};
}

Parsed parse(std::string_view bytes, bool quiet) {
    if (bytes[0] != ESCAPE) return parse_plain(bytes, quiet);
    if (bytes.size() == 1) return quiet ? Parsed{key(KeyCode::of(Key::Esc)), 1} : INCOMPLETE;
    switch (bytes[1]) {
        case '[': return parse_csi(bytes, quiet);
        case 'O': {
            if (bytes.size() == 2)
                return quiet ? Parsed{key(KeyCode::character(U'O'), KeyModifiers{.alt = true}), 2} : INCOMPLETE;
            const std::optional<KeyCode> code = bytes[2] == 'Z' ? std::nullopt : letter_key(bytes[2]);
            if (!code) return {OtherEvent{}, 3};
            return {key(*code), 3};
        }
        case ESCAPE: return {key(KeyCode::of(Key::Esc)), 1};  // the second one starts anew
        default: break;
    }
    Parsed inner = parse_plain(bytes.substr(1), quiet);
    if (inner.length == 0) return INCOMPLETE;
    if (auto* event = std::get_if<KeyEvent>(&inner.event)) event->modifiers.alt = true;
    return {inner.event, inner.length + 1};
}

}  // namespace

std::vector<Event> KeyDecoder::feed(std::string_view bytes) {
    // Only an unfinished sequence waits, and it is shorter than the longest
    // kept: a read costs its own length and that sequence at most.
    pending_ += bytes;
    return decode(false);
}

std::vector<Event> KeyDecoder::time_out() {
    auto events = decode(true);
    dropping_ = false;
    return events;
}

std::vector<Event> KeyDecoder::decode(bool timed_out) {
    std::vector<Event> events;
    std::string_view rest = pending_;
    while (!rest.empty()) {
        if (dropping_) {
            drop_overlong(rest);
            continue;
        }
        // After a time-out every byte makes an event: nothing more will come.
        const Parsed parsed = parse(rest, timed_out);
        if (parsed.length == 0) break;
        events.push_back(parsed.event);
        rest.remove_prefix(parsed.length);
        dropping_ = parsed.overlong;
    }
    pending_.erase(0, pending_.size() - rest.size());
    return events;
}

void KeyDecoder::drop_overlong(std::string_view& rest) {
    // Parameter and intermediate bytes go; a final byte goes and ends the
    // sequence; anything else ends it and is read on its own.
    std::size_t at = 0;
    while (at < rest.size()) {
        const auto c = static_cast<unsigned char>(rest[at]);
        if (c < 0x20 || c > 0x7E) {
            dropping_ = false;
            break;
        }
        ++at;
        if (c >= 0x40) {
            dropping_ = false;
            break;
        }
    }
    rest.remove_prefix(at);
}

}  // namespace tavrin_workflow::tui::terminal
