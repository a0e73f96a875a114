/*
 * Runs the validate command on temporary repositories and compares the report lines or the error
 * message. Most tests go through the fixture's lines() and error(), which dispatch a command from
 * the repository root; two call the validate functions directly. Tests that break something either
 * start from a valid tree or remove the earlier damage first, because a run stops at the first
 * failure. The process's working directory matters as well, since it decides whether contract
 * paths in messages are relative or absolute.
 */
#include "commands/validate.h"

#include <gtest/gtest.h>

#include <functional>

#include "commands/repository_fixture.h"
#include "contracts/templates.h"
#include "support/current_directory.h"

namespace tavrin_workflow::commands::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using tavrin_workflow::testing::ScopedCurrentDirectory;

// About the least that passes: without `info` a document is refused, as later tests show.
constexpr std::string_view OPENAPI = "openapi: 3.1.1\ninfo:\n  title: A\n  version: 0.1.0\npaths: {}\n";
constexpr std::string_view ASYNCAPI = "asyncapi: 3.0.0\ninfo:\n  title: A\n  version: 0.1.0\nchannels: {}\n";

class ValidateRunner : public RepositoryTest {
protected:
    // A valid status file, used for workstreams and patches alike.
    const std::string status = status_text("open", "Work", "2025-01-02");

    void SetUp() override {
        // This override replaces the base version, so without the call there would be no `.git`
        // folder and the commands would not find a root.
        RepositoryTest::SetUp();
        initialize();
    }

    /// A workstream with both YAML contracts and three schema files.
    void full_workstream(const std::string& name) const {
        workstream(name, status);
        const auto contracts = "repo/workflow/workstreams/" + name + "/contracts/";
        dir.write(contracts + "openapi.yaml", OPENAPI);
        dir.write(contracts + "asyncapi.yaml", ASYNCAPI);
        // Together with the two YAML files these make five contracts, the number the counts below
        // rely on. The names cover a plain, a double and an upper-case stem.
        for (const auto* schema : {"a.json", "b.schema.json", "C.json"}) {
            dir.write(contracts + "schemas/" + schema, "{}");
        }
    }

    // With no target the command checks the whole repository.
    static cli::Command everything() { return cli::ValidateCommand{}; }
    static cli::Command item(std::string target) { return cli::ValidateCommand{std::move(target)}; }
};

TEST_F(ValidateRunner, CountsWhatTheWholeRepositoryHolds) {
    EXPECT_EQ(lines(everything()),
              (Lines{"Repository validation passed.", "Workstreams checked: 0", "Patches checked: 0",
                     "Contracts checked: 0"}));
    full_workstream("001-user-auth");
    workstream("002-billing", status);
    patch("0001-fix.md", status);
    EXPECT_EQ(lines(everything()),
              (Lines{"Repository validation passed.", "Workstreams checked: 2", "Patches checked: 1",
                     "Contracts checked: 5"}));
}

TEST_F(ValidateRunner, TheFirstFailingItemEndsTheRun) {
    full_workstream("001-user-auth");
    // Kept relative to the root, because the message shows it that way and the fixture's own paths
    // need "repo/" in front.
    const std::string schemas = "workflow/workstreams/002-billing/contracts/schemas";
    workstream("002-billing", status);
    dir.mkdir("repo/" + schemas);
    EXPECT_EQ(error(everything()), "No JSON Schema files found for `" + schemas + "`.");
    // Each failure is cleared before the next is set up; left in place, it would end the run first
    // and hide the one under test.
    fs::remove_all(root / schemas);

    // A README in the patches folder gets no exemption: it is read as a patch and fails for lack
    // of front matter.
    patch("README.md", "# Patches\n");
    EXPECT_EQ(error(everything()), "Status file must start with frontmatter");
    fs::remove(root / "workflow/patches/README.md");

    // Any folder among the workstreams needs a STATUS.md, even one whose name has no number.
    dir.mkdir("repo/workflow/workstreams/notes");
    EXPECT_EQ(error(everything()), "Failed to read " + (root / "workflow/workstreams/notes/STATUS.md").string());
}

