// The public YAML test suite, single-document cases and error cases, read
// through our reader and through a rewrite. The cases are kept as they are in
// tests/data/yaml_suite.json: id, input, verdict, documents and, for a valid
// case with a JSON form, that form.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/yaml.h"

namespace tavrin_workflow::yaml {
namespace {

struct SuiteCase {
    std::string id;
    std::string yaml;
    bool valid = false;
    std::size_t documents = 1;
    std::optional<std::string> json;
};

std::string text_of(const json::Value& value) { return std::get<std::string>(value.data); }

std::vector<SuiteCase> suite() {
    std::ifstream file(std::string(TAVRIN_TEST_DATA_DIR) + "/yaml_suite.json", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto all = json::read(text);
    EXPECT_TRUE(all) << "the suite's cases do not read";
    std::vector<SuiteCase> cases;
    if (!all) return cases;
    for (const json::Value& item : std::get<json::Array>(all->data)) {
        const auto& fields = std::get<json::Object>(item.data);
        SuiteCase c;
        c.id = text_of(fields.at("id"));
        c.yaml = text_of(fields.at("yaml"));
        c.valid = text_of(fields.at("verdict")) == "valid";
        if (const auto found = fields.find("documents"); found != fields.end())
            if (const auto* count = std::get_if<std::uint64_t>(&found->second.data)) c.documents = *count;
        if (const auto found = fields.find("json"); found != fields.end()) c.json = text_of(found->second);
        cases.push_back(std::move(c));
    }
    return cases;
}

/// A number as a double, for the suite's JSON, which writes 450.00 as 450.
std::optional<double> number(const auto& data) {
    if (const auto* n = std::get_if<std::uint64_t>(&data)) return static_cast<double>(*n);
    if (const auto* n = std::get_if<std::int64_t>(&data)) return static_cast<double>(*n);
    if (const auto* n = std::get_if<double>(&data)) return *n;
    return std::nullopt;
}

/// Whether our value is what the suite's JSON form says.
bool agrees(const Value& ours, const json::Value& expected) {
    const Value& value = untagged(ours);
    if (const auto left = number(value.data)) {
        const auto right = number(expected.data);
        return right && *left == *right;
    }
    return std::visit(
        [&](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                return std::holds_alternative<json::Null>(expected.data);
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string>) {
                const auto* other = std::get_if<T>(&expected.data);
                return other && *other == v;
            } else if constexpr (std::is_same_v<T, Sequence>) {
                const auto* array = std::get_if<json::Array>(&expected.data);
                if (!array || array->size() != v.size()) return false;
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (!agrees(v[i], (*array)[i])) return false;
                return true;
            } else if constexpr (std::is_same_v<T, Mapping>) {
                const auto* object = std::get_if<json::Object>(&expected.data);
                if (!object || object->size() != v.size()) return false;
                for (const Entry& entry : v) {
                    const auto* key = std::get_if<std::string>(&untagged(entry.key).data);
                    if (!key) return false;
                    const auto found = object->find(*key);
                    if (found == object->end() || !agrees(entry.value, found->second)) return false;
                }
                return true;
            } else {
                return false;
            }
        },
        value.data);
}

/// Valid cases that our own rules refuse or read otherwise, each with its
/// rule. (Several documents in one text are refused by rule too; the test
/// knows them by their count.)
const std::map<std::string, std::string>& by_our_rules() {
    static const std::map<std::string, std::string> cases = {
        {"2JQS", "refused: two empty keys are the same key"},
        {"X38W", "refused: the keys [a, b] and *a are the same key"},
        {"L24T/01", "a block scalar whose last line ends the text has no final line break, as a front "
                    "matter's last line has none before the closing line"},
    };
    return cases;
}

TEST(YamlSuite, ReadsEveryCaseAsTheSuiteSaysWithinOurRules) {
    const auto cases = suite();
    ASSERT_EQ(cases.size(), 402u);
    std::size_t agreed = 0;
    for (const SuiteCase& c : cases) {
        SCOPED_TRACE(c.id + ":\n" + c.yaml);
        const auto value = read(c.yaml);
        if (const auto rule = by_our_rules().find(c.id); rule != by_our_rules().end()) {
            // The rule must still be what decides the case.
            if (rule->second.starts_with("refused")) {
                EXPECT_FALSE(value) << rule->second;
            } else {
                EXPECT_TRUE(value) << value.error().message;
            }
            ++agreed;
            continue;
        }
        if (!c.valid || c.documents > 1) {
            EXPECT_FALSE(value) << "accepted";
            if (!value) ++agreed;
            continue;
        }
        if (!value) {
            ADD_FAILURE() << "refused: " << value.error().message;
            continue;
        }
        // A text without a node has an empty JSON form: it reads as null.
        if (c.json && c.json->find_first_not_of(" \n") != std::string::npos) {
            const auto expected = json::read(*c.json);
            ASSERT_TRUE(expected) << *c.json;
            if (!agrees(*value, *expected)) {
                const auto written = write(*value);
                ADD_FAILURE() << "read differently from " << *c.json << "as\n" << written.value_or("");
                continue;
            }
        }
        ++agreed;
    }
    EXPECT_EQ(agreed, cases.size());
}

TEST(YamlSuite, EveryValidCaseKeepsItsValueThroughARewrite) {
    for (const SuiteCase& c : suite()) {
        const auto value = read(c.yaml);
        if (!value) continue;
        SCOPED_TRACE(c.id + ":\n" + c.yaml);
        const auto written = write(*value);
        ASSERT_TRUE(written) << written.error().message;
        const auto back = read(*written);
        ASSERT_TRUE(back) << *written << back.error().message;
        EXPECT_EQ(*back, *value) << *written;
    }
}

}  // namespace
}  // namespace tavrin_workflow::yaml
