/*
 * Runs literal YAML texts through read, read_mapping and Reader, and hand-built value trees
 * through write, comparing the results with trees made by the short builders from
 * support/values.h. The reading tests cover scalar typing, tree building, refusals and the limits
 * on aliases, anchors, copied text and nesting. The writing tests pin the exact output text and
 * then lean on the reader: what write accepts has to read back as an equal value. Equality takes
 * in the type of a number and the tag, so a change to how values compare shifts the meaning of
 * most tables here. The tests share no state, and the one object reused between reads is the
 * Reader in its own test.
 */
#include "platform/yaml.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/values.h"

namespace tavrin_workflow::yaml {
namespace {

using namespace testing::yaml_values;

// The text is a complete document, so a bare word or number in it is the top-level node. The
// expected tree must match in type as well as in value: u(1), f(1.0) and s("1") are three
// different expectations.
struct ReadCase {
    std::string text;
    Value expected;
};

// Integers come back unsigned unless they are negative, so "-0" gives u(0) and "-1" gives i(-1).
// Base prefixes count in lower case: "0x1F" is 1*16 + 15 = 31 and "0o17" is 8 + 7 = 15, while
// "0X1F" stays a string. Decimal digits after a leading zero stay a string too, which keeps
// identifiers such as "007" intact. The two long integers are the ends of the unsigned and signed
// 64-bit ranges.
TEST(YamlRead, TypesPlainScalarsByTheCoreRules) {
    const std::vector<ReadCase> cases = {
        {"", null()}, {"~", null()}, {"null", null()}, {"Null", null()}, {"NULL", null()},
        {"true", b(true)}, {"True", b(true)}, {"TRUE", b(true)},
        {"false", b(false)}, {"False", b(false)}, {"FALSE", b(false)},
        {"0", u(0)}, {"-0", u(0)}, {"+0", u(0)}, {"42", u(42)}, {"+7", u(7)}, {"-1", i(-1)},
        {"0x1F", u(31)}, {"0o17", u(15)}, {"0b101", u(5)}, {"-0x10", i(-16)},
        {"18446744073709551615", u(std::numeric_limits<std::uint64_t>::max())},
        {"-9223372036854775808", i(std::numeric_limits<std::int64_t>::min())},
        {"007", s("007")}, {"-012", s("-012")}, {"+00", s("+00")}, {"00", s("00")},
        {"1.0", f(1.0)}, {"3.0", f(3.0)}, {".5", f(0.5)}, {"5.", f(5.0)}, {"1e3", f(1000.0)},
        {"-1.5E-2", f(-0.015)}, {"+2.5", f(2.5)},
        {".inf", f(HUGE_VAL)}, {".Inf", f(HUGE_VAL)}, {".INF", f(HUGE_VAL)}, {"+.inf", f(HUGE_VAL)},
        {"-.inf", f(-HUGE_VAL)},
        // Beyond the range of a double a float is still a float, rounded as the number would be.
        {"1e999", f(HUGE_VAL)}, {"-1e999", f(-HUGE_VAL)}, {"1e-400", f(0.0)},
        {"2025-03-07", s("2025-03-07")}, {"3.1.1", s("3.1.1")}, {"yes", s("yes")}, {"open", s("open")},
        {"0x", s("0x")}, {"0xZZ", s("0xZZ")}, {"1_000", s("1_000")}, {"inf", s("inf")}, {"nan", s("nan")},
        {".", s(".")}, {"1e", s("1e")}, {"nULL", s("nULL")}, {"tRUE", s("tRUE")}, {"0X1F", s("0X1F")},
        {"rough plan", s("rough plan")},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = read(text);
        // Assert rather than expect, because the next line dereferences the result and a failed
        // read holds no value. The same pattern recurs in the loops below.
        ASSERT_TRUE(value) << text << ": " << value.error().message;
        EXPECT_EQ(*value, expected) << text;
    }
    // A NaN is unequal to itself as a double, so these spellings are checked by held type and
    // std::isnan, which does not depend on how Value compares two NaNs.
    for (const std::string text : {".nan", ".NaN", ".NAN"}) {
        const auto value = read(text);
        ASSERT_TRUE(value && std::holds_alternative<double>(value->data)) << text;
        EXPECT_TRUE(std::isnan(std::get<double>(value->data))) << text;
    }
}

// Covers structure rather than single scalars. Quoting decides the type, so '42' is a string where
// 42 is a number. "|" keeps the line breaks ("a\nb\n"), while ">-" folds the break into a blank
// and drops the last one ("x y"). A key with nothing after it holds null, and comments alone read
// as null.
TEST(YamlRead, BuildsTheValueTree) {
    const std::vector<ReadCase> cases = {
        {"# only a comment\n\n", null()},
        {"prs: [0x1F]\n", map({{s("prs"), seq({u(31)})}})},
        {"prs: [12, -1]\n", map({{s("prs"), seq({u(12), i(-1)})}})},
        {"prs: []\nmeta: {}\n", map({{s("prs"), seq({})}, {s("meta"), map({})}})},
        {"status: open\nsummary: ''\nupdated: 2025-03-07\nprs:\n- 12\n- 15\n",
         map({{s("status"), s("open")}, {s("summary"), s("")}, {s("updated"), s("2025-03-07")},
              {s("prs"), seq({u(12), u(15)})}})},
        {"github:\n  issue: 5\n  labels:\n    - a\n    - b: [1, {c: d}]\n",
         map({{s("github"),
               map({{s("issue"), u(5)},
                    {s("labels"), seq({s("a"), map({{s("b"), seq({u(1), map({{s("c"), s("d")}})})}})})}})}})},
        {"q: '42'\nd: \"true\"\nl: |\n  a\n  b\nk: >-\n  x\n  y\ne:\n",
         map({{s("q"), s("42")}, {s("d"), s("true")}, {s("l"), s("a\nb\n")}, {s("k"), s("x y")}, {s("e"), null()}})},
        // Core tags are applied; the non-specific "!" makes a string.
        {"- !!str 42\n- !!int \"12\"\n- !!int 007\n- !!float 1\n- !!bool \"true\"\n- !!null ''\n- ! 42\n"
         "- !!seq [1]\n- !<tag:yaml.org,2002:str> 5\n",
         seq({s("42"), u(12), u(7), f(1.0), b(true), null(), s("42"), seq({u(1)}), s("5")})},
        // Local tags stay; the tagged content is typed as it would be untagged.
        {"note: !later rough plan\nn: !custom 42\nq: !custom '42'\nl: !list [1]\n",
         map({{s("note"), tagged("!later", s("rough plan"))}, {s("n"), tagged("!custom", u(42))},
              {s("q"), tagged("!custom", s("42"))}, {s("l"), tagged("!list", seq({u(1)}))}})},
        // Keys are values: differing type or tag makes a different key.
        {"a: 1\n!x a: 2\n1: 3\n'1': 4\n? [1, 2]\n: 5\n",
         map({{s("a"), u(1)}, {tagged("!x", s("a")), u(2)}, {u(1), u(3)}, {s("1"), u(4)}, {seq({u(1), u(2)}), u(5)}})},
        // Every alias holds its own copy of the anchored node, also after the anchor is redefined.
        {"base: &b {x: 1, y: [2]}\nuse: *b\nlist: [&n 7, *n, &n 8, *n]\n",
         map({{s("base"), map({{s("x"), u(1)}, {s("y"), seq({u(2)})}})},
              {s("use"), map({{s("x"), u(1)}, {s("y"), seq({u(2)})}})},
              {s("list"), seq({u(7), u(7), u(8), u(8)})}})},
        {"--- \"just text\"\n...\n", s("just text")},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = read(text);
        ASSERT_TRUE(value) << text << ": " << value.error().message;
        EXPECT_EQ(*value, expected) << text;
    }
}

// Integers outside the 64-bit ranges are refused, unlike floats, which round to infinity:
// 18446744073709551616 and 0x10000000000000000 are both 2^64, one past the unsigned maximum.
// Duplicate keys are judged after typing, so 1 and 0x1 collide. A second "---" is refused even
// when nothing follows it. The text with a NUL passes its length, 12, explicitly, since a plain
// literal would end at the NUL and test something else.
TEST(YamlRead, RejectsBrokenOrAmbiguousDocuments) {
    const std::vector<std::string> texts = {
        "a: [1, 2\n",
        "a: 1\n  b: 2\n",
        "a: 1\n---\nb: 2\n",
        "a: 1\n---\n",
        "a: 1\na: 2\n",
        "outer:\n  inner:\n    b: 1\n    b: 2\n",
        "- {x: 1, x: 2}\n",
        "!x a: 1\n!x a: 2\n",
        "? [1, 2]\n: x\n? [1, 2]\n: y\n",
        "1: x\n0x1: y\n",
        "18446744073709551616\n",
        "prs: [-9223372036854775809]\n",
        "0x10000000000000000\n",
        "!!int abc\n",
        "!!int '12x'\n",
        "!!bool yes\n",
        "!!null x\n",
        "!!float x\n",
        "!!seq x\n",
        "!!map [1]\n",
        "!!str [1]\n",
        "a: *nowhere\n",
        "a: &self [*self]\n",
        "a: \xff\n",
        // Control characters YAML allows nowhere, a NUL among them.
        "a: \x01\n",
        "a: \"\x1b\"\n",
        std::string("!!!N\0!local ", 12),
        // A block scalar the parser fills with bytes it never wrote.
        " - |+\n \"ke!- \n  foldvag- |+vag- |+18446744073709551616 |+\n  - |+",
    };
    for (const auto& text : texts) {
        const auto value = read(text);
        ASSERT_FALSE(value) << text;
        // A refusal must also carry a message. Its wording is left open here and checked in the
        // tests for lines and limits.
        EXPECT_FALSE(value.error().message.empty()) << text;
    }
}

// read gives null both for an empty text and for "~", but read_mapping must tell them apart: a
// text without a node counts as an empty mapping, while a written null is a top-level value of the
// wrong kind and fails like a string or a list.
TEST(YamlReadMapping, NoNodeIsAnEmptyMappingAndAnyOtherTopLevelFails) {
    for (const std::string text : {"", "\n\n", "# only a comment\n"}) {
        const auto mapping = read_mapping(text);
        ASSERT_TRUE(mapping) << text << ": " << mapping.error().message;
        EXPECT_TRUE(mapping->empty()) << text;
    }
    EXPECT_EQ(read_mapping("a: 1\n"), (Mapping{{s("a"), u(1)}}));
    for (const std::string text : {"~\n", "null\n", "''\n", "word\n", "- a\n", "a: [\n"})
        EXPECT_FALSE(read_mapping(text)) << text;
}

// The key counts lie on either side of the switch between the two lookups. The smallest is 2 so
// that k0 and k1, which the repeated keys refer to, exist at each size.
TEST(YamlRead, DuplicateKeysAreFoundInMappingsOfAnySize) {
    // Past a few keys the reader looks keys up by hash instead of comparing
    // each pair: both ways must find the same duplicates and only those.
    for (const int keys : {2, 16, 17, 40}) {
        std::string distinct;
        for (int key = 0; key < keys; ++key) distinct += "k" + std::to_string(key) + ": " + std::to_string(key) + "\n";
        SCOPED_TRACE(keys);
        // None of these six keys equals another or a plain k0: a string '0', an integer 0, a float
        // 0.0, a list, a mapping and a tagged string. A lookup that ignored type or tag would
        // report a duplicate here.
        EXPECT_TRUE(read(distinct + "'0': a\n0: b\n0.0: c\n[k0]: d\n{k0: 0}: e\n!t k0: f\n"));
        // Keys that compare equal must also hash equal, or the larger mappings would miss them.
        // The hard pairs are 0.0 with -0.0, whose bits differ, the two NaN spellings, and 1 with
        // 0x1, which are the same only once typed.
        for (const std::string twice : {"k0: again\n", "'k1': again\n", "0.0: a\n-0.0: b\n", ".nan: a\n.NaN: b\n",
                                         "[1, {a: b}]: a\n[1, {a: b}]: b\n", "!t x: a\n!t x: b\n", "1: a\n0x1: b\n"}) {
            EXPECT_FALSE(read(distinct + twice)) << twice;
            // With the repeated pair in front, the duplicate turns up while the mapping still has
            // few keys; with it at the end, many keys are already stored.
            EXPECT_FALSE(read(twice + distinct)) << twice;
        }
    }
}

// The order of the texts matters. The first defines the anchor x, and the later text "x: *x" has
// no anchor of its own, so it would wrongly succeed if anchors outlived their text. Failures from
// a repeated key and from an unclosed list are each followed by a plain mapping that must not see
// leftover nodes or keys.
TEST(YamlReader, ReadsTextAfterTextAsAFreshReadDoes) {
    // A reader keeps its working memory from one text to the next, also
    // after a failure deep inside a document.
    const std::vector<std::string> texts = {
        "a: {b: [1, {c: 2}], d: &x [3]}\ne: *x\n",
        "a:\n  b:\n    - {c: 1, c: 2}\n",
        "a: 1\nb: 2\n",
        "a:\n  b: [1, 2\n",
        "b: 1\na: 2\n",
        "x: *x\n",
        "- [1, 2]\n- {a: 1}\n",
        "a: &x 1\nb: *x\n",
        "",
    };
    Reader reader;
    // The second round lets the first text follow the last one and puts each text before a reader
    // that has already met the whole list, failures included.
    for (int round = 0; round < 2; ++round) {
        for (const auto& text : texts) {
            SCOPED_TRACE(text);
            EXPECT_EQ(reader.read(text), read(text));
            // Both entry points run on the same Reader in turn, so what one leaves behind is also
            // there for the other. The free functions give the reference result, failures among
            // them.
            EXPECT_EQ(reader.read_mapping(text), read_mapping(text));
        }
    }
}

// The empty strings in the other tests still point at a terminator. A default-constructed view has
// a null data pointer, which the reader must not hand on as if it pointed at text.
TEST(YamlRead, AnEmptyViewWithoutDataIsAnEmptyText) {
    const std::string_view nothing;
    ASSERT_EQ(nothing.data(), nullptr);
    EXPECT_EQ(read(nothing), Value{});
    EXPECT_EQ(read_mapping(nothing), Mapping{});
}

TEST(YamlRead, ErrorsNameTheLine) {
    const auto duplicate = read("a: 1\nb:\n  c: 1\n  c: 2\n");
    ASSERT_FALSE(duplicate);
    EXPECT_NE(duplicate.error().message.find("line 4"), std::string::npos) << duplicate.error().message;
    const auto syntax = read("a: 1\nb: [\n");
    ASSERT_FALSE(syntax);
    EXPECT_NE(syntax.error().message.find("line"), std::string::npos) << syntax.error().message;
}

// Two separate counters are tested: nodes added by expanding aliases, and nodes held as copies for
// anchors. The messages are checked so that each text is known to have hit its own limit and not
// some other one.
TEST(YamlRead, StopsAliasAndAnchorBombsAtTheirNodeLimits) {
    // Ten levels of ten-fold aliases: 10^10 nodes if expanded.
    std::string aliases = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
    // Each level lists the level below ten times. The l0 list has 11 nodes, l1 has 111, l2 1,111
    // and l3 11,111, so the ten copies inside l4 already pass 100,000 and the higher levels need
    // no expansion.
    for (int level = 1; level < 10; ++level) {
        const std::string below = "*l" + std::to_string(level - 1);
        aliases += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
        for (int k = 0; k < 10; ++k) aliases += (k ? ", " : "") + below;
        aliases += "]\n";
    }
    aliases += "all: [";
    while (aliases.size() < (1u << 20)) aliases += "*l9, ";
    aliases += "*l9]\n";

    // 126 nested anchors around one big sequence, each anchor holding its own copy.
    std::string anchors;
    // Each level is indented two columns further than the last, which puts the innermost item at
    // 2*126 = 252. The 126 anchored lists, the block item and the flow list make exactly 128
    // levels, so the nesting limit does not fire before the anchor limit does.
    for (int level = 0; level < 126; ++level)
        anchors += std::string(2 * level, ' ') + "- &a" + std::to_string(level) + "\n";
    // Filling up to 1 MiB gives roughly 344,000 items at three bytes each, so the copies held by
    // three of the nested anchors are enough to pass 1,000,000 nodes.
    anchors += std::string(252, ' ') + "- [";
    while (anchors.size() < (1u << 20)) anchors += "x, ";
    anchors += "x]\n";

    // The reader gives up when its count reaches the bound, before copying what lies beyond it.
    const std::pair<const std::string&, std::string_view> bombs[] = {
        {aliases, "aliases expand to more than 100000 nodes"},
        {anchors, "anchors hold more than 1000000 nodes"},
    };
    for (const auto& [text, limit] : bombs) {
        const auto value = read(text);
        ASSERT_FALSE(value);
        EXPECT_THAT(value.error().message, ::testing::HasSubstr(limit));
    }

    // What the document holds itself does not count against what aliases add.
    std::string large = "items:\n";
    // 150,000 items exceed the alias limit of 100,000 by themselves, yet the single alias adds
    // just a mapping with one key and one value. The read fails if the two counts are ever merged.
    for (int k = 0; k < 150'000; ++k) large += "- " + std::to_string(k) + "\n";
    large += "servers: [&s {url: x}]\ndefault: *s\n";
    EXPECT_TRUE(read(large));

    // Within the limit, aliases expand normally.
    const auto small = read("a: &a [1, 2, 3]\nb: [*a, *a, *a]\n");
    ASSERT_TRUE(small) << small.error().message;
    const Value three = seq({u(1), u(2), u(3)});
    EXPECT_EQ(*small, map({{s("a"), three}, {s("b"), seq({three, three, three})}}));
}

// Node counts stay small here, about 1,230 alias nodes in the largest case, so it is the byte
// limit that decides and not the node limit.
TEST(YamlRead, AliasesExpandTo16MiBOfTextAtMost) {
    const auto aliases = [](const std::string& name, int count) {
        std::string list = "[*" + name;
        for (int k = 1; k < count; ++k) list += ", *" + name;
        return list + "]\n";
    };
    // One long string under lists of ten aliases of the list before: 30 KB of text.
    const auto tenfold = [&](int levels) {
        // The copies add up over the levels: l1 takes 10 * 30,000 = 300,000 bytes and l2 another
        // 3,000,000, which passes at 3.3 MB. A third level adds 30,000,000 and goes beyond
        // 16,777,216.
        std::string text = "l0: &l0 " + std::string(30'000, 'x') + "\n";
        for (int level = 1; level <= levels; ++level) {
            const std::string name = "l" + std::to_string(level);
            text += name + ": &" + name + " " + aliases("l" + std::to_string(level - 1), 10);
        }
        return text;
    };
    const std::string mebibyte(1 << 20, 'x');
    struct Case {
        const char* name;
        std::string text;
        bool reads;
    };
    // The bound is inclusive: 16 copies of 1,048,576 bytes are exactly 16,777,216 and pass. One
    // more byte in the anchored string makes 16 * 1,048,577 = 16,777,232 and fails. In the tag
    // case the node is an empty list, so the bytes that go over the limit can come from its tag
    // alone.
    const Case cases[] = {
        {"tenfold, 3.3 MB", tenfold(2), true},
        {"tenfold, 33 MB", tenfold(3), false},
        {"16 MiB", "a: &a " + mebibyte + "\nb: " + aliases("a", 16), true},
        {"a byte more", "a: &a x" + mebibyte + "\nb: " + aliases("a", 16), false},
        {"tags count too", "a: &a !t" + mebibyte + " []\nb: " + aliases("a", 16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto value = read(c.text);
        EXPECT_EQ(value.has_value(), c.reads);
        if (!value) {
            EXPECT_TRUE(value.error().message.starts_with("aliases expand to more than 16777216 bytes"))
                << value.error().message;
        }
    }
}

TEST(YamlRead, LimitsNestingTo128Levels) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(read(nested(128)));
    EXPECT_FALSE(read(nested(129)));

    // The same limit has to hold for nested block items, which open levels without any bracket.
    std::string block;
    for (int level = 0; level < 10'000; ++level) block += "- ";
    block += "x\n";
    for (const std::string& deep : {nested(10'000), block}) {
        const auto value = read(deep);
        ASSERT_FALSE(value);
        EXPECT_THAT(value.error().message, ::testing::HasSubstr("nesting deeper than 128 levels"));
    }

    // An alias counts with the depth of what it holds: 1 + 27 + 100 levels pass, one more fails.
    const auto alias_under = [&](int levels) {
        // As written, the text is never deeper than 101 levels. Only the alias, counted with the
        // depth of its target, can reach 129, so a check of the written nesting alone would let
        // the second case through.
        return "a: &deep " + nested(100) + "\nb: " + std::string(levels, '[') + "*deep" + std::string(levels, ']');
    };
    EXPECT_TRUE(read(alias_under(27)));
    EXPECT_FALSE(read(alias_under(28)));
}

// The expected text is compared byte for byte, so it fixes layout, quoting and the final line
// break, not just the meaning.
struct WriteCase {
    Value value;
    std::string expected;
};

// The forms are chosen so that types survive a read: 1.0 keeps its ".0" because "1" would come
// back as an integer, and strings such as "42", "true" or "1e3" are quoted because plain they
// would turn into numbers or booleans. Empty collections use [] and {}, since an empty block after
// a key would read as null. A list under a key is not indented, and "|-" marks a text without a
// final line break.
TEST(YamlWrite, WritesTheBlockForms) {
    const std::vector<WriteCase> cases = {
        {map({{s("status"), s("open")},
              {s("summary"), s("Login flow is active and ready for implementation.")},
              {s("updated"), s("2025-03-07")},
              {s("prs"), seq({u(12), u(15)})},
              {s("owner"), s("web")}}),
         "status: open\nsummary: Login flow is active and ready for implementation.\nupdated: 2025-03-07\n"
         "prs:\n- 12\n- 15\nowner: web\n"},
        {map({{s("prs"), seq({})}}), "prs: []\n"},
        {map({{s("meta"), map({})}}), "meta: {}\n"},
        {map({{s("summary"), s("")}}), "summary: ''\n"},
        {map({{s("github"), map({{s("issue"), u(5)}, {s("url"), s("x")}})}}), "github:\n  issue: 5\n  url: x\n"},
        {map({{s("items"), seq({map({{s("a"), u(1)}, {s("b"), seq({u(2)})}})})}}), "items:\n- a: 1\n  b:\n  - 2\n"},
        {map({{s("note"), tagged("!later", s("rough plan"))}}), "note: !later rough plan\n"},
        {map({{s("n"), null()}, {s("t"), b(true)}, {s("f"), b(false)}, {s("neg"), i(-5)}}),
         "n: null\nt: true\nf: false\nneg: -5\n"},
        {map({{s("a"), f(1.0)}, {s("b"), f(0.1)}, {s("c"), f(-2.5)}, {s("d"), f(HUGE_VAL)}, {s("e"), f(-HUGE_VAL)},
              {s("g"), f(std::nan(""))}}),
         "a: 1.0\nb: 0.1\nc: -2.5\nd: .inf\ne: -.inf\ng: .nan\n"},
        {map({{s("q"), s("42")}, {s("z"), s("007")}, {s("t"), s("true")}, {s("n"), s("null")}, {s("f"), s("1.5")},
              {s("e"), s("1e3")}}),
         "q: '42'\nz: '007'\nt: 'true'\nn: 'null'\nf: '1.5'\ne: '1e3'\n"},
        {map({{s("text"), s("multi\nline")}}), "text: |-\n  multi\n  line\n"},
        {map({{s("name"), s("Grüße → 東京")}}), "name: Grüße → 東京\n"},
        {map({{u(1), s("x")}, {null(), b(true)}}), "1: x\nnull: true\n"},
        {null(), "null\n"},
        {seq({}), "[]\n"},
        {s("word"), "word\n"},
    };
    for (const auto& [value, expected] : cases) {
        const auto text = write(value);
        ASSERT_TRUE(text) << expected << ": " << text.error().message;
        EXPECT_EQ(*text, expected);
    }
}

TEST(YamlWrite, NeverFoldsLongLines) {
    std::string words;
    while (words.size() < 300) words += "word ";
    words += "end";
    // The first text has no blank to break at; the second, 60 words and "end" for 303 bytes,
    // offers many. Both must stay on the line of their key.
    for (const std::string& text : {std::string(300, 'x'), words}) {
        const auto written = write(map({{s("summary"), s(text)}}));
        ASSERT_TRUE(written);
        EXPECT_EQ(*written, "summary: " + text + "\n");
    }
}

// The ": " inside the text would be taken for a key separator if written plain. Either quote style
// is accepted, but the one line break counted must be the final one.
TEST(YamlWrite, QuotesAStringThatCannotStandPlain) {
    const Value value = map({{s("summary"), s("Fix: Login is active and ready for implementation.")}});
    const auto written = write(value);
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->starts_with("summary: '") || written->starts_with("summary: \"")) << *written;
    EXPECT_EQ(std::count(written->begin(), written->end(), '\n'), 1);
    EXPECT_EQ(read(*written), value);
}

// A comma or bracket cannot stand in a short tag, so "!a%2Cb", which reads as the tag "!a,b", is
// written as !<!a,b>. A slash can, so "!a%2Fb" becomes !a/b. The tag "!!x" has its second mark
// escaped as %21, because a short "!!x" would mean a core tag instead.
TEST(YamlWrite, TagsWhoseShortFormWouldNotReadBackAreWrittenVerbatim) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"a: !<tag:yaml.org,2002:]> x\n", "a: !<tag:yaml.org,2002:]> x\n"},
        {"a: !<!a,b> x\n", "a: !<!a,b> x\n"},
        {"a: !a%2Cb [1]\n", "a: !<!a,b>\n- 1\n"},
        {"a: !<!x[1]> {k: !<!]> v}\n", "a: !<!x[1]>\n  k: !<!]> v\n"},
        {"a: !<!%25%23%C3%A9,> x\n", "a: !<!%25%23%C3%A9,> x\n"},
        // The value's own text holds what the writer first stands in for the tag.
        {"[!<!a,b> '!<tavrin-verbatim-0-0>']\n", "- !<!a,b> '!<tavrin-verbatim-0-0>'\n"},
        // Short forms that read back stay short.
        {"a: !a%2Fb x\n", "a: !a/b x\n"},
        {"a: !<!!x> x\n", "a: !%21x x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = read(c.text);
        ASSERT_TRUE(value) << value.error().message;
        const auto written = write(*value);
        ASSERT_TRUE(written) << written.error().message;
        EXPECT_EQ(*written, c.written);
        const auto back = read(*written);
        ASSERT_TRUE(back) << back.error().message;
        EXPECT_EQ(*back, *value);
        // Writing must settle after one pass: rewriting what was read back gives the same text, so
        // repeated rewrites do not alter a file.
        EXPECT_EQ(write(*back), *written);
    }
}

TEST(YamlWrite, RejectsValuesThatWouldNotReadBack) {
    // A node can carry one tag, so a tag around a tag has no written form. The core string tag and
    // "!" are applied by the reader rather than kept, so the tagged value would come back bare.
    // The byte sequences are well formed in length but not in range: F4 90 80 80 works out as
    // U+110000, one past the last code point.
    const std::vector<Value> values = {
        tagged("!a", tagged("!b", s("x"))),
        tagged("tag:yaml.org,2002:str", s("x")),
        tagged("!", s("x")),
        tagged("", s("x")),
        s("bad \xff byte"),
        // Encoded surrogates, a code point past U+10FFFF, lead bytes F5 to F7,
        // in a text, a key and a tag.
        s("\xED\xA0\x80"),
        s("\xF4\x90\x80\x80"),
        s("\xF5\x80\x80\x80"),
        map({{s("\xF7\xBF\xBF\xBF"), s("v")}}),
        tagged("!\xED\xA0\x80", s("x")),
    };
    for (const auto& value : values) EXPECT_FALSE(write(value));
}

TEST(YamlWrite, EveryWrittenValueReadsBack) {
    const std::vector<std::string> strings = {
        "", "42", "007", "-012", "true", "False", "null", "~", "1.5", ".inf", "0x1F", "1e3",
        "99999999999999999999", "a: b", "#x", "a #x", "- x", "-", " lead", "trail ", "multi\nline",
        "multi\nline\n", "x\n\n", "\n", "\n\nx", "  indented\nnext", "a \nb", "tab\there", "cr\rhere",
        "crlf\r\nhere", "nel\xC2\x85here", "ls\xE2\x80\xA8here", "Grüße → 東京", "2025-03-07", "[x]", "{x}", "'q'",
        "\"dq\"", "%", "@", "`", "!bang", "&amp", "*star", "|", ">", "?", "key:", ": ", "---", "...", "a,b",
        "back\\slash", "bell\x07", std::string(200, 'k'),
    };
    std::vector<Value> values = {
        null(), b(true), b(false), u(0), u(std::numeric_limits<std::uint64_t>::max()),
        i(-1), i(std::numeric_limits<std::int64_t>::min()), f(0.0), f(-0.0), f(1.0), f(0.1), f(-2.5), f(1e20),
        f(1e16), f(123456789012345680.0), f(1e-300), f(5e-324), f(std::numeric_limits<double>::max()),
        f(HUGE_VAL), f(-HUGE_VAL), seq({}), map({}),
        seq({u(1), seq({s("x"), map({})}), map({{s("k"), seq({})}})}),
        map({{seq({u(1), u(2)}), s("collection key")}, {map({{s("a"), u(1)}}), null()}, {b(true), i(-3)}}),
    };
    for (const auto& text : strings) values.push_back(s(text));
    // The count is taken before the loop because the vector grows inside it. Testing values.size()
    // instead would never end and would wrap tags in tags, which write refuses.
    for (std::size_t k = 0, n = values.size(); k < n; ++k) values.push_back(tagged("!t", values[k]));
    // Added after the tagging step. The text ends in two line breaks and another key follows, so
    // the writer has to keep the blank line as part of the text and still let the next key begin.
    values.push_back(map({{s("block"), s("x\n\n")}, {s("after"), s("y")}}));

    for (const auto& value : values) {
        // One value can need different quoting or layout in each position: as the whole document,
        // after a key, as a key itself, before a sibling item and deeper inside. The sibling
        // "next" shows whether the end of the value is marked clearly enough.
        const std::vector<Value> placements = {
            value, map({{s("key"), value}}), map({{value, s("v")}}), seq({value, s("next")}),
            map({{s("outer"), map({{s("inner"), seq({value})}})}}),
        };
        for (const auto& placed : placements) {
            const auto text = write(placed);
            ASSERT_TRUE(text) << text.error().message;
            EXPECT_TRUE(text->ends_with("\n")) << *text;
            // No document markers may be added at either end. The strings "---" and "..." are
            // among the values, so these checks also require that they are not written plain at
            // the top level.
            EXPECT_FALSE(text->starts_with("---")) << *text;
            EXPECT_FALSE(text->ends_with("...\n")) << *text;
            const auto back = read(*text);
            ASSERT_TRUE(back) << *text << ": " << back.error().message;
            EXPECT_EQ(*back, placed) << *text;
        }
    }

    // NaN is kept out of the table above for the same reason as in the scalar test: the result is
    // checked with std::isnan and not by equality.
    const auto nan_text = write(map({{s("x"), f(std::nan(""))}}));
    ASSERT_TRUE(nan_text);
    const auto nan_back = read(*nan_text);
    ASSERT_TRUE(nan_back);
    const Value& inner = std::get<Mapping>(nan_back->data).at(0).value;
    EXPECT_TRUE(std::holds_alternative<double>(inner.data) && std::isnan(std::get<double>(inner.data)));
}

// untagged strips nested tags down to the content, even though write refuses such nesting, and
// gives an untagged value back unchanged. Equality does the opposite and counts the tag, which is
// what keeps "a" and "!x a" apart as keys.
TEST(YamlValue, UntaggedLooksThroughEveryTag) {
    const Value inner = seq({u(1)});
    EXPECT_EQ(untagged(tagged("!a", tagged("!b", inner))), inner);
    EXPECT_EQ(untagged(inner), inner);
    EXPECT_NE(tagged("!a", s("x")), tagged("!b", s("x")));
    EXPECT_NE(tagged("!a", s("x")), s("x"));
}

}  // namespace
}  // namespace tavrin_workflow::yaml

namespace tavrin_workflow::yaml {
namespace {

// Each pair of quotes stands for one, so four in a row give two and do not close the scalar; in
// "'a'''': b'" the colon is therefore still text and no mapping arises. Across lines, a single
// break becomes a blank, an empty line becomes "\n" and indentation is dropped, but blanks just
// before the closing quote stay, as in "d  ".
TEST(YamlRead, SingleQuotedScalarsWithSeveralEscapedQuotes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"'a''b'", "a'b"},
        {"'a''''b'", "a''b"},
        {"'a'''': b'", "a'': b"},
        {"&x !!str 'a'''''' b'", "a''' b"},
        {"'a''''\n  b ''''\n\n  c\n   \n    d  '", "a'' b ''\nc\nd  "},
        {"'x ''q'''''': \"n'", "x 'q''': \"n"},
    };
    for (const auto& [text, expected] : cases) {
        const auto value = read(text);
        ASSERT_TRUE(value) << text << ": " << value.error().message;
        EXPECT_EQ(*value, s(std::string(expected))) << text;
    }
}

}  // namespace
}  // namespace tavrin_workflow::yaml
