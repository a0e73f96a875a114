/*
 * Checks the UTF-8 helpers with tables of raw bytes and expected results, from decoding and lossy
 * replacement to case mapping, white space and column width. One rule links the tables: a maximal
 * invalid sequence is one unit and becomes one U+FFFD, so the lengths expected of `decode` predict
 * how many replacements `lossy_utf8` and `printable` make. Failing rows are named through
 * PrintToString, which keeps unprintable bytes legible in the trace.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin_workflow::text {
namespace {

using namespace std::string_literals;

// For invalid input `length` still says how many bytes to step over, and `code_point` is then
// U+FFFD.
struct DecodeCase {
    std::string bytes;
    char32_t code_point;
    std::size_t length;
    bool valid;
};

// An invalid sequence runs only as far as its bytes could still begin a valid character. F0 9F 98
// before 'x' therefore takes three bytes and leaves the 'x'. E0 80 80 takes just one, because
// after E0 the second byte must be at least A0; likewise ED allows at most 9F there and F4 at most
// 8F.
TEST(TextDecode, TakesOneCharacterOrOneMaximalInvalidSequence) {
    const std::vector<DecodeCase> cases = {
        {"a", U'a', 1, true},
        {"\xC3\xA9z", U'é', 2, true},
        {"\xE2\x82\xAC", U'€', 3, true},
        {"\xF0\x9F\x98\x80", U'😀', 4, true},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
        {"\xF0\x9F\x98", 0xFFFD, 3, false},      // truncated four-byte form
        {"\xF0\x9F\x98x", 0xFFFD, 3, false},     // cut short by a non-continuation
        {"\xE2\x82", 0xFFFD, 2, false},
        {"\xFF", 0xFFFD, 1, false},
        {"\x80", 0xFFFD, 1, false},              // lone continuation
        {"\xC0\x80", 0xFFFD, 1, false},          // C0 never starts a character
        {"\xC1\xBF", 0xFFFD, 1, false},
        {"\xE0\x80\x80", 0xFFFD, 1, false},      // overlong three-byte form
        {"\xED\xA0\x80", 0xFFFD, 1, false},      // surrogate
        {"\xF0\x80\x80\x80", 0xFFFD, 1, false},  // overlong four-byte form
        {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", 0xFFFD, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        const Decoded decoded = decode(c.bytes);
        EXPECT_EQ(decoded.code_point, c.code_point);
        EXPECT_EQ(decoded.length, c.length);
        EXPECT_EQ(decoded.valid, c.valid);
    }
}

TEST(TextLossy, ReplacesEachMaximalInvalidSequenceOnce) {
    // A \x escape takes every hex digit that follows it, so literals such as "\xC3\xA9"
    // "89abcdefgh" are split to end the escape before the text. ED A0 80 gives three replacements:
    // ED cannot be followed by A0, and the two bytes left are lone continuations.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain ascii", "plain ascii"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"a\xF0\x9F\x98z", "a\uFFFDz"},
        {"\xFF", "\uFFFD"},
        {"\xC0\x80", "\uFFFD\uFFFD"},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"\xE2\x82\xE2\x82\xAC", "\uFFFD\u20AC"},
        {"x\xF0\x9F\x98", "x\uFFFD"},
        // Long enough that ASCII runs are taken eight bytes at a time.
        {"0123456789abcdef\xFF", "0123456789abcdef\uFFFD"},
        {"0123456\xC3\xA9" "89abcdefgh", "0123456\xC3\xA9" "89abcdefgh"},
        {"01234567\xE2\x82" "abcdefgh", "01234567\uFFFD" "abcdefgh"},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(lossy_utf8(bytes), expected);
        // Replacing an invalid sequence always changes the bytes, so text that comes back
        // unchanged is exactly the valid text.
        EXPECT_EQ(is_valid_utf8(bytes), bytes == expected);
    }
}

TEST(TextLossy, DisplayPathShowsOneReplacementForAnInvalidByte) {
    EXPECT_EQ(display_path(std::filesystem::path("/repo/workflow") / "bad\xFFname"),
              "/repo/workflow/bad\uFFFDname");
    EXPECT_EQ(display_path("relative/\xC3\xA9t\xC3\xA9"), "relative/\xC3\xA9t\xC3\xA9");
}

// Being valid UTF-8 is not enough to pass: C2 9B encodes the control U+009B, which terminals may
// take as the start of an escape sequence, and it is replaced like ESC itself. A tab becomes one
// space, and CR LF becomes two replacements, one for each control. The NUL is appended separately
// because a literal converted to std::string would end there.
TEST(TextPrintable, LeavesNothingATerminalWouldActOn) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain, caf\xC3\xA9 \xF0\x9F\x98\x80 \xE6\x97\xA5", "plain, caf\xC3\xA9 \xF0\x9F\x98\x80 \xE6\x97\xA5"},
        {"x \x1b]2;PWNED\x07\x1b[2J", "x \uFFFD]2;PWNED\uFFFD\uFFFD[2J"},
        {"one\ntwo\rthree\r\n", "one\uFFFDtwo\uFFFDthree\uFFFD\uFFFD"},
        {"a\tb\t\tc", "a b  c"},
        {"del\x7f c1\xC2\x9B[2J nul" + std::string(1, '\0'), "del\uFFFD c1\uFFFD[2J nul\uFFFD"},
        {"bad\xFF\xC0\x80 cut\xE2\x82", "bad\uFFFD\uFFFD\uFFFD cut\uFFFD"},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(printable(bytes), expected);
    }
}

// The last two values are a surrogate and the first number past U+10FFFF; neither has a UTF-8
// form, so each adds one U+FFFD.
TEST(TextEncode, AppendsUtf8AndReplacesNonScalarValues) {
    std::string out;
    for (char32_t c : {U'a', U'é', U'€', U'😀', char32_t{0xD800}, char32_t{0x110000}}) append_utf8(out, c);
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\uFFFD\uFFFD");
}

// A full mapping may yield several characters, hence the string results: U+00DF gives "SS" and the
// ligature U+FB03 gives "FFI". The mapping need not be reversible either: the Kelvin sign U+212A
// lowers to a plain 'k' but is its own upper case. Sigma lowers to U+03C3, never the word-final
// form, as one character carries no context.
TEST(TextCase, UsesFullMappingsOfOneCharacter) {
    struct Case {
        char32_t code_point;
        std::string upper;
        std::string lower;
    };
    const std::vector<Case> cases = {
        {U'a', "A", "a"},
        {U'Z', "Z", "z"},
        {U'7', "7", "7"},
        {U'-', "-", "-"},
        {U'ß', "SS", "\u00DF"},
        {0x0130, "\u0130", "i\u0307"},
        {0x01C6, "\u01C4", "\u01C6"},
        {0x01C5, "\u01C4", "\u01C6"},
        {0x212A, "\u212A", "k"},
        {U'ö', "\u00D6", "\u00F6"},
        {U'Σ', "\u03A3", "\u03C3"},
        {0xFB03, "FFI", "\uFB03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.code_point));
        EXPECT_EQ(to_upper(c.code_point), c.upper);
        EXPECT_EQ(to_lower(c.code_point), c.lower);
    }
}

TEST(TextWhiteSpace, FollowsTheUnicodeProperty) {
    for (char32_t c : {U' ', U'\t', U'\n', U'\r', char32_t{0x0B}, char32_t{0x0C}, char32_t{0x85}, char32_t{0xA0},
                       char32_t{0x1680}, char32_t{0x2003}, char32_t{0x2028}, char32_t{0x202F}, char32_t{0x3000}})
        EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
    // Zero-width space and the byte-order mark are not White_Space.
    for (char32_t c : {U'a', U'_', char32_t{0x200B}, char32_t{0xFEFF}, char32_t{0xFFFD}})
        EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
}

// Trimming has to step by whole characters at both ends, since U+00A0 or U+3000 takes several
// bytes. An invalid byte counts as content, so it stops the trimming and stays as it is.
TEST(TextWhiteSpace, TrimsBothEndsOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"   ", ""},
        {"word", "word"},
        {"  two words\t\n", "two words"},
        {"\u00A0\u3000name\u2003\u0085", "name"},
        {"\u200Bname\u200B", "\u200Bname\u200B"},
        {" \xFF ", "\xFF"},
        {"\xFF \xFF", "\xFF \xFF"},
        {"a \u3000 b", "a \u3000 b"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(value));
        EXPECT_EQ(trim_white_space(value), expected);
    }
}

TEST(TextWidth, CountsColumnsPerGlyph) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"", 0},
        {"hello", 5},
        {"\u65E5\u672C\u8A9E", 6},           // CJK
        {"\uFF21", 2},                       // fullwidth A
        {"e\u0301", 1},                      // combining acute
        {"\u0301", 0},
        {"\u200B", 0},
        {"\U0001F600", 2},
        {"\u2764", 1},                       // heart, text presentation by default
        {"\u2764\uFE0F", 2},                 // ... and emoji presentation
        {"\U0001F44D\U0001F3FD", 2},         // skin-tone modifier
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 2},
        {"\U0001F1E9\U0001F1EA", 2},         // flag
        {"a\u2764\uFE0Fb", 4},
        {"\r\n", 1},
        {"a\tb", 3},
        {"\xFF", 1},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(::testing::PrintToString(value));
        EXPECT_EQ(display_width(value), expected);
    }
}

// Here a character is measured without its neighbours, so U+FE0F is 0 although it widens a heart
// before it in `display_width`. A tab is also 0 here, while `display_width` counts it as one
// column.
TEST(TextWidth, CharWidthIsPerCharacter) {
    EXPECT_EQ(char_width(U'a'), 1u);
    EXPECT_EQ(char_width(0x65E5), 2u);
    EXPECT_EQ(char_width(0x0301), 0u);
    EXPECT_EQ(char_width(0xFE0F), 0u);
    EXPECT_EQ(char_width(0x1F600), 2u);
    EXPECT_EQ(char_width(U'\t'), 0u);
}

}  // namespace
}  // namespace tavrin_workflow::text
