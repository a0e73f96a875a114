/*
 * Tests how JSON Schema files are found and checked, from listing a folder to the error for each
 * kind of bad document. The fixture prepares a workstream without a schemas folder; tests add
 * files and then validate by workstream id, by folder or by single file. Successful results are
 * paths relative to the root in byte order, while errors about a file's content name its full
 * path. The order matters beyond the output, since it decides which failing file is reported.
 */
#include "contracts/json_schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tavrin_workflow::contracts {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using Paths = std::vector<fs::path>;

// The members are initialised in declaration order and build on each other, so dir must stay first
// and workstream must come before schemas. Only the workstream folder is created; schemas is just
// a path until a test writes into it.
class JsonSchema : public ::testing::Test {
protected:
    TempDir dir;
    fs::path root = dir.mkdir("repo");
    fs::path workstream = dir.mkdir("repo/workflow/workstreams/001-user-auth");
    fs::path schemas = workstream / "contracts/schemas";
    // The root-relative form of schemas, in which validated files are returned.
    fs::path relative = "workflow/workstreams/001-user-auth/contracts/schemas";

    fs::path schema(const std::string& name, std::string_view text) const {
        return dir.write(fs::path("repo/workflow/workstreams/001-user-auth/contracts/schemas") / name, text);
    }
};

TEST_F(JsonSchema, PicksRegularJsonFilesDirectlyInTheFolder) {
    // A missing folder gives an empty list, not an error.
    EXPECT_EQ(schema_paths_from_dir(schemas), Paths{});
    // The first four names count. The ending is case-sensitive, which rules out x.JSON. The name
    // .json is a dot file without an extension to std::filesystem, whereas ..json has the stem "."
    // and the extension .json.
    for (const auto* name : {"a.json", "B.json", "c.d.json", "..json", "notes.txt", "x.JSON", ".json", "json"}) {
        schema(name, "{}");
    }
    // Three entries that end in .json and are still left out: a file one level down, a folder, and
    // a link, even though it leads to a regular file.
    schema("sub/nested.json", "{}");
    fs::create_directory(schemas / "folder.json");
    fs::create_symlink(schemas / "a.json", schemas / "link.json");

    auto found = schema_paths_from_dir(schemas);
    ASSERT_TRUE(found) << found.error().message;
    // The listing promises no order, so it is sorted before the comparison; sorting for the user
    // is tested through validate_schema.
    std::ranges::sort(*found);
    EXPECT_EQ(*found, (Paths{schemas / "..json", schemas / "B.json", schemas / "a.json", schemas / "c.d.json"}));
}

TEST_F(JsonSchema, ValidatesInByteOrderAndReturnsRootRelativePaths) {
    schema("a.json", "{\"type\": \"object\"}");
    schema("B.json", "true");
    // Would fail as JSON, so the folder checks below also prove that it is skipped.
    schema("notes.txt", "not json");
    // Byte order puts capitals first: B is 0x42 and a is 0x61, so B.json precedes a.json.
    EXPECT_EQ(validate_schema(root, "001"), (Paths{relative / "B.json", relative / "a.json"}));
    EXPECT_EQ(validate_schema(root, relative.string()), (Paths{relative / "B.json", relative / "a.json"}));
    EXPECT_EQ(validate_schema(root, (schemas / "a.json").string()), Paths{relative / "a.json"});
    // A file named directly is read as JSON whatever its name.
    schema("notes.txt", "false");
    EXPECT_EQ(validate_schema(root, (relative / "notes.txt").string()), Paths{relative / "notes.txt"});
}

