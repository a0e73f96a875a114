/*
 * Splits the GitHub command into `init`, which is passed straight on, and `sync`, whose option
 * combinations are checked before any sync begins.
 */
#include "commands/github.h"

#include <utility>
#include <variant>

#include "github/init.h"
#include "github/sync.h"

namespace tavrin_workflow::commands::github {

namespace {

namespace gh = tavrin_workflow::github;

CommandResult sync(const std::filesystem::path& start, cli::GithubSyncArgs args, const Notice& notice) {
    // Checked first, so a target given with both `--all` and `--changed` gets this message and not
    // the later one about the two flags.
    if (args.target && (args.all || args.changed)) {
        return fail("Use either a specific target, `--all`, or `--changed`, not multiple sync scopes.");
    }
    if (args.target && args.status) return fail("`--status` only applies to `--all` or `--changed` sync scopes.");
    if (args.all && args.changed) return fail("Use either `--all` or `--changed`, not both.");
    // With neither flag the scope is Target even when no target was given; sync_support then
    // receives an empty optional.
    auto scope = args.all ? gh::SyncScope::All : args.changed ? gh::SyncScope::Changed : gh::SyncScope::Target;
    return gh::sync_support(start, gh::SyncRequest{std::move(args.target), std::move(args.status), args.dry_run, scope},
                            notice);
}

}  // namespace

CommandResult run(const std::filesystem::path& start, std::string_view, cli::GithubCommand command,
                  const Notice& notice) {
    if (auto* init = std::get_if<cli::GithubInit>(&command)) {
        return gh::init_support(start, init->repo, init->enable_auto_sync);
    }
    // The cast to an rvalue lets std::get move the arguments out instead of copying them.
    return sync(start, std::get<cli::GithubSyncArgs>(std::move(command)), notice);
}

}  // namespace tavrin_workflow::commands::github
