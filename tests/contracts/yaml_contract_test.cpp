/*
 * Runs whole YAML documents through the OpenAPI and AsyncAPI validators and compares the outcome
 * with an expected message. The fixture's check function writes each document to the contract file
 * of a workstream and validates it by the reference 001, so lookup, reading, parsing and field
 * checks all take part. Expected messages carry a path marker that is filled in just before the
 * comparison. The last test calls the mapping reader directly, to show which keys can be found by
 * name.
 */
#include "contracts/yaml_contract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contracts/kind.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::contracts {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

/// A document and the message it fails with; "{path}" stands for the
/// contract's path, and an empty message means it passes.
struct Case {
    std::string document;
    std::string message;
};

// Only the first marker is filled in, and 6 is its length. A message without one is returned
// unchanged.
std::string with_path(std::string message, const fs::path& path) {
    if (auto at = message.find("{path}"); at != std::string::npos) message.replace(at, 6, path.string());
    return message;
}

class YamlContract : public ::testing::Test {
protected:
    TempDir dir;
    fs::path root = dir.mkdir("repo");
    fs::path contracts = dir.mkdir("repo/workflow/workstreams/001-user-auth/contracts");

    // Each document overwrites the one before in the same file, so the cases do not depend on each
    // other. An assertion that fails here leaves this function, and the rest of the list is then
    // not run.
    void check(ContractKind kind, const std::vector<Case>& cases) const {
        const auto file = contracts / file_name(kind);
        const auto relative = fs::path("workflow/workstreams/001-user-auth/contracts") / file_name(kind);
        for (const auto& [document, message] : cases) {
            SCOPED_TRACE(document);
            // The temporary directory takes paths relative to itself, so its own path is stripped
            // from the full one first.
            dir.write(file.lexically_relative(dir.path()), document);
            const auto result =
                kind == ContractKind::OpenApi ? validate_openapi(root, "001") : validate_asyncapi(root, "001");
            if (message.empty()) {
                ASSERT_TRUE(result) << result.error().message;
                // Success yields the validated files relative to the root, here exactly one, while
                // failure messages hold the full path.
                EXPECT_EQ(*result, std::vector{relative});
            } else {
                ASSERT_FALSE(result);
                EXPECT_EQ(result.error().message, with_path(message, file));
            }
        }
    }
};

// The version has two dots and so reads as a string in YAML; 1.0 would read as a number and be
// refused.
constexpr const char* INFO = "info:\n  title: Auth\n  version: 0.1.0\n";

// The version goes in unquoted, so the caller decides its YAML type: 3.0 gives a number, '3.0' a
// string.
std::string openapi(std::string version, std::string rest = std::string(INFO) + "paths: {}\n") {
    return "openapi: " + version + "\n" + rest;
}

/// Seven levels of ten-fold aliases: ten million nodes if expanded.
std::string alias_bomb() {
    // The bottom level holds ten plain values under the anchor l0.
    std::string text = "l0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
    // Levels 1 to 6 each name the level below ten times, so the text grows by one short line while
    // the expanded size grows tenfold.
    for (int level = 1; level < 7; ++level) {
        const auto below = "*l" + std::to_string(level - 1);
        text += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
        // Gives *l0, *l0 and so on, with a comma before each alias but the first.
        for (int k = 0; k < 10; ++k) text += (k ? ", " : "") + below;
        text += "]\n";
    }
    return text;
}

