/*
 * Sets up GitHub support in a repository: it settles which repository to mirror into, writes the
 * config and, on request, the CI workflow, and returns the lines to print. The steps run in order
 * and the first failure ends the run. Nothing is written before the repository reference has
 * parsed, but nothing is rolled back either: a config already written stays when a workflow step
 * fails.
 */
#include "github/init.h"

#include "github/ci_workflow.h"
#include "github/config.h"
#include "github/repo_ref.h"
#include "platform/files.h"
#include "platform/git.h"
#include "platform/text.h"
#include "status/layout.h"
#include "status/repository.h"

namespace tavrin_workflow::github {

namespace {

namespace fs = std::filesystem;

/// The repository git's origin remote points at.
Result<RepoRef> repo_from_origin(const fs::path& root) {
    // Two failures are told apart: an error result means the call itself failed and its cause is
    // passed on, while a run with a failing exit status is reported below with the `--repo` way
    // out.
    auto run = git::origin_url(root);
    if (!run) return std::unexpected(with_cause(path_message("Failed to read git remotes from ", root), run.error().cause));
    if (!run->exit.succeeded()) {
        return fail("Failed to detect GitHub repository from git remote origin. Re-run with `--repo owner/name`.");
    }
    // Trimmed here as well as in the parser, because the message below quotes the address and git
    // ends its output with a newline.
    auto address = std::string(text::trim_white_space(text::lossy_utf8(run->standard_output)));
    auto repo = parse_repo_ref(address);
    // Replaces the parser's own message with one that shows the address, which the user did not
    // type. A remote on another host ends here: its prefix stays, so the text before the first '/'
    // is no valid owner.
    if (!repo) return fail("Could not parse a GitHub owner/repo from `" + address + "`.");
    return repo;
}

}  // namespace

Result<std::vector<std::string>> init_support(const fs::path& start, const std::optional<std::string>& repo,
                                              bool enable_auto_sync) {
    auto root = TRY(status::find_repo_root(start));
    // A given `repo` wins and git is then not asked, so a clone without an origin remote can still
    // be set up.
    auto ref = repo ? TRY(parse_repo_ref(*repo)) : TRY(repo_from_origin(root));
    // Stores the parsed reference, so a full clone address ends up in the config as plain
    // owner/name.
    GithubConfig config{true, to_string(ref), AutoSyncConfig{enable_auto_sync, default_auto_sync_mode()}};

    auto workflow = status::workflow_directory(root);
    auto config_path = status::github_config_path(root);
    // Refused before any folder is made for it, as the write it is.
    TRY(context(files::confine(root, config_path), "Failed to write ", config_path));
    TRY(context(files::create_directories(root, workflow), "Failed to create ", workflow));
    auto text = TRY(context(write_config(config), [] { return std::string("Failed to render GitHub config"); }));
    TRY(context(files::write_text(root, config_path, text), "Failed to write ", config_path));

    std::vector<std::string> lines{"Initialized GitHub issue support for " + config.repo,
                                   "Config: " + status::github_config_path().native()};
    // Returns before any workflow path is touched; a workflow file from an earlier run stays as it
    // is.
    if (!enable_auto_sync) {
        lines.emplace_back(
            "Auto-sync is disabled. Re-run with `--enable-auto-sync` when you want the GitHub Action scaffold.");
        return lines;
    }
    auto workflows = root / ".github" / "workflows";
    auto workflow_path = root / CI_WORKFLOW_PATH;
    TRY(context(files::confine(root, workflow_path), "Failed to write ", workflow_path));
    TRY(context(files::create_directories(root, workflows), "Failed to create ", workflows));
    TRY(context(files::write_text(root, workflow_path, ci_workflow_text()), "Failed to write ", workflow_path));
    lines.push_back("Auto-sync workflow: " + std::string(CI_WORKFLOW_PATH));
    return lines;
}

}  // namespace tavrin_workflow::github
