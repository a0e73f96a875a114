/*
 * Checks the typed field readers for YAML and JSON values: which kinds they accept, how their
 * messages name the field, and that they point into the value instead of copying it. Each read is
 * turned into text by the `shown` overloads, so results of different types fit one table that
 * expect_cases goes through. The two formats have their own inner namespaces, because the helpers
 * that build values share short names.
 */
#include "platform/json_fields.h"
#include "platform/yaml_fields.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/values.h"

namespace tavrin_workflow {
namespace {

/// What a read gave, as text: the value read, or "error: <message>".
std::string shown(const std::string& text) { return '"' + text + '"'; }
// Without this overload a flag would convert to an integer and print as 1 or 0.
std::string shown(bool flag) { return flag ? "true" : "false"; }
std::string shown(std::uint64_t number) { return std::to_string(number); }
// Takes the lists and mappings. std::string has a size() too, but a non-template overload wins
// over an equally good template, so strings print their text.
template <class Container>
std::string shown(const Container& items) {
    return std::to_string(items.size()) + " items";
}

// The result holds a pointer into the value that was read, and many cases read from a temporary.
// Making the text within the same expression ends the use of the pointer before that value is
// gone.
template <class T>
std::string shown(const Result<const T*>& read) {
    if (!read) return "error: " + read.error().message;
    // The first star takes the pointer out of the result, the second follows it to the value.
    return shown(**read);
}

struct Case {
    std::string what;
    std::string read;
    std::string expected;
};

// A mismatch does not stop the loop, so one run reports each failing case under its own name.
void expect_cases(const std::vector<Case>& cases) {
    for (const auto& [what, read, expected] : cases) EXPECT_EQ(read, expected) << what;
}

namespace yaml_values {

using namespace yaml;
using namespace testing::yaml_values;

TEST(YamlFields, ReadTheKindAskedForThroughEveryTag) {
    const auto twice = tagged("!outer", tagged("!inner", s("deep")));
    const auto links = map({{s("a"), u(1)}, {s("b"), u(2)}});
    // Tags are looked through before the kind is checked, in failures too: a tagged 3 is still no
    // string. Nothing is converted, so a quoted `true` is no boolean and a quoted 7 no count.
    // `field` builds its message from the name it is given, dots included, while `expect` takes
    // the full wording as a string or as a function. A null pointer stands for a missing key and
    // fails with that wording.
    expect_cases({
        {"plain string", shown(field<std::string>(s("open"), "status")), "\"open\""},
        {"tagged string", shown(field<std::string>(tagged("!later", s("rough plan")), "summary")),
         "\"rough plan\""},
        {"string under two tags", shown(field<std::string>(twice, "summary")), "\"deep\""},
        {"tagged boolean", shown(field<bool>(tagged("!x", b(false)), "enabled")), "false"},
        {"count", shown(field<std::uint64_t>(u(42), "id")), "42"},
        {"tagged list", shown(field<Sequence>(tagged("!l", seq({u(1), u(2), u(3)})), "prs")), "3 items"},
        {"tagged mapping", shown(field<Mapping>(tagged("!m", links), "github")), "2 items"},
        {"empty mapping", shown(field<Mapping>(map({}), "github")), "0 items"},

        {"number for a string", shown(field<std::string>(u(3), "repo")), "error: `repo` must be a string"},
        {"null for a string", shown(field<std::string>(null(), "summary")), "error: `summary` must be a string"},
        {"tagged number for a string", shown(field<std::string>(tagged("!n", u(3)), "repo")),
         "error: `repo` must be a string"},
        {"quoted true for a boolean", shown(field<bool>(s("true"), "auto_sync.enabled")),
         "error: `auto_sync.enabled` must be a boolean"},
        {"negative count", shown(field<std::uint64_t>(i(-1), "number")),
         "error: `number` must be a non-negative integer"},
        {"quoted count", shown(field<std::uint64_t>(s("7"), "id")), "error: `id` must be a non-negative integer"},
        {"mapping for a list", shown(field<Sequence>(links, "prs")), "error: `prs` must be a list"},
        {"list for a mapping", shown(field<Mapping>(seq({}), "sub_issues")), "error: `sub_issues` must be a mapping"},

        {"caller's wording", shown(expect<Mapping>(s("x"), "an issue link must be a mapping")),
         "error: an issue link must be a mapping"},
        {"missing key", shown(expect<std::string>(nullptr, [] { return std::string("Missing `title`"); })),
         "error: Missing `title`"},
        {"present key", shown(expect<std::string>(&twice, "unused")), "\"deep\""},
    });
}

TEST(YamlFields, PointIntoTheValueAndBuildTheMessageOnlyOnFailure) {
    const auto value = tagged("!t", s("text"));
    // The string inside the tag. Comparing addresses below proves that no copy is made, which
    // equal text would not.
    const auto& inner = std::get<std::string>(std::get<Tagged>(value.data).value->data);
    EXPECT_EQ(as<std::string>(value), &inner);
    // A null pointer passes through, so a failed lookup can be handed on without a check of its
    // own.
    EXPECT_EQ(as<std::string>(nullptr), nullptr);

    // Counts the calls to show that a successful read never builds the message: still 0 after the
    // first read, 1 after the failing one.
    int built = 0;
    auto message = [&] {
        ++built;
        return std::string("absent");
    };
    EXPECT_EQ(*expect<std::string>(value, message), &inner);
    EXPECT_EQ(built, 0);
    EXPECT_EQ(expect<std::string>(u(1), message).error(), (Error{"absent", nullptr}));
    EXPECT_EQ(built, 1);
}

TEST(YamlFields, NullIsLookedForThroughTags) {
    EXPECT_TRUE(is_null(null()));
    EXPECT_TRUE(is_null(tagged("!none", null())));
    // Text that spells null, a zero, a false and empty containers are values in their own right
    // and must not be taken for null.
    const std::vector<Value> others = {s(""), s("null"), s("~"), u(0), b(false), seq({}), map({}), tagged("!e", s(""))};
    for (std::size_t at = 0; at < others.size(); ++at) EXPECT_FALSE(is_null(others[at])) << "case " << at;
}

}  // namespace yaml_values

namespace json_values {

using namespace json;
using namespace testing::json_values;

TEST(JsonFields, ReadTheKindAskedForOrNameTheField) {
    // Has no `node_id`, which the missing member case below depends on.
    const Object issue{{"id", u(7)}, {"number", u(3)}, {"html_url", s("https://github.com/o/r/issues/3")}};
    const Value array{Array{u(1), u(2)}};
    // `member` gives a pointer, null when the key is absent. The first two rows dereference it
    // because the key is known to exist; the last two hand it to `expect`, which turns null into
    // the caller's message. The value 3.0 is refused as a count although it is whole, so the
    // stored kind decides and not the amount.
    expect_cases({
        {"count", shown(field<std::uint64_t>(*member(issue, "id"), "id")), "7"},
        {"string", shown(field<std::string>(*member(issue, "html_url"), "html_url")),
         "\"https://github.com/o/r/issues/3\""},
        {"boolean", shown(field<bool>(b(true), "draft")), "true"},
        {"array", shown(field<Array>(array, "items")), "2 items"},
        {"object", shown(expect<Object>(Value{issue}, "an issue must be an object")), "3 items"},

        {"negative count", shown(field<std::uint64_t>(i(-3), "number")),
         "error: `number` must be a non-negative integer"},
        {"fraction for a count", shown(field<std::uint64_t>(f(3.0), "id")),
         "error: `id` must be a non-negative integer"},
        {"quoted count", shown(field<std::uint64_t>(s("3"), "id")), "error: `id` must be a non-negative integer"},
        {"null for a string", shown(field<std::string>(null(), "html_url")), "error: `html_url` must be a string"},
        {"number for a boolean", shown(field<bool>(u(1), "draft")), "error: `draft` must be a boolean"},
        {"array for an object", shown(expect<Object>(array, "an issue must be an object")),
         "error: an issue must be an object"},

        {"missing member", shown(expect<std::uint64_t>(member(issue, "node_id"), "missing field `node_id`")),
         "error: missing field `node_id`"},
        {"present member", shown(expect<std::uint64_t>(member(issue, "number"), "unused")), "3"},
    });
}

}  // namespace json_values

}  // namespace
}  // namespace tavrin_workflow