TEST_F(YamlContract, OpenApiNeedsItsFieldsThenAThreeDotXVersion) {
    // Leaves the path marker in place for the check function to fill in.
    const auto missing = [](std::string kind, std::string field) {
        return "Missing required " + kind + " field `" + field + "` in {path}";
    };
    // A field must have the right YAML type, not just be there: a number, a boolean or an empty
    // value is no string, and a list is no mapping. The version is then judged by how it starts,
    // which is why '3', 3x and '31.0' pass while ' 3.0' with its leading space does not. Repeated
    // keys, a second document, very deep nesting and the alias expansion all count as invalid
    // YAML, whereas a byte that is not UTF-8 already fails the reading.
    check(ContractKind::OpenApi, {
        {"openapi: 3.1.1\ninfo:\n  title: \"User Auth API\"\n  version: 0.1.0\npaths: {}\n", ""},
        {openapi("3.0"), missing("string", "openapi")},
        {openapi("'3.0'"), ""},
        {openapi("!!str 3.0"), ""},
        {openapi("3.1.1", "info:\n  title: Auth\n  version: 1.0\npaths: {}\n"), missing("string", "version")},
        {openapi("3.1.1", "info:\n  title: Auth\n  version: 1\npaths: {}\n"), missing("string", "version")},
        {openapi("3.1.1", "info:\n  title: Auth\n  version:\npaths: {}\n"), missing("string", "version")},
        {openapi("3.1.1", "info:\n  title: true\n  version: v\npaths: {}\n"), missing("string", "title")},
        {openapi("3.1.1", "info: []\npaths: {}\n"), missing("mapping", "info")},
        {openapi("3.1.1", "paths: {}\n"), missing("mapping", "info")},
        {openapi("3.1.1", INFO), missing("mapping", "paths")},
        {openapi("3.1.1", std::string(INFO) + "paths: []\n"), missing("mapping", "paths")},
        // Every field is checked before the version.
        {openapi("2.0.0", INFO), missing("mapping", "paths")},
        {openapi("'2.0'"), "Expected an OpenAPI 3.x document in {path}, found `2.0`."},
        {openapi("''"), "Expected an OpenAPI 3.x document in {path}, found ``."},
        {openapi("' 3.0'"), "Expected an OpenAPI 3.x document in {path}, found ` 3.0`."},
        {openapi("'3'"), ""}, {openapi("3.0.3"), ""}, {openapi("3x"), ""}, {openapi("'31.0'"), ""},
        // Tags are looked through, on values and on the document; a tagged key is no field name.
        {openapi("3.1.1", "info: !custom\n  title: !t Auth\n  version: 0.1.0\npaths: !p {}\n"), ""},
        {"--- !doc\n" + openapi("3.1.1"), ""},
        {"!k openapi: 3.1.1\n" + std::string(INFO) + "paths: {}\n", missing("string", "openapi")},
        {"Openapi: 3.1.1\n" + std::string(INFO) + "paths: {}\n", missing("string", "openapi")},
        {"", "Expected a YAML mapping at the top level in {path}"},
        {"# only a comment\n", "Expected a YAML mapping at the top level in {path}"},
        {"- openapi\n", "Expected a YAML mapping at the top level in {path}"},
        {"openapi: 3.1.1\nopenapi: 3.1.1\n", "Invalid YAML in {path}"},
        {"a: 1\n---\nb: 2\n", "Invalid YAML in {path}"},
        {"openapi: [\n", "Invalid YAML in {path}"},
        {"x: " + std::string(100'000, '[') + std::string(100'000, ']') + "\n", "Invalid YAML in {path}"},
        {alias_bomb() + openapi("3.1.1"), "Invalid YAML in {path}"},
        {"openapi: 3.1.1\ntitle: \"\xff\"\n", "Failed to read {path}"},
    });
}

TEST_F(YamlContract, AsyncApiNeedsChannelsOrOperationsThenATwoOrThreeDotXVersion) {
    // Expected wherever neither key holds a mapping, whether it is absent, empty or a list.
    const std::string channels = "AsyncAPI document {path} must include at least one of `channels` or `operations`.";
    const auto asyncapi = [](std::string version, std::string rest) {
        return "asyncapi: " + version + "\n" + INFO + rest;
    };
    // One valid mapping is enough, so a list under channels does no harm beside a mapping under
    // operations. The order of the checks shows where two things are wrong: '4.0' without channels
    // reports the channels, and '1.0' without info reports the missing info, so the version comes
    // last.
    check(ContractKind::AsyncApi, {
        {"asyncapi: 3.0.0\ninfo:\n  title: \"User Auth Events\"\n  version: 0.1.0\nchannels: {}\noperations: {}\n", ""},
        {asyncapi("3.0.0", "channels: {}\n"), ""},
        {asyncapi("3.0.0", "operations: {}\n"), ""},
        {asyncapi("2.6.0", "channels: []\noperations: {}\n"), ""},
        {asyncapi("3.0.0", "channels: []\n"), channels},
        {asyncapi("3.0.0", "channels: \noperations: []\n"), channels},
        {asyncapi("3.0.0", ""), channels},
        {asyncapi("3.0.0", "paths: {}\n"), channels},
        {asyncapi("'4.0'", ""), channels},
        {asyncapi("'1.0'", "channels: {}\n"), "Expected an AsyncAPI 2.x or 3.x document in {path}, found `1.0`."},
        {asyncapi("3.0", "channels: {}\n"), "Missing required string field `asyncapi` in {path}"},
        {"asyncapi: '1.0'\nchannels: {}\n", "Missing required mapping field `info` in {path}"},
        {"asyncapi: 3.0.0\ninfo:\n  version: 1.0.0\nchannels: {}\n", "Missing required string field `title` in {path}"},
    });
}

TEST_F(YamlContract, ReadsTheTopLevelMappingWithTagsLookedThrough) {
    const auto file = dir.write("contract.yaml", "!top\n3: number key\n!k tagged: key\nname: value\n");
    const auto mapping = read_yaml_mapping(file);
    ASSERT_TRUE(mapping) << mapping.error().message;
    // Keys that are numbers or tagged stay in the mapping and are counted, although a search by
    // name does not find them.
    EXPECT_EQ(mapping->size(), 3u);
    // A null pointer means the key was not found, so this has to stop the test before the next
    // line dereferences it.
    ASSERT_NE(mapping_value(*mapping, "name"), nullptr);
    EXPECT_EQ(*mapping_value(*mapping, "name"), yaml::Value{std::string("value")});
    EXPECT_EQ(mapping_value(*mapping, "tagged"), nullptr);
    // The key in the document is the number 3, which is not the same as the text 3.
    EXPECT_EQ(mapping_value(*mapping, "3"), nullptr);

    // A folder given as the contract cannot be read as one.
    const auto folder = dir.mkdir("repo/workflow/workstreams/001-user-auth");
    // The folder exists, so its path is taken as the target itself and the failure comes only when
    // it is opened.
    const auto result = validate_openapi(root, folder.string());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Failed to read " + folder.string());
    // The reason given by the failed read travels along as the cause, apart from the message.
    EXPECT_NE(result.error().cause, nullptr);
    EXPECT_EQ(read_yaml_mapping(dir / "missing.yaml").error().message,
              "Failed to read " + (dir / "missing.yaml").string());
}

}  // namespace
}  // namespace tavrin_workflow::contracts
