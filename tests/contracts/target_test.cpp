/*
 * Pins down how text typed by the user becomes the path of a contract. An existing path wins,
 * tried first as typed and then under the repository root; failing that, the text is taken as a
 * workstream reference and the contract of the requested kind is looked up in that folder. The
 * fixture provides a repository with one workstream, and the tests add files, folders and a
 * working directory to set these steps against each other. Stripping the root from a path is
 * checked separately, on paths alone.
 */
#include "contracts/target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/current_directory.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::contracts {
namespace {

namespace fs = std::filesystem;
using testing::ScopedCurrentDirectory;
using testing::TempDir;

// Whole components are compared rather than characters: /repo is no prefix of /repository, while a
// trailing or doubled slash makes no difference. A path that does not start with the root comes
// back unchanged, and the root itself becomes an empty path.
TEST(RelativeToRoot, DropsTheRootsComponentsFromTheFront) {
    struct Case {
        fs::path root;
        fs::path path;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"/repo", "/repo/workflow/a.yaml", "workflow/a.yaml"},
        {"/repo/", "/repo/workflow/a.yaml", "workflow/a.yaml"},
        {"/repo", "/repo//workflow/a.yaml", "workflow/a.yaml"},
        {"/repo", "/repository/a.yaml", "/repository/a.yaml"},
        {"/repo", "workflow/a.yaml", "workflow/a.yaml"},
        {"/repo", "/elsewhere/a.yaml", "/elsewhere/a.yaml"},
        {"/repo", "/repo", ""},
        {"repo", "repo/x", "x"},
    };
    for (const auto& [root, path, expected] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(relative_to_root(root, path), expected);
    }
}

class ContractTarget : public ::testing::Test {
protected:
    TempDir dir;
    fs::path root = dir.mkdir("repo");
    fs::path workstream = dir.mkdir("repo/workflow/workstreams/001-user-auth");
};

TEST_F(ContractTarget, TriesThePathAsTypedThenUnderTheRoot) {
    dir.write("repo/only-under-root.yaml", "");
    dir.write("cwd/both.yaml", "");
    dir.write("repo/both.yaml", "");
    // Named like the number of the workstream 001-user-auth, so that the text 001 has two possible
    // meanings below.
    dir.mkdir("cwd/001");
    ScopedCurrentDirectory in_cwd(dir / "cwd");

    // Present in both places; the result stays relative, as typed, which shows that the working
    // directory was tried first.
    EXPECT_EQ(resolve_existing_path(root, "both.yaml"), fs::path("both.yaml"));
    EXPECT_EQ(resolve_existing_path(root, "only-under-root.yaml"), root / "only-under-root.yaml");
    // An absolute path is found as typed, whatever the working directory.
    EXPECT_EQ(resolve_existing_path(root, (root / "both.yaml").string()), root / "both.yaml");
    EXPECT_EQ(resolve_existing_path(root, "workflow"), root / "workflow");
    EXPECT_EQ(resolve_existing_path(root, "missing.yaml"), std::nullopt);
    // A path relative to the working directory wins over a workstream reference.
    EXPECT_EQ(resolve_contract_target(root, "001", ContractKind::OpenApi), fs::path("001"));
}

TEST_F(ContractTarget, FindsTheWorkstreamsContract) {
    const auto openapi = dir.write("repo/workflow/workstreams/001-user-auth/contracts/openapi.yaml", "");
    EXPECT_EQ(resolve_contract_target(root, "001", ContractKind::OpenApi), openapi);
    EXPECT_EQ(resolve_contract_target(root, "001-user-auth", ContractKind::OpenApi), openapi);
    // Any kind of entry that exists is the target itself.
    EXPECT_EQ(resolve_contract_target(root, workstream.string(), ContractKind::AsyncApi), workstream);

    // Existing is not enough when the contract is found through a reference: a folder named
    // asyncapi.yaml is reported as not found, although a folder typed as the target is accepted
    // above.
    dir.mkdir("repo/workflow/workstreams/001-user-auth/contracts/asyncapi.yaml");
    // Two folders share the number 002, so the number alone cannot choose between them.
    dir.mkdir("repo/workflow/workstreams/002-billing");
    dir.mkdir("repo/workflow/workstreams/002-payments");
    // A part of the name, such as user, is no reference. The messages repeat the reference as
    // typed, also inside the suggested command.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {"001", "AsyncAPI contract not found for workstream `001`. Run `tvw asyncapi init 001` first."},
        {"user", "Workstream not found: user. Use the numeric id or full name from workflow/workstreams/."},
        {"002", "Workstream reference is ambiguous: 002"},
    };
    for (const auto& [target, message] : failures) {
        SCOPED_TRACE(target);
        EXPECT_EQ(resolve_contract_target(root, target, ContractKind::AsyncApi).error().message, message);
    }
    // With the file gone the same reference that resolved above fails, now with the OpenAPI
    // wording.
    fs::remove(openapi);
    EXPECT_EQ(resolve_contract_target(root, "001-user-auth", ContractKind::OpenApi).error().message,
              "OpenAPI contract not found for workstream `001-user-auth`. Run `tvw openapi init 001-user-auth` first.");
}

}  // namespace
}  // namespace tavrin_workflow::contracts
