/*
 * Runs the contract commands against a temporary repository and compares printed lines, error
 * texts and files on disk. Each test starts from an initialised tree with one workstream,
 * `001-user-auth`. Commands act on what earlier ones wrote, so the order of calls within a test
 * matters. OpenAPI and AsyncAPI share their expectations through a table, while schemas have a
 * test of their own.
 */
#include <gtest/gtest.h>

#include "commands/repository_fixture.h"
#include "contracts/templates.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::commands::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using tavrin_workflow::testing::slurp;

struct KindCase {
    std::string word;  // as the lines name the kind
    std::string command;
    // Wraps the shared action in this kind's command type, so one test body can drive both kinds.
    std::function<cli::Command(cli::ContractAction)> record;
};

const KindCase KINDS[] = {
    {"OpenAPI", "openapi", [](cli::ContractAction action) { return cli::Command{cli::OpenapiCommand{action}}; }},
    {"AsyncAPI", "asyncapi", [](cli::ContractAction action) { return cli::Command{cli::AsyncapiCommand{action}}; }},
};

class ContractRunner : public RepositoryTest {
protected:
    void SetUp() override {
        // An override does not run the base set-up by itself, so it is called here, before the
        // steps that build on it. The commands refuse a tree that is not initialised.
        RepositoryTest::SetUp();
        initialize();
        workstream("001-user-auth", status_text("open", "Auth", "2025-01-02"));
    }
};

TEST_F(ContractRunner, InitThenValidate) {
    for (const auto& [word, command, record] : KINDS) {
        SCOPED_TRACE(word);
        const auto path = "workflow/workstreams/001-user-auth/contracts/" + command + ".yaml";
        EXPECT_EQ(lines(record(cli::ContractInit{"001"})),
                  (Lines{"Created " + word + " contract: " + path,
                         "Next step: edit the contract and run `tvw " + command + " validate <workstream-or-path>`."}));
        EXPECT_EQ(error(record(cli::ContractInit{"001"})), "Contract already exists: " + (root / path).string());
        EXPECT_EQ(lines(record(cli::ContractValidate{"001"})), Lines{"Validated " + word + " contract: " + path});
        EXPECT_EQ(lines(record(cli::ContractValidate{path})), Lines{"Validated " + word + " contract: " + path});
    }
    // The title comes from the folder name: `001-user-auth` loses its number and becomes `User
    // Auth`, with ` API` added.
    EXPECT_EQ(slurp(root / "workflow/workstreams/001-user-auth/contracts/openapi.yaml"),
              "openapi: 3.1.1\ninfo:\n  title: \"User Auth API\"\n  version: 0.1.0\npaths: {}\n");
}

TEST_F(ContractRunner, HintsNameTvwWhateverTheProgram) {
    for (const auto& [word, command, record] : KINDS) {
        SCOPED_TRACE(word);
        // Validation comes first, while the contract does not exist yet; the `init` below creates
        // it. Both hints say `tvw` though the program is called `tvr`, unlike the not-initialised
        // message, which follows the program name.
        EXPECT_EQ(error(record(cli::ContractValidate{"001"}), "tvr"),
                  word + " contract not found for workstream `001`. Run `tvw " + command + " init 001` first.");
        EXPECT_EQ(lines(record(cli::ContractInit{"001-user-auth"}), "tvr")[1],
                  "Next step: edit the contract and run `tvw " + command + " validate <workstream-or-path>`.");
    }
    EXPECT_EQ(lines(cli::SchemaCommand{cli::SchemaNewArgs{"001", "Order"}}, "tvr")[1],
              "Next step: edit the schema and run `tvw schema validate <workstream-or-path>`.");
}

TEST_F(ContractRunner, SchemaNewThenValidate) {
    const std::string schemas = "workflow/workstreams/001-user-auth/contracts/schemas/";
    EXPECT_EQ(lines(cli::SchemaCommand{cli::SchemaNewArgs{"001", "Order Created"}}),
              (Lines{"Created JSON Schema: " + schemas + "order-created.schema.json",
                     "Next step: edit the schema and run `tvw schema validate <workstream-or-path>`."}));
    EXPECT_EQ(lines(cli::SchemaCommand{cli::ContractValidate{"001"}}),
              (Lines{"Validated 1 JSON Schema file(s).", "- " + schemas + "order-created.schema.json"}));
    // The bare value `true` is a valid JSON Schema, and a plain `.json` name is picked up like
    // `.schema.json`. `Account.json` is listed first although it was written last.
    dir.write("repo/" + schemas + "Account.json", "true");
    EXPECT_EQ(lines(cli::SchemaCommand{cli::ContractValidate{"001-user-auth"}}),
              (Lines{"Validated 2 JSON Schema file(s).", "- " + schemas + "Account.json",
                     "- " + schemas + "order-created.schema.json"}));
    // `Order Created` and `order created` both become `order-created`, so the second is a clash.
    EXPECT_EQ(error(cli::SchemaCommand{cli::SchemaNewArgs{"001", "order created"}}),
              "Contract already exists: " + (root / schemas / "order-created.schema.json").string());
    EXPECT_EQ(error(cli::SchemaCommand{cli::SchemaNewArgs{"001", "!!!"}}),
              "Schema name must contain at least one letter or digit.");
    // Both arguments are wrong here and the workstream error wins: the reference is resolved
    // before the name is checked.
    EXPECT_EQ(error(cli::SchemaCommand{cli::SchemaNewArgs{"7", "!!!"}}),
              "Workstream not found: 7. Use the numeric id or full name from workflow/workstreams/.");
}

TEST_F(ContractRunner, EveryFormChecksTheRepositoryFirst) {
    const cli::Command forms[] = {
        cli::OpenapiCommand{cli::ContractInit{"001"}},   cli::OpenapiCommand{cli::ContractValidate{"001"}},
        cli::AsyncapiCommand{cli::ContractInit{"001"}},  cli::AsyncapiCommand{cli::ContractValidate{"001"}},
        cli::SchemaCommand{cli::SchemaNewArgs{"001", "x"}}, cli::SchemaCommand{cli::ContractValidate{"001"}},
        cli::ValidateCommand{},                          cli::ValidateCommand{"001"},
    };
    // One missing file is enough for the tree to count as not initialised, even though the
    // workstream is still there.
    fs::remove(root / "workflow/decisions/README.md");
    for (const auto& form : forms) {
        SCOPED_TRACE(form.index());
        EXPECT_EQ(error(form, "tvr"), not_initialized("tvr"));
        // `dir.path()` is the folder above `root`, so a search upwards from it does not meet the
        // repository.
        EXPECT_EQ(error(form, "tvw", dir.path()), ROOT_NOT_FOUND);
    }
    // None of the refused `init` and `new` forms may have left a folder behind.
    EXPECT_FALSE(fs::exists(root / "workflow/workstreams/001-user-auth/contracts"));
}

}  // namespace
}  // namespace tavrin_workflow::commands::testing