// A missing folder, an empty one and one with only unsuitable names give the same message. It
// repeats the target as it was given, an id or a path.
TEST_F(JsonSchema, FindsNothingToValidate) {
    const std::string message = "No JSON Schema files found for `001`.";
    EXPECT_EQ(validate_schema(root, "001").error().message, message);
    fs::create_directories(schemas);
    EXPECT_EQ(validate_schema(root, "001").error().message, message);
    schema("notes.txt", "{}");
    schema("x.JSON", "{}");
    EXPECT_EQ(validate_schema(root, "001").error().message, message);
    EXPECT_EQ(validate_schema(root, relative.string()).error().message,
              "No JSON Schema files found for `" + relative.string() + "`.");
    EXPECT_EQ(validate_schema(root, "002").error().message,
              "Workstream not found: 002. Use the numeric id or full name from workflow/workstreams/.");
}

TEST_F(JsonSchema, ChecksTheTopLevelAndThreeKeys) {
    const std::string kinds = "JSON Schema documents must be a boolean or object at the top level in {file}.";
    // An empty message means the document passes. Keys are checked in the fixed order $schema,
    // title, type, whatever their order in the text, and their names are case-sensitive. The
    // contents of a type array are not looked at. The explicit length 4 keeps the zero byte and
    // the brace behind it in the string. The 100,000 brackets, although balanced, must end in an
    // ordinary error and not exhaust the stack. Invalid UTF-8 counts as a failed read, not as bad
    // JSON.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"true", ""}, {" false\n", ""}, {"{}", ""},
        {"{\"$schema\": \"s\", \"title\": \"t\", \"type\": [\"string\", 1], \"extra\": null}", ""},
        {"{\"type\": []}", ""}, {"{\"Title\": 1, \"TYPE\": 2}", ""},
        {"null", kinds}, {"1", kinds}, {"\"object\"", kinds}, {"[]", kinds},
        {"{\"$schema\": 1}", "`$schema` must be a string in {file}."},
        {"{\"title\": null, \"$schema\": {}}", "`$schema` must be a string in {file}."},
        {"{\"title\": [\"t\"], \"type\": 1}", "`title` must be a string in {file}."},
        {"{\"type\": 3}", "`type` must be a string or array in {file}."},
        {"{\"type\": {}}", "`type` must be a string or array in {file}."},
        {"", "Invalid JSON in {file}"}, {"  \n", "Invalid JSON in {file}"},
        {"{} {}", "Invalid JSON in {file}"}, {"{\"a\": 1,}", "Invalid JSON in {file}"},
        {std::string("{}\0{", 4), "Invalid JSON in {file}"},
        {std::string(100'000, '[') + std::string(100'000, ']'), "Invalid JSON in {file}"},
        {std::string(100'000, '{'), "Invalid JSON in {file}"},
        {"{\"title\": \"\xff\"}", "Failed to read {file}"},
    };
    const auto file = schemas / "s.json";
    for (const auto& [text, message] : cases) {
        // Cut to 60 characters because one of the texts is 200,000 long.
        SCOPED_TRACE(text.substr(0, 60));
        schema("s.json", text);
        const auto result = validate_schema(root, "001");
        if (message.empty()) {
            EXPECT_TRUE(result) << result.error().message;
            continue;
        }
        // Stops here on an unexpected success, as error() below needs a failed result.
        ASSERT_FALSE(result);
        auto expected = message;
        // 6 is the length of the placeholder, which every non-empty message in the table contains.
        expected.replace(expected.find("{file}"), 6, file.string());
        EXPECT_EQ(result.error().message, expected);
        // Only parse and read errors wrap an underlying cause; a broken schema rule stands on its
        // own.
        EXPECT_EQ(result.error().cause != nullptr, message.starts_with("Invalid") || message.starts_with("Failed"));
    }
}

// c.json is invalid as well, but the run ends at b.json and it is not mentioned.
TEST_F(JsonSchema, TheFirstFailingFileInOrderDecides) {
    schema("A.json", "true");
    schema("b.json", "{\"title\": 1}");
    schema("c.json", "[]");
    EXPECT_EQ(validate_schema(root, "001").error().message,
              "`title` must be a string in " + (schemas / "b.json").string() + ".");
}

}  // namespace
}  // namespace tavrin_workflow::contracts
