// The compact writer and the reader that guards a record's keys, beside the
// plain reader's tests in json_test.cpp.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/json.h"

namespace tavrin_workflow::json {
namespace {

Value s(std::string text) { return Value{std::move(text)}; }
Value u(std::uint64_t number) { return Value{number}; }
Value arr(std::vector<Value> items) { return Value{Array(std::move(items))}; }
Value obj(std::vector<std::pair<std::string, Value>> members) {
    Object object;
    for (auto& [key, value] : members) object.emplace(std::move(key), std::move(value));
    return Value{std::move(object)};
}

TEST(JsonWrite, PrintsCompactlyWithSortedKeys) {
    const std::vector<std::pair<Value, std::string>> cases = {
        {obj({{"title", s("T")}, {"state", s("open")}, {"body", s("B")}}), R"({"body":"B","state":"open","title":"T"})"},
        {obj({{"sub_issue_id", u(std::numeric_limits<std::uint64_t>::max())}}), R"({"sub_issue_id":18446744073709551615})"},
        // Byte order: upper case before lower case, and bytes past ASCII last.
        {obj({{"\xc3\xa9", u(1)}, {"b", u(2)}, {"B", u(3)}, {"", u(4)}}), "{\"\":4,\"B\":3,\"b\":2,\"\xc3\xa9\":1}"},
        {arr({Value{Null{}}, Value{true}, Value{std::int64_t{-5}}, Value{1.5}, arr({}), obj({})}),
         "[null,true,-5,1.5,[],{}]"},
        {s("line\nquote\" back\\ tab\t \x01 \xe2\x9c\x93"), "\"line\\nquote\\\" back\\\\ tab\\t \\u0001 \xe2\x9c\x93\""},
        // Text that is not UTF-8 cannot be JSON; it goes out replaced, not refused.
        {s("a\xff"), "\"a\xef\xbf\xbd\""},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(write(value), expected);
        if (expected.find("\xef\xbf\xbd") == std::string::npos) {
            EXPECT_EQ(read(expected), value);
        }
    }
}

TEST(JsonReadUniqueKeys, RefusesARepeatedRecordKeyOnlyAtItsDepth) {
    const UniqueKeys issue{{"id", "number", "html_url"}, 0};
    const UniqueKeys issues{{"id", "number", "html_url"}, 1};
    struct Case {
        std::string text;
        const UniqueKeys* unique;
        std::string error;  // empty: reads
    };
    const std::vector<Case> cases = {
        {R"({"id": 1, "number": 2, "id": 3})", &issue, "duplicate key `id`"},
        {R"({"html_url": "a", "html_url": "b"})", &issue, "duplicate key `html_url`"},
        // Keys the record does not guard, and guarded keys in nested objects,
        // may repeat: their values are skipped anyway.
        {R"({"id": 1, "title": "a", "title": "b"})", &issue, ""},
        {R"({"id": 1, "user": {"id": 7, "id": 8}})", &issue, ""},
        {R"({"id": 1, "labels": [{"id": 7}, {"id": 8}], "milestone": {"id": 9}})", &issue, ""},
        {R"([{"id": 1}, {"id": 1}])", &issues, ""},
        {R"([{"id": 1}, {"number": 2, "number": 2}])", &issues, "duplicate key `number`"},
        {R"([{"id": 1, "user": {"id": 2, "id": 2}}])", &issues, ""},
        {R"({"id": 1, "id": 1})", &issues, ""},
        // Syntax errors are still the reader's own.
        {R"({"id": 1,)", &issue, "[json.exception."},
        {"", &issue, "[json.exception."},
    };
    for (const auto& [text, unique, error] : cases) {
        SCOPED_TRACE(text);
        const auto value = read(text, *unique);
        if (error.empty()) {
            ASSERT_TRUE(value) << value.error().message;
            EXPECT_EQ(*value, *read(text));
        } else {
            ASSERT_FALSE(value);
            EXPECT_TRUE(value.error().message.starts_with(error)) << value.error().message;
        }
    }
}

}  // namespace
}  // namespace tavrin_workflow::json
