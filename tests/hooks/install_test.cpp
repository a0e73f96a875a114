/*
 * Tests how hook scripts are put on disk, first one file at a time through install_hook, then as a
 * pair through install_hooks in a repository created by git. The single-file tests cover content,
 * permission bits, symbolic links and the error for each failing step. The repository tests cover
 * where git says the hooks belong, the order in which the two scripts are handled, and git's own
 * failures. Expected errors are built with the same helpers as real ones and compared whole, cause
 * included.
 */
#include "hooks/install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "hooks/scripts.h"
#include "platform/git.h"
#include "support/temp_dir.h"

namespace tavrin_workflow::hooks {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::TempDir;

constexpr std::string_view HOOK = "#!/bin/sh\necho hook\n";

// Keeps the setuid, setgid and sticky bits as well, so 04755 does not pass for 0755. A file that
// cannot be examined gives 0, which fails the comparisons made here. stat follows symbolic links,
// so the bits are those of the target.
mode_t permission_bits(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

Error plain(std::string message) { return fail(std::move(message)).error(); }

std::string differs(const fs::path& path) {
    return "Hook already exists and differs: " + path.string() + ". Re-run with `--force` to overwrite it.";
}

/// Sets the process umask for one test and restores it afterwards.
struct ScopedUmask {
    mode_t previous;
    // umask can only be read by setting it, so the call that installs the new mask also yields the
    // one to restore.
    explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous); }
};

/// Sets an environment variable for one test and restores it afterwards.
struct ScopedEnvironment {
    std::string name;
    // Empty when the variable did not exist, in which case the destructor removes it instead of
    // setting it to an empty value.
    std::optional<std::string> previous;
    ScopedEnvironment(std::string variable, const std::string& value) : name(std::move(variable)) {
        // The text is copied before setenv runs, since that call may invalidate the pointer from
        // getenv.
        if (const char* old = std::getenv(name.c_str())) previous = old;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (previous) ::setenv(name.c_str(), previous->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
};

TEST(InstallHook, WritesANewFileWith0755WhateverTheUmask) {
    TempDir dir;
    // Under this mask a file created with mode 0755 gets only 0700, so asking for the mode at
    // creation is not enough to pass.
    ScopedUmask mask(077);
    const auto path = dir / "missing/parents/pre-commit";
    // The second value tells whether the file was written: true here, false when the content was
    // already the same.
    EXPECT_EQ(install_hook(path, HOOK, false), (InstalledHook{path, true}));
    EXPECT_EQ(slurp(path), HOOK);
    EXPECT_EQ(permission_bits(path), 0755u);
}

TEST(InstallHook, LeavesAnIdenticalFileAndItsBitsAloneEvenWithForce) {
    TempDir dir;
    const auto path = dir.write("pre-commit", HOOK);
    // A hook with these bits is not executable, yet matching content alone makes the install leave
    // it as it is.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force);
        EXPECT_EQ(install_hook(path, HOOK, force), (InstalledHook{path, false}));
        EXPECT_EQ(permission_bits(path), 0644u);
    }
}

TEST(InstallHook, ReplacesADifferentFileOnlyWithForce) {
    TempDir dir;
    const auto path = dir.write("pre-commit", "#!/bin/sh\necho mine\n");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);

    const auto refused = install_hook(path, HOOK, false);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), plain(differs(path)));
    EXPECT_EQ(slurp(path), "#!/bin/sh\necho mine\n");

    EXPECT_EQ(install_hook(path, HOOK, true), (InstalledHook{path, true}));
    EXPECT_EQ(slurp(path), HOOK);
    EXPECT_EQ(permission_bits(path), 0755u);
}

