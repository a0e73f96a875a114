/*
 * Runs the contract scaffolding on a temporary repository and reads back the files it writes. The
 * three scaffold functions resolve a workstream reference, derive names from it and fill in a
 * template; write_contract_template, the step that creates folders and writes text, is also tested
 * directly. Success returns a path relative to the root, while the errors about existing or
 * unwritable files show absolute paths.
 */
#include "contracts/scaffold.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "contracts/names.h"
#include "contracts/templates.h"
#include "platform/json.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::contracts {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::TempDir;

// Works out the expected text separately from the code under test. The search resumes after the
// inserted text, so a replacement that contains `from` is not expanded again. `from` must not be
// empty, or the loop would not end.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class ContractScaffold : public ::testing::Test {
protected:
    TempDir dir;
    fs::path root = dir.mkdir("repo");

    fs::path workstream(const std::string& folder) const { return dir.mkdir("repo/workflow/workstreams/" + folder); }
};

TEST_F(ContractScaffold, WritesTheSingleFileContractsTitledAfterTheWorkstream) {
    struct Case {
        std::string folder;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"001-user-auth", "User Auth"},
        {"002-API_v2", "Api V2"},
        {"0042", "Workstream"},
        {"003-", ""},
    };
    for (const auto& [folder, title] : cases) {
        SCOPED_TRACE(folder);
        workstream(folder);
        const fs::path contracts = fs::path("workflow/workstreams") / folder / "contracts";
        // With no hyphen find returns npos and substr keeps the whole name, so "0042" stays "0042"
        // while "001-user-auth" gives "001". The OpenAPI call thus uses the number and the
        // AsyncAPI call the full folder name.
        const auto reference = folder.substr(0, folder.find('-'));

        EXPECT_EQ(scaffold_openapi(root, reference), contracts / "openapi.yaml");
        EXPECT_EQ(slurp(root / contracts / "openapi.yaml"),
                  replaced(std::string(OPENAPI_TEMPLATE), "{{WORKSTREAM_TITLE}}", title));
        EXPECT_EQ(scaffold_asyncapi(root, folder), contracts / "asyncapi.yaml");
        EXPECT_EQ(slurp(root / contracts / "asyncapi.yaml"),
                  replaced(std::string(ASYNCAPI_TEMPLATE), "{{WORKSTREAM_TITLE}}", title));
    }
    // The loop compares against the templates themselves and would follow any edit to them; these
    // literal texts would not.
    EXPECT_EQ(slurp(root / "workflow/workstreams/001-user-auth/contracts/openapi.yaml"),
              "openapi: 3.1.1\ninfo:\n  title: \"User Auth API\"\n  version: 0.1.0\npaths: {}\n");
    // The first 37 characters are exactly the three lines up to the title. An empty slug leaves
    // the title as " API", with its leading space.
    EXPECT_EQ(slurp(root / "workflow/workstreams/003-/contracts/openapi.yaml").substr(0, 37),
              "openapi: 3.1.1\ninfo:\n  title: \" API\"\n");
}

TEST_F(ContractScaffold, WritesASchemaThatReadsBackAsJson) {
    struct Case {
        std::string name;
        std::string slug;
        std::string title;  // as the file's JSON reads it
    };
    // In the slug, a run of characters other than ASCII letters and digits becomes one hyphen, and
    // none is left at the ends, so the accented letter is lost: "caf-menu". The title keeps such
    // characters, control characters included.
    const std::vector<Case> cases = {
        {"Order Created", "order-created", "Order Created"},
        {"  ORDER__created ", "order-created", "Order Created"},
        {"say \"hi\"", "say-hi", "Say \"hi\""},
        {"back\\slash \x01" "bell\x7f", "back-slash-bell", "Back\\slash \x01" "bell\x7f"},
        {"caf\xc3\xa9 menu", "caf-menu", "Caf\xc3\xa9 Menu"},
    };
    workstream("001-user-auth");
    for (const auto& [name, slug, title] : cases) {
        SCOPED_TRACE(name);
        // Two rows share the slug order-created, and an existing schema is refused, so the second
        // would fail without this.
        fs::remove_all(root / "workflow/workstreams/001-user-auth/contracts");
        const fs::path relative = "workflow/workstreams/001-user-auth/contracts/schemas/" + slug + ".schema.json";
        EXPECT_EQ(scaffold_schema(root, "001", name), relative);

        const auto text = slurp(root / relative);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 8);
        // Parsing undoes the escapes, so the title can be compared with its raw characters; an
        // unescaped quote or control character would make the read fail.
        const auto document = json::read(text);
        ASSERT_TRUE(document) << document.error().message << "\n" << text;
        const auto& object = std::get<json::Object>(document->data);
        EXPECT_EQ(object.at("title"), json::Value{title});
        EXPECT_EQ(object.at("$id"),
                  json::Value{"https://example.com/schemas/user-auth/" + slug + ".schema.json"});
        EXPECT_EQ(object.at("$schema"), json::Value{std::string("https://json-schema.org/draft/2020-12/schema")});
        // Three keys are compared above; the count notices one that is added to or dropped from
        // the rest.
        EXPECT_EQ(object.size(), 6u);
    }

    // The folder name ends at its hyphen, so the workstream slug is empty and the $id has two
    // slashes in a row.
    workstream("002-");
    ASSERT_TRUE(scaffold_schema(root, "002", "x"));
    EXPECT_NE(slurp(root / "workflow/workstreams/002-/contracts/schemas/x.schema.json")
                  .find("\"https://example.com/schemas//x.schema.json\""),
              std::string::npos);
}

