/*
 * Checks how KeyDecoder turns terminal bytes into key events. feed returns the events that are
 * complete and holds back bytes that may be the start of a longer sequence; time_out settles what
 * is held when nothing more comes. The tests feed whole strings, split sequences and sequences
 * that are far too long, and watch pending and pending_bytes to see what the decoder still waits
 * for.
 */
#include "tui/terminal/keys.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace tavrin_workflow::tui::terminal {
namespace {

KeyEvent press(KeyCode code, KeyModifiers modifiers = {}) { return KeyEvent{code, modifiers, KeyEventKind::Press}; }
KeyEvent named(Key key, KeyModifiers modifiers = {}) { return press(KeyCode::of(key), modifiers); }
KeyEvent character(char32_t c, KeyModifiers modifiers = {}) { return press(KeyCode::character(c), modifiers); }

constexpr KeyModifiers SHIFT{.shift = true};
constexpr KeyModifiers CONTROL{.control = true};
constexpr KeyModifiers ALT{.alt = true};

// Acts as if the input went quiet after the last byte: time_out settles whatever feed held back,
// so a lone ESC comes out as Esc instead of being lost.
std::vector<Event> decode_all(std::string_view bytes) {
    KeyDecoder decoder;
    std::vector<Event> events = decoder.feed(bytes);
    for (Event& event : decoder.time_out()) events.push_back(event);
    return events;
}

TEST(TerminalKeys, DecodesByteStrings) {
    struct Case {
        std::string bytes;
        std::vector<Event> expected;
    };
    // The number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Control, so 5 is
    // Control and 8 is all three; after a colon, 2 is a repeat and 3 a release. Bytes 1 to 26 are
    // Control with a letter, except Tab and Enter, and "\n" is therefore Ctrl+J and not Enter.
    // Literals such as "\x1b" "a" are split because a hex escape takes in every hex digit that
    // follows it.
    const Case cases[] = {
        {"q", {character(U'q')}},
        {"Q", {character(U'Q')}},
        {"\t", {named(Key::Tab)}},
        {"\r", {named(Key::Enter)}},
        {"\n", {character(U'j', CONTROL)}},
        {"\x01", {character(U'a', CONTROL)}},
        {"\x03", {character(U'c', CONTROL)}},
        {"\x08", {character(U'h', CONTROL)}},
        {"\x1a", {character(U'z', CONTROL)}},
        {std::string("\0", 1), {character(U' ', CONTROL)}},
        {"\x7f", {named(Key::Backspace)}},
        {"\x1b", {named(Key::Esc)}},
        {"\x1b" "a", {character(U'a', ALT)}},
        {"\x1b\x7f", {named(Key::Backspace, ALT)}},
        {"\x1b\x1b", {named(Key::Esc), named(Key::Esc)}},
        {"\x1b[A", {named(Key::Up)}},
        {"\x1b[B", {named(Key::Down)}},
        {"\x1b[C", {named(Key::Right)}},
        {"\x1b[D", {named(Key::Left)}},
        {"\x1bOA", {named(Key::Up)}},
        {"\x1b[H", {named(Key::Home)}},
        {"\x1b[F", {named(Key::End)}},
        {"\x1bOH", {named(Key::Home)}},
        {"\x1b[1~", {named(Key::Home)}},
        {"\x1b[4~", {named(Key::End)}},
        {"\x1b[2~", {named(Key::Insert)}},
        {"\x1b[3~", {named(Key::Delete)}},
        {"\x1b[5~", {named(Key::PageUp)}},
        {"\x1b[6~", {named(Key::PageDown)}},
        {"\x1bOP", {press(KeyCode::function_key(1))}},
        {"\x1b[15~", {press(KeyCode::function_key(5))}},
        {"\x1b[24~", {press(KeyCode::function_key(12))}},
        {"\x1b[Z", {named(Key::BackTab, SHIFT)}},
        {"\x1b[1;5A", {named(Key::Up, CONTROL)}},
        {"\x1b[1;2B", {named(Key::Down, SHIFT)}},
        {"\x1b[1;3C", {named(Key::Right, ALT)}},
        {"\x1b[1;8D", {named(Key::Left, {.shift = true, .control = true, .alt = true})}},
        {"\x1b[3;5~", {named(Key::Delete, CONTROL)}},
        {"\x1b[1;1:3A", {KeyEvent{KeyCode::of(Key::Up), {}, KeyEventKind::Release}}},
        {"\x1b[1;1:2A", {KeyEvent{KeyCode::of(Key::Up), {}, KeyEventKind::Repeat}}},
        {"é", {character(U'é')}},
        {"日", {character(U'日')}},
        {"😀", {character(U'😀')}},
        {"\x1b" "é", {character(U'é', ALT)}},
        {"jk", {character(U'j'), character(U'k')}},
        {"\x1b[Ak", {named(Key::Up), character(U'k')}},
        {"\x1b[I", {OtherEvent{}}},                       // focus, never asked for
        {"\x1b[<0;1;1M", {OtherEvent{}}},                 // mouse
        {"\x1b[99~", {OtherEvent{}}},
        {"\xff" "a", {OtherEvent{}, character(U'a')}},  // not UTF-8
        {"\x1b[", {character(U'[', ALT)}},               // quiet after ESC [
        {"\x1bO", {character(U'O', ALT)}},
    };
    // The bytes serve as the name of the case, and PrintToString escapes those that can't be
    // shown.
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes), c.expected) << ::testing::PrintToString(c.bytes);
}

