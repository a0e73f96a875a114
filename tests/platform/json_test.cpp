/*
 * Checks the JSON reader by comparing whole value trees for good text and error messages for bad
 * text. Text must hold exactly one value, be valid UTF-8 and stay within a nesting bound. The same
 * rules apply when Keep::TopLevel drops the nested content, so that mode is tested with broken
 * text and deep nesting too.
 */
#include "platform/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/values.h"

namespace tavrin_workflow::json {
namespace {

using namespace testing::json_values;

struct ReadCase {
    std::string text;
    Value expected;
};

TEST(JsonRead, BuildsTheValueTree) {
    const std::vector<ReadCase> cases = {
        {"null", null()}, {"true", b(true)}, {"false", b(false)},
        {"0", u(0)}, {"-0", u(0)}, {"42", u(42)}, {"-1", i(-1)},
        {"18446744073709551615", u(std::numeric_limits<std::uint64_t>::max())},
        {"-9223372036854775808", i(std::numeric_limits<std::int64_t>::min())},
        {"18446744073709551616", f(18446744073709551616.0)},
        {"1.5", f(1.5)}, {"1e3", f(1000.0)}, {"-2.5E-1", f(-0.25)},
        {"\"\"", s("")}, {"\"a\\\"b\\\\c\\n\\u0001\\u00e9\\ud83d\\ude00\"", s("a\"b\\c\n\x01\xc3\xa9\xf0\x9f\x98\x80")},
        {"[]", arr({})}, {"{}", obj({})},
        {" \t\r\n[1, \"x\", null, [true]] \n\t", arr({u(1), s("x"), null(), arr({b(true)})})},
        {"{\"type\": \"object\", \"Type\": [\"a\"], \"n\": {\"m\": {}}}",
         obj({{"type", s("object")}, {"Type", arr({s("a")})}, {"n", obj({{"m", obj({})}})}})},
        // A repeated key keeps the last value, as the common readers do.
        {"{\"a\": 1, \"a\": 2}", obj({{"a", u(2)}})},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto value = read(text);
        ASSERT_TRUE(value) << value.error().message;
        EXPECT_EQ(*value, expected);
    }
}

TEST(JsonRead, RejectsWhatIsNotExactlyOneValue) {
    // The first rows are incomplete or malformed values, among them 1e999, which is too large for
    // a double. Then come a comment, a raw control character, a byte that is not UTF-8 and half a
    // surrogate pair. The last row starts with a complete value each time, so only a check of what
    // follows can reject it.
    const std::vector<std::string> cases = {
        "", " \n\t", "{", "[1,]", "{\"a\" 1}", "{'a': 1}", "nul", "01", "1.", "NaN", "Infinity", "1e999",
        "// note\n{}", "\"\x01\"", "\"\xff\"", "\"\\ud800\"",
        "{} {}", "[1] x", "\"a\" \"b\"", "1 2", "{}}",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        const auto value = read(text);
        ASSERT_FALSE(value);
        // The reader's own description, which names where the text went wrong.
        EXPECT_TRUE(value.error().message.starts_with("[json.exception.")) << value.error().message;
        EXPECT_EQ(value.error().cause, nullptr);
    }
}

TEST(JsonRead, RejectsANulByteWhereTheReaderWouldStop) {
    for (const auto& text : {std::string("{}\0{}", 5), std::string("[1]\0", 4), std::string("\0", 1)}) {
        SCOPED_TRACE(text.size());
        const auto value = read(text);
        ASSERT_FALSE(value);
        // The offset counts bytes from zero: 2 for the first text, 3 for the second and 0 for the
        // lone NUL.
        EXPECT_EQ(value.error().message, "syntax error: NUL byte at offset " + std::to_string(text.find('\0')));
    }
}

// Three levels give [[[]]], so the innermost array is empty and counts as a level.
std::string nested_arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Two levels give {"a":{"a":1}}; the number in the middle is not a level of its own.
std::string nested_objects(std::size_t levels) {
    std::string text;
    for (std::size_t level = 0; level < levels; ++level) text += "{\"a\":";
    return text + "1" + std::string(levels, '}');
}

TEST(JsonRead, BoundsTheNestingDepth) {
    for (const auto& make : {nested_arrays, nested_objects}) {
        // The bound is inclusive: 512 levels are read, 513 are refused, for arrays and objects
        // alike.
        const auto deepest = read(make(MAX_DEPTH));
        ASSERT_TRUE(deepest) << deepest.error().message;
        // One level past the bound, and a hostile depth that would exhaust the
        // stack if the tree were built, both stop at the bound.
        for (const std::size_t levels : {MAX_DEPTH + 1, std::size_t{100'000}}) {
            SCOPED_TRACE(levels);
            const auto value = read(make(levels));
            ASSERT_FALSE(value);
            EXPECT_EQ(value.error().message, "nesting deeper than 512 levels");
        }
    }
    // Unclosed, the depth still fails before the missing end is noticed.
    const auto unclosed = read(std::string(100'000, '['));
    ASSERT_FALSE(unclosed);
    EXPECT_EQ(unclosed.error().message, "nesting deeper than 512 levels");
}

TEST(JsonRead, KeepsOnlyTheTopLevelWhenAsked) {
    // Containers directly inside the top one become empty but keep their kind, so {"b": ...} turns
    // into {} and [[3], {}] into []. Plain values at that level stay, and so does the number of
    // entries.
    const std::vector<ReadCase> cases = {
        {"{\"a\": {\"b\": {\"c\": 1}, \"d\": [2]}, \"e\": [[3], {}], \"f\": \"x\", \"g\": null}",
         obj({{"a", obj({})}, {"e", arr({})}, {"f", s("x")}, {"g", null()}})},
        {"[{\"k\": \"v\"}, [1, [2]], 3]", arr({obj({}), arr({}), u(3)})},
        {"\"top\"", s("top")},
        {"true", b(true)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const auto value = read(text, Keep::TopLevel);
        ASSERT_TRUE(value) << value.error().message;
        EXPECT_EQ(*value, expected);
    }
    // The text below the top level is still checked whole.
    for (const std::string text : {"{\"a\": [1, }", "{\"a\": {\"b\": 1}} x", "[[\"\xff\"]]"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text, Keep::TopLevel));
    }
    for (const auto& make : {nested_arrays, nested_objects}) {
        // Levels that are dropped from the result still count towards the bound.
        EXPECT_TRUE(read(make(MAX_DEPTH), Keep::TopLevel));
        EXPECT_EQ(read(make(MAX_DEPTH + 1), Keep::TopLevel).error().message, "nesting deeper than 512 levels");
    }
}

TEST(JsonRead, ReadsWideDocuments) {
    std::string text = "[";
    // Width is not depth: 200000 objects side by side in one array nest only two levels, so the
    // bound must not stop them.
    for (int index = 0; index < 200'000; ++index) {
        text += (index ? ",{\"k\":" : "{\"k\":") + std::to_string(index) + "}";
    }
    text += "]";
    const auto value = read(text);
    ASSERT_TRUE(value) << value.error().message;
    const auto& items = std::get<Array>(value->data);
    ASSERT_EQ(items.size(), 200'000u);
    // The size together with the last item, 199999, shows that the end of the array arrived
    // intact.
    EXPECT_EQ(items.back(), obj({{"k", u(199'999)}}));
}

}  // namespace
}  // namespace tavrin_workflow::json