TEST(InstallHook, AReplacedFileEndsWithExactly0755WhateverItsBitsWere) {
    // Bits have to be both added and removed: 0600 lacks execute, 04755 carries setuid, and 01777
    // carries the sticky bit and write access for everyone.
    for (const mode_t before : {0600u, 0755u, 04755u, 01777u}) {
        SCOPED_TRACE(before);
        TempDir dir;
        const auto path = dir.write("pre-commit", "#!/bin/sh\necho mine\n");
        ASSERT_EQ(::chmod(path.c_str(), before), 0);
        EXPECT_EQ(install_hook(path, HOOK, true), (InstalledHook{path, true}));
        EXPECT_EQ(permission_bits(path), 0755u);
    }
}

TEST(InstallHook, FollowsASymbolicLinkToCompareAndToWrite) {
    TempDir dir;
    const auto target = dir.write("shared/hook", HOOK);
    const auto link = dir / "hooks/pre-commit";
    fs::create_directories(link.parent_path());
    fs::create_symlink(target, link);
    // The content is compared through the link, but the reported path is the link itself.
    EXPECT_EQ(install_hook(link, HOOK, false), (InstalledHook{link, false}));

    // The write must go into the target. Renaming a new file over the path would replace the link
    // and leave the shared hook with its old text.
    EXPECT_EQ(install_hook(link, "#!/bin/sh\necho new\n", true), (InstalledHook{link, true}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(target), "#!/bin/sh\necho new\n");
    EXPECT_EQ(permission_bits(target), 0755u);
}

TEST(InstallHook, FailsWithTheStepThatFailed) {
    TempDir dir;
    const auto invalid = dir.write("invalid/pre-commit", "\xFF\xFE");
    const auto directory = dir.mkdir("folder/pre-commit");
    const auto blocker = dir.write("blocker", "a file");
    struct Case {
        const char* name;
        fs::path path;
        Error error;
    };
    // Each row runs with force, so none of these errors is the refusal to overwrite. In the last
    // row the parent is a regular file, and the error reported is the one from creating that
    // parent, not from reading the hook below it.
    const Case cases[] = {
        // Not UTF-8: nothing to compare with, so even force stops here.
        {"not UTF-8", invalid, with_cause("Failed to read " + invalid.string(),
                                          plain("stream did not contain valid UTF-8"))},
        {"a directory", directory, with_cause("Failed to read " + directory.string(), os_error(EISDIR))},
        {"parent is a file", blocker / "pre-commit",
         with_cause("Failed to create " + blocker.string(), os_error(ENOTDIR))},
    };
    for (const auto& [name, path, error] : cases) {
        SCOPED_TRACE(name);
        const auto result = install_hook(path, HOOK, true);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), error);
    }
    // The unreadable hook keeps its bytes even though force was given.
    EXPECT_EQ(slurp(invalid), "\xFF\xFE");
}

/// A real repository made by git.
class InstallHooks : public ::testing::Test {
protected:
    void SetUp() override { git_ok({"init", "-q"}); }

    // A failed ASSERT leaves only this function, so a test that calls it carries on; after a
    // failure in SetUp, gtest skips the test body.
    void git_ok(std::vector<std::string> arguments) const {
        const auto result = git::run(root, std::move(arguments));
        ASSERT_TRUE(result && result->exit.succeeded()) << (result ? result->standard_error : "did not run");
    }

    TempDir dir;
    // Uses `dir`, which therefore has to be declared first.
    fs::path root = dir.mkdir("repo");
};

TEST_F(InstallHooks, WritesBothScriptsIntoTheHooksDirectoryUnderTheRoot) {
    // git init may have created this directory, so it is removed to show that the install makes it
    // when needed.
    fs::remove_all(root / ".git/hooks");
    const auto installed = install_hooks(root, false);
    ASSERT_TRUE(installed) << installed.error().message;
    EXPECT_EQ(*installed, (std::vector<InstalledHook>{{root / ".git/hooks/pre-commit", true},
                                                      {root / ".git/hooks/pre-push", true}}));
    EXPECT_EQ(slurp(root / ".git/hooks/pre-commit"), pre_commit_script());
    EXPECT_EQ(slurp(root / ".git/hooks/pre-push"), pre_push_script());

    // A second run finds both files current and writes neither.
    EXPECT_EQ(install_hooks(root, false), (std::vector<InstalledHook>{{root / ".git/hooks/pre-commit", false},
                                                                     {root / ".git/hooks/pre-push", false}}));
}