// Contracts are found through links and only where they are: a file or a
// dangling link in place of the folder holds none, and neither does a
// folder in place of a contract file. From the root the contracts are read
// as found; from elsewhere each validator looks for its own.
TEST_F(ValidateRunner, FindsTheContractsThroughLinksAndOnlyWhereTheyAre) {
    full_workstream("001-source");
    const fs::path base = root / "workflow/workstreams";
    const fs::path source = base / "001-source/contracts";
    struct Case {
        std::string name;
        std::function<void(const fs::path& contracts)> make;
        std::size_t contracts;
    };
    // The counts follow from full_workstream: a link to the whole folder shows all 5, while
    // linking openapi.yaml and the schemas folder gives 1 + 3 = 4. The source paths are absolute,
    // so the links resolve from wherever they stand. dir.write takes paths relative to the
    // temporary folder, hence fs::relative.
    const Case cases[] = {
        {"002-linked-folder", [&](const fs::path& at) { fs::create_directory_symlink(source, at); }, 5},
        {"003-linked-files",
         [&](const fs::path& at) {
             fs::create_directory(at);
             fs::create_symlink(source / "openapi.yaml", at / "openapi.yaml");
             fs::create_directory_symlink(source / "schemas", at / "schemas");
         },
         4},
        {"004-contracts-file", [&](const fs::path& at) { dir.write(fs::relative(at, dir.path()), OPENAPI); }, 0},
        {"005-dangling", [&](const fs::path& at) { fs::create_symlink("nowhere", at); }, 0},
        {"006-none", [](const fs::path&) {}, 0},
        {"007-folders-and-files-swapped",
         [&](const fs::path& at) {
             fs::create_directories(at / "openapi.yaml");
             fs::create_directories(at / "asyncapi.yaml");
             dir.write(fs::relative(at / "schemas", dir.path()), "{}");
         },
         0},
    };
    // Starts with the five of 001-source, which is not in the table; the rows add 5 and 4, so the
    // whole repository holds 14.
    std::size_t total = 5;
    for (const Case& c : cases) {
        // Comes before make, since neither a link nor create_directory can be made in a folder
        // that does not exist yet.
        workstream(c.name, status);
        c.make(base / c.name / "contracts");
        total += c.contracts;
    }
    const auto sub = dir.mkdir("repo/src");
    // Only the process's working directory changes between the rounds; lines() still starts each
    // command at the root. The counts must not depend on it.
    for (const fs::path& from : {root, sub}) {
        SCOPED_TRACE(from);
        ScopedCurrentDirectory in(from);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The count is the last line of the report. If the run fails, lines() returns a single
            // "error: " line, so the mismatch shows the message.
            EXPECT_EQ(lines(item(c.name)).back(), "Contracts checked: " + std::to_string(c.contracts));
        }
        EXPECT_EQ(lines(everything()).back(), "Contracts checked: " + std::to_string(total));
    }
}

// Run from the root, every failure of a contract names it by its
// root-relative path, as its own validator does.
TEST_F(ValidateRunner, FromTheRootEachContractFailureNamesTheRelativePath) {
    ScopedCurrentDirectory in_root(root);
    const std::string contracts = "workflow/workstreams/001-user-auth/contracts/";
    struct Case {
        std::string file, text, message;
    };
    // Each row overwrites or adds one file in an otherwise valid workstream, so the message can
    // come from that file alone. The quotes in '2.0' make the version a string, which is then
    // refused for not being 3.x.
    const Case cases[] = {
        {"openapi.yaml", "openapi: 3.1.1\n\xFF\n", "Failed to read " + contracts + "openapi.yaml"},
        {"openapi.yaml", "openapi: [\n", "Invalid YAML in " + contracts + "openapi.yaml"},
        {"openapi.yaml", "", "Expected a YAML mapping at the top level in " + contracts + "openapi.yaml"},
        {"openapi.yaml", "openapi: '2.0'\ninfo: {title: A, version: '1'}\npaths: {}\n",
         "Expected an OpenAPI 3.x document in " + contracts + "openapi.yaml, found `2.0`."},
        {"asyncapi.yaml", "asyncapi: 3.0.0\ninfo: {title: A, version: '1'}\n",
         "AsyncAPI document " + contracts + "asyncapi.yaml must include at least one of `channels` or `operations`."},
        {"schemas/b.schema.json", "[]",
         "JSON Schema documents must be a boolean or object at the top level in " + contracts +
             "schemas/b.schema.json."},
        {"schemas/B.json", "\xFF", "Failed to read " + contracts + "schemas/B.json"},
        {"schemas/C.json", "{\"title\": 1}", "`title` must be a string in " + contracts + "schemas/C.json."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + ": " + c.text);
        full_workstream("001-user-auth");
        dir.write("repo/" + contracts + c.file, c.text);
        EXPECT_EQ(error(everything()), c.message);
        EXPECT_EQ(error(item("001")), c.message);
        // full_workstream rewrites only its own five files, so without this the broken
        // schemas/B.json of the seventh row would still be there in the eighth.
        fs::remove_all(root / "workflow/workstreams/001-user-auth");
    }
    full_workstream("001-user-auth");
    // The schemas folder stays behind empty. That is an error, unlike a workstream with no schemas
    // folder, which simply counts none.
    for (const auto* schema : {"a.json", "b.schema.json", "C.json"}) fs::remove(root / contracts / "schemas" / schema);
    EXPECT_EQ(error(everything()), "No JSON Schema files found for `" + contracts + "schemas`.");
}

