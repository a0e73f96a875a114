/*
 * Checks the sync configuration as text and as a value, and the CI workflow that goes with it.
 * Configurations are written and read back, read with defaults filled in, and refused when keys
 * are missing, repeated or of the wrong type. The workflow text is parsed with the project's YAML
 * reader and walked key by key with `member`, so that its structure is tested and not just its
 * wording.
 */
#include "github/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "github/ci_workflow.h"
#include "platform/yaml.h"

namespace tavrin_workflow::github {
namespace {

TEST(GithubConfig, WritesTheFiveLineForm) {
    // `true/null` as a whole is neither a boolean nor null, so it stays plain. `a: b/c` holds a
    // colon followed by a space, which YAML would read as a key and its value, so it needs quotes.
    const std::vector<std::pair<GithubConfig, std::string>> cases = {
        {{true, "acme/widgets", {true, "changed"}},
         "enabled: true\nrepo: acme/widgets\nauto_sync:\n  enabled: true\n  mode: changed\n"},
        {{true, "acme/widgets", {false, "changed"}},
         "enabled: true\nrepo: acme/widgets\nauto_sync:\n  enabled: false\n  mode: changed\n"},
        // Quoted only where a plain scalar would read back as something else.
        {{true, "true/null", {}}, "enabled: true\nrepo: true/null\nauto_sync:\n  enabled: false\n  mode: changed\n"},
        {{true, "a: b/c", {}}, "enabled: true\nrepo: 'a: b/c'\nauto_sync:\n  enabled: false\n  mode: changed\n"},
    };
    for (const auto& [config, expected] : cases) {
        SCOPED_TRACE(expected);
        auto text = write_config(config);
        ASSERT_TRUE(text) << text.error().message;
        EXPECT_EQ(*text, expected);
        // The written text must read back to an equal configuration; a read that fails compares
        // unequal and is caught here as well.
        EXPECT_EQ(read_config(*text), config);
    }
}

TEST(GithubConfig, ReadsWithDefaultsAndSkipsUnknownKeys) {
    // Only `enabled` and `repo` are required. An `auto_sync` that is absent, null or empty means
    // off with mode "changed", and a mapping with one key gets the default for the other. Values
    // are kept as written: an empty `repo`, a full address and the mode "all" are all accepted.
    // Keys match by case and type, so `Enabled: 3` and `1: x` are unknown keys and are skipped.
    const std::vector<std::pair<std::string, GithubConfig>> cases = {
        {"enabled: true\nrepo: acme/widgets\n", {true, "acme/widgets", {false, "changed"}}},
        {"enabled: false\nrepo: ''\nauto_sync:\n", {false, "", {false, "changed"}}},
        {"enabled: true\nrepo: a/b\nauto_sync: {}\n", {true, "a/b", {false, "changed"}}},
        {"enabled: true\nrepo: a/b\nauto_sync:\n  enabled: true\n", {true, "a/b", {true, "changed"}}},
        {"enabled: true\nrepo: a/b\nauto_sync:\n  mode: all\n  extra: [1]\n", {true, "a/b", {false, "all"}}},
        {"# mine\nnote: keep\nEnabled: 3\n1: x\nenabled: true\nrepo: https://github.com/a/b\n",
         {true, "https://github.com/a/b", {false, "changed"}}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        auto config = read_config(text);
        ASSERT_TRUE(config) << config.error().message;
        EXPECT_EQ(*config, expected);
    }
}

TEST(GithubConfig, RefusesMissingKeysWrongTypesAndRepeats) {
    // A null `repo` is refused although a null `auto_sync` is accepted above. Types are not
    // converted, so neither the string 'true' nor the number 1 passes as a boolean, and a repeated
    // key is an error even when both values agree.
    for (const std::string text : {
             "", "# only a comment\n", "[]\n", "text\n", "null\n",
             "repo: a/b\n", "enabled: true\n",
             "enabled: 'true'\nrepo: a/b\n", "enabled: true\nrepo: 3\n", "enabled: true\nrepo:\n",
             "enabled: true\nrepo: a/b\nauto_sync: yes\n", "enabled: true\nrepo: a/b\nauto_sync: [1]\n",
             "enabled: true\nrepo: a/b\nauto_sync:\n  enabled: 1\n", "enabled: true\nrepo: a/b\nauto_sync:\n  mode: 2\n",
             "enabled: true\nenabled: true\nrepo: a/b\n", "enabled: true\nrepo: a/b\nauto_sync:\n  mode: a\n  mode: b\n",
             "enabled: true\nrepo: [a/b\n",
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_config(text));
    }
}

/// The value under `key` in a mapping, or null when there is none.
const yaml::Value* member(const yaml::Value& value, std::string_view key) {
    // A value that is not a mapping gives null too. The result points into `value`, so the parsed
    // document must outlive it.
    const auto* entries = std::get_if<yaml::Mapping>(&value.data);
    if (!entries) return nullptr;
    for (const auto& [name, entry] : *entries) {
        if (name == yaml::Value{std::string(key)}) return &entry;
    }
    return nullptr;
}

TEST(CiWorkflow, IsAWorkflowGithubCanRun) {
    const std::string text(ci_workflow_text());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 35);
    EXPECT_TRUE(text.ends_with("\n"));
    EXPECT_TRUE(text.starts_with("name: Tavrin GitHub Sync\n\non:\n  push:\n    branches: [main]\n"));

    auto document = yaml::read(text);
    ASSERT_TRUE(document) << document.error().message;
    // YAML 1.1 readers take a bare `on` for the boolean true. This lookup compares with a string,
    // so it succeeds only if the reader keeps the key as text.
    const auto* on = member(*document, "on");
    ASSERT_NE(on, nullptr);
    const auto* push = member(*on, "push");
    ASSERT_NE(push, nullptr);
    // Only the key's presence is checked; its value may well be null, as this trigger needs no
    // settings.
    EXPECT_NE(member(*on, "workflow_dispatch"), nullptr);
    const auto* paths = member(*push, "paths");
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(*paths, (yaml::Value{yaml::Sequence{yaml::Value{std::string("workflow/**")},
                                                  yaml::Value{std::string("workflow/github.yml")}}}));

    const auto* jobs = member(*document, "jobs");
    ASSERT_NE(jobs, nullptr);
    const auto* sync = member(*jobs, "sync");
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(*member(*sync, "runs-on"), yaml::Value{std::string("ubuntu-latest")});
    // `gh` takes its credentials from `GH_TOKEN`, and the job's token can create and update issues
    // only with the `issues: write` permission checked next.
    EXPECT_EQ(*member(*member(*sync, "env"), "GH_TOKEN"), yaml::Value{std::string("${{ github.token }}")});
    EXPECT_EQ(*member(*member(*sync, "permissions"), "issues"), yaml::Value{std::string("write")});

    const auto* steps = std::get_if<yaml::Sequence>(&member(*sync, "steps")->data);
    ASSERT_NE(steps, nullptr);
    // The checks below address the steps by fixed position, 0 to 3, so the count has to hold
    // first.
    ASSERT_EQ(steps->size(), 4u);
    for (const auto& step : *steps) {
        // Every step is named and either uses an action at a pinned version or runs a command.
        ASSERT_NE(member(step, "name"), nullptr);
        const auto* uses = member(step, "uses");
        const auto* run = member(step, "run");
        // The two sides differ only when exactly one of `uses` and `run` is present.
        EXPECT_NE(uses == nullptr, run == nullptr);
        if (uses) {
            EXPECT_NE(std::get<std::string>(uses->data).find('@'), std::string::npos);
        }
    }
    // The whole history, so that the push's base can be compared with.
    EXPECT_EQ(*member(*member((*steps)[0], "with"), "fetch-depth"), yaml::Value{std::uint64_t{0}});
    // A tag that still runs on a retired Node version would fail the job.
    EXPECT_EQ(*member((*steps)[2], "uses"), yaml::Value{std::string("hendrikmuhs/ccache-action@v1.2.23")});
    const auto* with = member((*steps)[1], "with");
    ASSERT_NE(with, nullptr);
    EXPECT_NE(member(*with, "toolchain"), nullptr);
    EXPECT_EQ(member((*steps)[2], "with"), nullptr);
    const auto& run = std::get<std::string>(member((*steps)[3], "run")->data);
    EXPECT_NE(run.find("make build"), std::string::npos);
    // The sync must be the last thing the step runs, after the build that produces `build/tvw`.
    // The text has to end right there, so not even a final newline may follow.
    EXPECT_TRUE(run.ends_with("build/tvw github sync --changed"));
}

}  // namespace
}  // namespace tavrin_workflow::github