TEST_F(ContractScaffold, ResolvesTheWorkstreamBeforeLookingAtTheSchemaName) {
    workstream("001-user-auth");
    // The second name consists of letters, but not ASCII ones, and is refused as well. With the
    // unknown 009 the same bad names give the workstream error, which shows what is checked first.
    for (const std::string name : {"!!!", "\xe6\x97\xa5\xe6\x9c\xac", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(scaffold_schema(root, "001", name).error().message,
                  "Schema name must contain at least one letter or digit.");
        EXPECT_EQ(scaffold_schema(root, "009", name).error().message,
                  "Workstream not found: 009. Use the numeric id or full name from workflow/workstreams/.");
    }
    // The refused names left nothing behind, not even an empty contracts folder.
    EXPECT_FALSE(fs::exists(root / "workflow/workstreams/001-user-auth/contracts"));
    // Only a workstream: a path to the folder under the root is no reference.
    EXPECT_EQ(scaffold_openapi(root, "workflow/workstreams/001-user-auth").error().message,
              "Workstream not found: workflow/workstreams/001-user-auth. Use the numeric id or full name from "
              "workflow/workstreams/.");
}

TEST_F(ContractScaffold, NeverReplacesWhatIsThere) {
    workstream("001-user-auth");
    const auto contracts = root / "workflow/workstreams/001-user-auth/contracts";
    ASSERT_TRUE(scaffold_openapi(root, "001"));
    dir.write("repo/workflow/workstreams/001-user-auth/contracts/openapi.yaml", "edited\n");
    // A folder in the file's place counts as an existing contract too.
    dir.mkdir("repo/workflow/workstreams/001-user-auth/contracts/asyncapi.yaml");
    ASSERT_TRUE(scaffold_schema(root, "001", "Order Created"));

    // The calls run while the table is being built, before the loop starts. "order-created" is
    // typed differently from "Order Created" but has the same slug, so it meets the same file.
    const std::vector<std::pair<Result<fs::path>, fs::path>> cases = {
        {scaffold_openapi(root, "001"), contracts / "openapi.yaml"},
        {scaffold_asyncapi(root, "001-user-auth"), contracts / "asyncapi.yaml"},
        {scaffold_schema(root, "001", "order-created"), contracts / "schemas/order-created.schema.json"},
    };
    for (const auto& [result, path] : cases) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, "Contract already exists: " + path.string());
    }
    EXPECT_EQ(slurp(contracts / "openapi.yaml"), "edited\n");
}

TEST_F(ContractScaffold, WriteTemplateFillsInOrderAndNamesWhatFailed) {
    // The pairs are applied one after another to the whole text: {{A}} becomes {{B}}, then both
    // {{B}} become b, and "aaa" turns into "ca". Changing the order would change the result.
    const std::vector<Placeholder> pairs = {{"{{A}}", "{{B}}"}, {"{{B}}", "b"}, {"aa", "c"}};
    EXPECT_EQ(write_contract_template(root, root / "x/y/filled.txt", "{{A}} {{B}} aaa", pairs),
              fs::path("x/y/filled.txt"));
    EXPECT_EQ(slurp(root / "x/y/filled.txt"), "b b ca");

    const auto elsewhere = dir / "elsewhere.txt";
    // The target's parent exists but lies outside the root, so it is the write that refuses.
    // Comparing whole errors covers the cause as well as the message.
    EXPECT_EQ(write_contract_template(root, elsewhere, "t", {}).error(),
              with_cause("Failed to write " + elsewhere.string(),
                         Error{"Path leads outside the repository: " + elsewhere.string(), nullptr}));
    EXPECT_FALSE(fs::exists(elsewhere));

    // A regular file where a folder is needed makes creating the parent fail, before any write.
    const auto blocker = dir.write("repo/blocker", "");
    EXPECT_EQ(write_contract_template(root, blocker / "sub/file", "t", {}).error().message,
              "Failed to create " + (blocker / "sub").string());
    // A name of 300 characters is over the usual limit of 255 bytes, while its parent is the root
    // itself, so the write is the step that fails.
    const auto too_long = root / std::string(300, 'n');
    const auto failed = write_contract_template(root, too_long, "t", {});
    EXPECT_EQ(failed.error().message, "Failed to write " + too_long.string());
    EXPECT_NE(failed.error().cause, nullptr);
    EXPECT_EQ(write_contract_template(root, "", "t", {}).error().message, "Missing parent directory for ");
}

}  // namespace
}  // namespace tavrin_workflow::contracts