TEST(TerminalKeys, SequencesSplitOverReadsWaitForTheRest) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    // A lone ESC may be the Esc key or the start of a sequence, so it waits. The next two reads
    // add "[1;" and "5A", and only the final A makes it an event.
    EXPECT_TRUE(decoder.pending());
    EXPECT_TRUE(decoder.feed("[1;").empty());
    EXPECT_EQ(decoder.feed("5A"), std::vector<Event>{named(Key::Up, CONTROL)});
    EXPECT_FALSE(decoder.pending());

    EXPECT_TRUE(decoder.feed("\xe6\x97").empty());  // two of the three bytes of 日
    EXPECT_EQ(decoder.feed("\xa5x"), (std::vector<Event>{character(U'日'), character(U'x')}));
}

TEST(TerminalKeys, TimeOutResolvesWhatWaits) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b").empty());
    EXPECT_EQ(decoder.time_out(), std::vector<Event>{named(Key::Esc)});
    EXPECT_FALSE(decoder.pending());
    // A second time-out has nothing to settle and must not report Esc again.
    EXPECT_TRUE(decoder.time_out().empty());

    // An ESC then a key after the time-out is Esc and the key, not Alt+key.
    EXPECT_EQ(decoder.feed("q"), std::vector<Event>{character(U'q')});

    EXPECT_TRUE(decoder.feed("\x1b[1;").empty());
    // Once parameters have been read, the bytes can't be typed keys any more, so they become one
    // OtherEvent. A bare ESC [ is different and gives Alt+[, as in the table above.
    EXPECT_EQ(decoder.time_out(), std::vector<Event>{OtherEvent{}});
    EXPECT_TRUE(decoder.feed("\xe6").empty());
    EXPECT_EQ(decoder.time_out(), std::vector<Event>{OtherEvent{}});
}


TEST(TerminalKeys, ASequenceTooLongForAKeyIsOneEventWhateverFollows) {
    constexpr std::size_t most = KeyDecoder::MAX_SEQUENCE_BYTES;
    const std::string csi = "\x1b[";
    // ESC, "[", parameters and the final byte: the longest sequence read whole.
    const std::string longest = csi + std::string(most - 6, '0') + "1;5A";
    // The 2 bytes of csi, most - 6 zeros and the 4 bytes of "1;5A" add up to most. The zeros only
    // pad the first parameter, which still reads as 1, so the key remains Ctrl+Up.
    ASSERT_EQ(longest.size(), most);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Event> expected;
    };
    // The bytes of an overlong sequence must not come out as typed keys. It is swallowed up to its
    // final byte, so in "A5" the A ends it and the 5 is a key again. A byte that can't belong to
    // it, such as \x01, ends it too but is decoded in its own right. One that never ends gives a
    // single event, with no second one at the time-out.
    const Case cases[] = {
        {"the longest read whole", longest + "q", {named(Key::Up, CONTROL), character(U'q')}},
        {"one byte longer", csi + "0" + longest.substr(2) + "q", {OtherEvent{}, character(U'q')}},
        {"ended by its final byte", csi + std::string(100000, '1') + "A5", {OtherEvent{}, character(U'5')}},
        {"ended by a byte outside it", csi + std::string(1000, ';') + "\x01", {OtherEvent{}, character(U'a', CONTROL)}},
        {"never ended", csi + std::string(1000, '1'), {OtherEvent{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode_all(c.bytes), c.expected);
        // Byte by byte: the same events, and nothing long waits in memory.
        KeyDecoder decoder;
        std::vector<Event> events;
        std::size_t kept = 0;
        for (char byte : c.bytes) {
            for (Event& event : decoder.feed(std::string_view(&byte, 1))) events.push_back(event);
            // Remembers the most bytes that ever waited between two reads.
            kept = std::max(kept, decoder.pending_bytes());
        }
        for (Event& event : decoder.time_out()) events.push_back(event);
        EXPECT_EQ(events, c.expected);
        // Less than, not equal: the longest sequence waits with most - 1 bytes, and its final byte
        // completes it within the same feed.
        EXPECT_LT(kept, most);
    }
}

TEST(TerminalKeys, AnEndlessSequenceWaitsForATimeOutAndKeepsNothing) {
    KeyDecoder decoder;
    EXPECT_TRUE(decoder.feed("\x1b[").empty());
    std::vector<Event> events;
    std::size_t kept = 0;
    // 256 reads of 4096 bytes are 1 MiB of parameters without a final byte.
    for (int read = 0; read < 256; ++read) {
        for (Event& event : decoder.feed(std::string(4096, '1'))) events.push_back(event);
        kept = std::max(kept, decoder.pending_bytes());
    }
    // The event has come out during the reads, as soon as the sequence was too long. The decoder
    // is still pending because it goes on discarding; the time-out ends that without another
    // event.
    EXPECT_EQ(events, std::vector<Event>{OtherEvent{}});
    EXPECT_LT(kept, KeyDecoder::MAX_SEQUENCE_BYTES);
    EXPECT_TRUE(decoder.pending());
    EXPECT_TRUE(decoder.time_out().empty());
    EXPECT_FALSE(decoder.pending());
    // A digit is a key again; without the time-out it would have been swallowed as one more
    // parameter.
    EXPECT_EQ(decoder.feed("1"), std::vector<Event>{character(U'1')});
}

}  // namespace
}  // namespace tavrin_workflow::tui::terminal
