#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavrin_workflow::tui::terminal {

enum class Key : std::uint8_t {
    Character,  ///< `KeyCode::code_point` holds it
    Enter, Esc, Tab, BackTab,
    Up, Down, Left, Right,
    Backspace, Home, End, PageUp, PageDown, Delete, Insert,
    Function,   ///< F1 to F12; `KeyCode::number` holds which
    Other,      ///< a key the decoder does not name
};

struct KeyCode {
    Key key = Key::Other;
    char32_t code_point = 0;
    std::uint8_t number = 0;

    static constexpr KeyCode of(Key key) { return KeyCode{key, 0, 0}; }
    static constexpr KeyCode character(char32_t code_point) { return KeyCode{Key::Character, code_point, 0}; }
    static constexpr KeyCode function_key(std::uint8_t number) { return KeyCode{Key::Function, 0, number}; }

    bool operator==(const KeyCode&) const = default;
};

struct KeyModifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;

    bool operator==(const KeyModifiers&) const = default;
};

enum class KeyEventKind : std::uint8_t { Press, Repeat, Release };

struct KeyEvent {
    KeyCode code{};
    KeyModifiers modifiers{};
    KeyEventKind kind = KeyEventKind::Press;

    bool operator==(const KeyEvent&) const = default;
};

/// Input that is not a key: a sequence the decoder does not know (mouse,
/// focus and the like) or bytes that are not text.
struct OtherEvent {
    bool operator==(const OtherEvent&) const = default;
};

using Event = std::variant<KeyEvent, OtherEvent>;

/// Turns the bytes a terminal sends in raw mode into events. A sequence
/// may arrive split over several reads; an ESC that nothing follows before
/// the input goes quiet is the Esc key, which the caller signals with
/// `time_out`.
class KeyDecoder {
public:
    /// The longest sequence read whole, far beyond any a terminal sends for
    /// a key. A longer one is a single `OtherEvent`, and its rest is dropped
    /// as it comes instead of waiting in memory.
    static constexpr std::size_t MAX_SEQUENCE_BYTES = 256;

    /// The events that `bytes` complete, in order.
    [[nodiscard]] std::vector<Event> feed(std::string_view bytes);
    /// The input went quiet: what waits for more bytes is taken as it is.
    [[nodiscard]] std::vector<Event> time_out();
    /// Whether an unfinished sequence waits for more bytes or a time-out.
    [[nodiscard]] bool pending() const { return dropping_ || !pending_.empty(); }
    /// The bytes kept for an unfinished sequence: fewer than `MAX_SEQUENCE_BYTES`.
    [[nodiscard]] std::size_t pending_bytes() const { return pending_.size(); }

private:
    /// The events of what is pending, as far as it reads; `timed_out` reads
    /// it to the end.
    [[nodiscard]] std::vector<Event> decode(bool timed_out);
    void drop_overlong(std::string_view& rest);

    std::string pending_;
    /// The rest of an overlong sequence is being dropped.
    bool dropping_ = false;
};

}  // namespace tavrin_workflow::tui::terminal