// A workstream, however far down the list, fails the run before any patch.
TEST_F(ValidateRunner, AFailingWorkstreamComesBeforeAFailingPatch) {
    patch("0001-broken.md", "no front matter\n");
    // Makes 101-w to 130-w, all valid, so the failing 999-last comes after thirty that pass.
    for (int number = 1; number <= 30; ++number) workstream(std::to_string(100 + number) + "-w", status);
    dir.mkdir("repo/workflow/workstreams/999-last");
    EXPECT_EQ(error(everything()), "Failed to read " + (root / "workflow/workstreams/999-last/STATUS.md").string());
    // With the workstream gone the patch's error appears, which shows the patch was broken all
    // along and merely came later.
    fs::remove_all(root / "workflow/workstreams/999-last");
    EXPECT_EQ(error(everything()), "Status file must start with frontmatter");
}

TEST_F(ValidateRunner, ChecksOneWorkstreamOrPatch) {
    full_workstream("001-user-auth");
    patch("0001-fix.md", status);
    EXPECT_EQ(lines(item("001")),
              (Lines{"Validated workstream: 001-user-auth", "Status metadata: OK", "Contracts checked: 5"}));
    // The number, the name and the file name all find the patch, and the report shows the name
    // without its extension. Patches have no contracts, so there is no count line.
    for (const std::string target : {"0001", "0001-fix", "0001-fix.md"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(lines(item(target)), (Lines{"Validated patch: 0001-fix", "Status metadata: OK"}));
    }
    workstream("002-billing", status);
    workstream("002-payments", status);
    const std::string hint =
        ". Use a workstream id/name or patch id/name from workflow/workstreams or workflow/patches.";
    // Three ways to miss: 002 fits two workstreams and is reported like an unknown item, 9 fits
    // nothing, and 001-user is only the beginning of a name.
    for (const std::string target : {"002", "9", "001-user"}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(error(item(target)), "Tracked item not found: " + target + hint);
    }
}

TEST_F(ValidateRunner, ATargetNamingAWorkstreamIsNeverTriedAsAPatch) {
    // The folder has no STATUS.md while the patch of the same name is valid, so falling back to
    // the patch would turn the expected error into a pass.
    dir.mkdir("repo/workflow/workstreams/0001-fix");
    patch("0001-fix.md", status);
    EXPECT_EQ(error(item("0001-fix")),
              "Failed to read " + (root / "workflow/workstreams/0001-fix/STATUS.md").string());
}

TEST_F(ValidateRunner, ContractPathsAreTriedFromTheWorkingDirectoryFirst) {
    // The contract lacks `info`, so it fails in both places and the message reveals which path was
    // used.
    workstream("001-user-auth", status);
    const auto contract =
        dir.write("repo/workflow/workstreams/001-user-auth/contracts/openapi.yaml", "openapi: 3.1.1\n");
    const std::string relative = "workflow/workstreams/001-user-auth/contracts/openapi.yaml";
    {
        ScopedCurrentDirectory in_root(root);
        EXPECT_EQ(error(everything()), "Missing required mapping field `info` in " + relative);
    }
    // From repo/src the root-relative path leads nowhere, so the contract is read and named by its
    // absolute path. The block above ends first, so that its directory change is over before this
    // one begins.
    const auto sub = dir.mkdir("repo/src");
    ScopedCurrentDirectory in_sub(sub);
    EXPECT_EQ(error(everything(), "tvw", sub), "Missing required mapping field `info` in " + contract.string());
}

TEST_F(ValidateRunner, AFolderNameThatIsNotUtf8IsCheckedAndShownReplaced) {
    workstream("001-\xff", status);
    dir.write("repo/workflow/workstreams/001-\xff/contracts/openapi.yaml", OPENAPI);
    // The raw byte has to survive in the path that is opened; replaced by U+FFFD, it would name a
    // folder that does not exist and the contract would not be counted. Only the message shows the
    // replacement.
    EXPECT_EQ(lines(everything()).back(), "Contracts checked: 1");
    dir.write("repo/workflow/workstreams/001-\xff/contracts/openapi.yaml", "openapi: 3.1.1\n");
    EXPECT_EQ(error(everything()),
              "Missing required mapping field `info` in " + root.string() +
                  "/workflow/workstreams/001-\xEF\xBF\xBD/contracts/openapi.yaml");
}

TEST_F(ValidateRunner, AContractThatCannotBeLookedAtFailsAsAnInspection) {
    const auto folder = workstream("001-user-auth", status).parent_path();
    std::filesystem::create_directories(folder / "contracts");
    // A link to itself: the look-up fails with ELOOP, which is no absence.
    for (const char* entry : {"openapi.yaml", "asyncapi.yaml", "schemas"}) {
        SCOPED_TRACE(entry);
        const auto looped = folder / "contracts" / entry;
        // The target is relative to the link's own folder, so the entry points at itself.
        std::filesystem::create_symlink(entry, looped);
        const std::string expected = "Failed to inspect " + looped.string();
        EXPECT_EQ(error(everything()), expected);
        EXPECT_EQ(error(item("001")), expected);
        // Removed so that the next entry is tested by itself, and so that the folder is empty when
        // it is removed after the loop.
        std::filesystem::remove(looped);
    }
    std::filesystem::remove(folder / "contracts");
    // The same loop in place of the contracts folder: the error names the folder, where a dangling
    // link there would count as no contracts.
    std::filesystem::create_symlink("contracts", folder / "contracts");
    EXPECT_EQ(error(everything()), "Failed to inspect " + (folder / "contracts").string());
}

TEST_F(ValidateRunner, TheCounterKeepsWhatWasCountedBeforeAFailure) {
    const auto folder = workstream("001-user-auth", status).parent_path();
    dir.write("repo/workflow/workstreams/001-user-auth/contracts/openapi.yaml", OPENAPI);
    dir.write("repo/workflow/workstreams/001-user-auth/contracts/asyncapi.yaml", "asyncapi: 3.0.0\n");
    // Starts above zero to show that the function adds to the caller's counter. The OpenAPI file
    // passes and makes it 11; the AsyncAPI file then fails, and the 11 is neither reset nor
    // raised.
    std::size_t counter = 10;
    EXPECT_FALSE(validate::validate_workstream(root, folder, counter));
    EXPECT_EQ(counter, 11u);
}

TEST(ValidatePathArg, IsRootRelativeWithItsBytesKept) {
    // A path under the root loses the root and its slash; one outside it comes back whole. The
    // \xff byte is kept as it is, unlike in messages, so the text still names the same folder.
    const std::pair<fs::path, std::string> cases[] = {
        {"/repo/workflow/workstreams/001-a/contracts", "workflow/workstreams/001-a/contracts"},
        {"/repo/workflow/workstreams/001-\xff/contracts", "workflow/workstreams/001-\xff/contracts"},
        {"/elsewhere/contracts", "/elsewhere/contracts"},
    };
    for (const auto& [path, text] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(validate::path_arg("/repo", path), text);
    }
}

}  // namespace
}  // namespace tavrin_workflow::commands::testing