TEST_F(InstallHooks, ScriptsAreThePythonProgramsTheyAreBuiltFrom) {
    for (const auto script : {pre_commit_script(), pre_push_script()}) {
        EXPECT_TRUE(script.starts_with("#!/usr/bin/env python3\n"));
        EXPECT_TRUE(script.ends_with("sys.exit(0)\n"));
    }
}

TEST_F(InstallHooks, AConfiguredHooksPathIsUsedAbsoluteOrFromTheRoot) {
    TempDir elsewhere;
    // The space in the name shows that git's answer is taken as one path and not split.
    const auto absolute = elsewhere / "shared hooks";
    git_ok({"config", "core.hooksPath", absolute.string()});
    EXPECT_EQ(install_hooks(root, false),
              (std::vector<InstalledHook>{{absolute / "pre-commit", true}, {absolute / "pre-push", true}}));

    // A relative setting counts from the repository root, not from the directory the test process
    // runs in.
    git_ok({"config", "core.hooksPath", "tools/hooks"});
    EXPECT_EQ(install_hooks(root, false), (std::vector<InstalledHook>{{root / "tools/hooks/pre-commit", true},
                                                                     {root / "tools/hooks/pre-push", true}}));
}

TEST_F(InstallHooks, ADifferingHookStopsTheInstallationWhereItIs) {
    const auto hooks = root / ".git/hooks";
    // pre-commit differs: pre-push is not even created.
    dir.write("repo/.git/hooks/pre-commit", "mine\n");
    // pre-commit is handled first, and its refusal ends the run before pre-push is reached.
    EXPECT_EQ(install_hooks(root, false).error(), plain(differs(hooks / "pre-commit")));
    EXPECT_FALSE(fs::exists(hooks / "pre-push"));

    // pre-commit current and pre-push differs: nothing is written.
    dir.write("repo/.git/hooks/pre-commit", pre_commit_script());
    dir.write("repo/.git/hooks/pre-push", "mine\n");
    EXPECT_EQ(install_hooks(root, false).error(), plain(differs(hooks / "pre-push")));
    EXPECT_EQ(slurp(hooks / "pre-push"), "mine\n");

    // Force rewrites only what differs: pre-commit is already current and reports false, while
    // pre-push is replaced.
    EXPECT_EQ(install_hooks(root, true),
              (std::vector<InstalledHook>{{hooks / "pre-commit", false}, {hooks / "pre-push", true}}));
}

TEST_F(InstallHooks, GitFailuresAreReportedInTheirOwnWords) {
    // A sibling of the repository, not a folder inside it. Git also searches parent directories,
    // so this needs a temporary directory that lies outside any repository.
    const auto outside = dir.mkdir("plain");
    const auto not_a_repository = install_hooks(outside, false);
    ASSERT_FALSE(not_a_repository);
    EXPECT_TRUE(not_a_repository.error().message.starts_with("Failed to locate the git hooks directory: fatal: "))
        << not_a_repository.error().message;
    // Git ends its message with a newline, which must not reach the error text.
    EXPECT_FALSE(not_a_repository.error().message.ends_with("\n"));

    // The byte 0xFF cannot occur in UTF-8, so the configured path cannot be passed on as text.
    git_ok({"config", "core.hooksPath", "hooks-\xFF"});
    EXPECT_EQ(install_hooks(root, false).error(), plain("Git returned a non-UTF-8 hooks path."));

    // Has to come after the last git_ok call, because from here until the end of the test git
    // cannot be found.
    ScopedEnvironment path("PATH", (dir / "no-programs-here").string());
    EXPECT_EQ(install_hooks(root, false).error(),
              with_cause("Failed to run git from " + root.string(), os_error(ENOENT)));
}

}  // namespace
}  // namespace tavrin_workflow::hooks
