#include "cli/cli_parse.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string_view>

#include "cli/cli_parse_contracts.h"
#include "platform/text.h"
#include "status/tracked.h"

namespace tavrin_workflow::cli {

namespace {

constexpr std::string_view MORE_HELP = "Run with --help for more information.";

/// A decimal number that fits in 64 bits; CLI11's own conversion would also
/// take octal, hexadecimal, a sign and wrapped-around overflows.
std::optional<std::uint64_t> pr_number(std::string_view text) {
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

/// The `status` words of one kind, and what the parser stored for them.
struct StatusWords {
    CLI::App* command = nullptr;
    CLI::App* set = nullptr;
    CLI::App* list = nullptr;
    CLI::Option* item_option = nullptr;
    CLI::Option* summary_option = nullptr;
    CLI::Option* filter_option = nullptr;
    std::string item;
    std::string set_item;
    std::string set_status;
    std::string summary;
    std::vector<std::string> prs;
    bool clear_prs = false;
    std::string filter;
};

void add_status_words(CLI::App& parent, StatusWords& words, status::TrackedKind kind) {
    const std::string label(status::word(kind));
    const std::string plural(status::directory_word(kind));
    words.command = parent.add_subcommand("status", "Show a " + label + "'s status, list " + label +
                                                        " statuses, or change one");
    words.command->require_subcommand(0, 1);
    words.item_option = words.command->add_option(label, words.item, "The " + label + " to show (id or name)");

    words.set = words.command->add_subcommand("set", "Change a " + label + "'s status, summary and PRs");
    words.set->add_option(label, words.set_item, "The " + label + " to change (id or name)")->required();
    words.set->add_option("status", words.set_status, "The new status: proposed, open or completed")->required();
    words.summary_option = words.set->add_option("--summary", words.summary, "The new summary")->type_name("<text>");
    words.set
        ->add_option("--pr", words.prs, "A pull-request number; repeat for several, replacing the stored list")
        ->type_name("<number>")
        ->allow_extra_args(false)
        ->check(CLI::Validator(
            [](std::string& value) {
                return pr_number(value) ? std::string() : "`" + value + "` is not a pull-request number";
            },
            "", "pull-request number"));
    words.set->add_flag("--clear-prs", words.clear_prs, "Remove the stored PRs (wins over --pr)");

    words.list = words.command->add_subcommand("list", "List the " + plural + " with their statuses");
    words.filter_option =
        words.list->add_option("--status", words.filter, "Only the items with this status")->type_name("<value>");
    // Set only now: sub-commands inherit the footer they were made under,
    // and `set` reads its first argument as the item whatever it says.
    words.command->footer("A " + label + " referred to as \"set\" or \"list\" is read as that subcommand; "
                          "refer to it by its id instead.");
}

/// The reason, the usage line of the deepest command word that was read,
/// and the pointer to the help.
std::string refusal(const CLI::App& app, std::string_view reason) {
    const CLI::App* command = &app;
    std::string name = app.get_name();
    while (!command->get_subcommands().empty()) {
        command = command->get_subcommands().front();
        name += " " + command->get_name();
    }
    std::string message(reason);
    while (message.ends_with('\n')) message.pop_back();
    // The help's own formatter, which ends its usage line with a line break.
    return message + "\n" + CLI::Formatter().make_usage(command, name) + std::string(MORE_HELP);
}

/// The record of a `status` command line that has been parsed.
Command status_record(StatusWords& words, status::TrackedKind kind) {
    std::optional<std::string> item;
    if (words.item_option->count() > 0) item = words.item;
    std::optional<StatusAction> action;
    if (words.set->parsed()) {
        std::optional<std::string> summary;
        if (words.summary_option->count() > 0) summary = words.summary;
        std::vector<std::uint64_t> numbers;
        for (const auto& number : words.prs) numbers.push_back(*pr_number(number));
        StatusSetArgs args{words.set_item, words.set_status, std::move(summary), std::move(numbers), words.clear_prs};
        action = std::move(args);
    } else if (words.list->parsed()) {
        StatusList listing;
        if (words.filter_option->count() > 0) listing.status = words.filter;
        action = std::move(listing);
    }
    if (kind == status::TrackedKind::Patch) return PatchCommand{PatchStatusArgs{std::move(item), std::move(action)}};
    return StatusCommand{std::move(item), std::move(action)};
}

/// The `github` words, and what the parser stored for them.
struct GithubWords {
    CLI::App* command = nullptr;
    CLI::App* init = nullptr;
    CLI::App* sync = nullptr;
    CLI::Option* repo_option = nullptr;
    CLI::Option* target_option = nullptr;
    CLI::Option* status_option = nullptr;
    std::string repo;
    bool enable_auto_sync = false;
    std::string target;
    std::string status;
    bool all = false;
    bool changed = false;
    bool dry_run = false;
};

void add_github_words(CLI::App& parent, GithubWords& words) {
    words.command = parent.add_subcommand("github", "Mirror workstreams and patches into GitHub issues");
    words.command->require_subcommand(0, 1);

    words.init = words.command->add_subcommand("init", "Write workflow/github.yml, and the CI workflow on request");
    words.repo_option = words.init
                            ->add_option("--repo", words.repo,
                                         "The GitHub repository (default: the one git's origin remote points at)")
                            ->type_name("<owner/name>");
    words.init->add_flag("--enable-auto-sync", words.enable_auto_sync,
                         "Also write a CI workflow that syncs changed items on every push to main");

    words.sync = words.command->add_subcommand("sync", "Create or update the GitHub issues of tracked items");
    words.target_option =
        words.sync->add_option("target", words.target, "The workstream or patch to sync (id or name)");
    words.status_option = words.sync->add_option("--status", words.status, "With --all or --changed: only the "
                                                                           "items with this status")
                              ->type_name("<value>");
    words.sync->add_flag("--all", words.all, "Sync every workstream and patch");
    words.sync->add_flag("--changed", words.changed,
                         "Sync the already linked items whose files the latest push changed");
    words.sync->add_flag("--dry-run", words.dry_run, "Show what would be synced without calling GitHub or writing");
}

Command github_record(const GithubWords& words) {
    if (words.init->parsed()) {
        std::optional<std::string> repo;
        if (words.repo_option->count() > 0) repo = words.repo;
        return GithubCommand{GithubInit{std::move(repo), words.enable_auto_sync}};
    }
    GithubSyncArgs args;
    if (words.target_option->count() > 0) args.target = words.target;
    if (words.status_option->count() > 0) args.status = words.status;
    args.all = words.all;
    args.changed = words.changed;
    args.dry_run = words.dry_run;
    return GithubCommand{std::move(args)};
}

/// The words of `init`, `new` and `ui`, and what the parser stored for them.
struct RepositoryWords {
    CLI::App* init = nullptr;
    CLI::App* new_workstream = nullptr;
    CLI::App* ui = nullptr;
    std::string workstream_name;
};

void add_repository_words(CLI::App& app, RepositoryWords& words) {
    words.init = app.add_subcommand("init", "Prepare this repository for Tavrin Workflow");
    words.new_workstream = app.add_subcommand("new", "Create a workstream");
    words.new_workstream->add_option("name", words.workstream_name, "The workstream's name")->required();
    words.ui = app.add_subcommand("ui", "Open the terminal interface");
}

std::optional<Command> repository_record(const RepositoryWords& words) {
    if (words.init->parsed()) return InitCommand{};
    if (words.new_workstream->parsed()) return NewCommand{words.workstream_name};
    if (words.ui->parsed()) return UiCommand{};
    return std::nullopt;
}

/// The `hooks` word, and what the parser stored for it.
struct HooksWords {
    CLI::App* command = nullptr;
    bool force = false;
};

void add_hooks_words(CLI::App& app, HooksWords& words) {
    words.command = app.add_subcommand("hooks", "Install the git hooks that keep `updated` dates current");
    words.command->add_flag("--force", words.force, "Overwrite hook files that differ");
}

/// The `patch` words, and what the parser stored for them.
struct PatchWords {
    CLI::App* command = nullptr;
    CLI::App* patch_new = nullptr;
    std::string name;
    StatusWords status;
};

void add_patch_words(CLI::App& app, PatchWords& words) {
    words.command = app.add_subcommand("patch", "Create patches and manage their status");
    words.command->require_subcommand(0, 1);
    words.patch_new = words.command->add_subcommand("new", "Create a patch");
    words.patch_new->add_option("name", words.name, "The patch's name")->required();
    add_status_words(*words.command, words.status, status::TrackedKind::Patch);
}

std::optional<Command> patch_record(PatchWords& words) {
    if (words.patch_new->parsed()) return PatchCommand{PatchNew{words.name}};
    if (words.status.command->parsed()) return status_record(words.status, status::TrackedKind::Patch);
    return std::nullopt;
}

/// Every word of `tvw`. Each group refers to the strings and flags held
/// here, so the value must stay in place from `add_words` until the records
/// are read.
struct Words {
    RepositoryWords repository;
    PatchWords patch;
    StatusWords workstream_status;
    HooksWords hooks;
    ContractWords contracts;
    GithubWords github;
};

/// Adds the words in the order the help lists them.
void add_words(CLI::App& app, Words& words) {
    add_repository_words(app, words.repository);
    add_patch_words(app, words.patch);
    add_status_words(app, words.workstream_status, status::TrackedKind::Workstream);
    add_hooks_words(app, words.hooks);
    words.contracts.add_to(app);
    add_github_words(app, words.github);
}

/// No command word at all, or a group's word without the sub-command it needs.
bool lacks_subcommand(const CLI::App& app, const Words& words) {
    const auto bare = [](const CLI::App* command) { return command->parsed() && command->get_subcommands().empty(); };
    return app.get_subcommands().empty() || bare(words.patch.command) || words.contracts.lacks_subcommand() ||
           bare(words.github.command);
}

/// The record of a command line that has been parsed and names a command.
Command command_record(Words& words) {
    if (auto record = repository_record(words.repository)) return std::move(*record);
    if (words.hooks.command->parsed()) return HooksCommand{words.hooks.force};
    if (auto record = words.contracts.record()) return std::move(*record);
    if (auto record = patch_record(words.patch)) return std::move(*record);
    if (words.github.command->parsed()) return github_record(words.github);
    return status_record(words.workstream_status, status::TrackedKind::Workstream);
}

/// The arguments as CLI11 is to read them. It reads "--summary=" as an
/// option whose value is still to come; here it is the empty value. After
/// "--" every argument is positional.
std::vector<std::string> cli11_arguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> prepared;
    bool positional_only = false;
    for (const auto& argument : arguments) {
        if (!positional_only && (argument == "--summary=" || argument == "--status=" || argument == "--pr=" ||
                                 argument == "--repo=")) {
            prepared.push_back(argument.substr(0, argument.size() - 1));
            prepared.emplace_back();
        } else {
            positional_only = positional_only || argument == "--";
            prepared.push_back(argument);
        }
    }
    // CLI11 takes its arguments last one first.
    std::ranges::reverse(prepared);
    return prepared;
}

}  // namespace

Result<CommandLine> parse_command_line(const std::vector<std::string>& arguments) {
    CLI::App app{"tvw plans and tracks work as Markdown files under workflow/ in a git repository.", "tvw"};
    // At most one command word; a missing one is reported after parsing, so
    // that an unknown word is named rather than reported as missing.
    app.require_subcommand(0, 1);
    Words words;
    add_words(app, words);

    for (const auto& argument : arguments) {
        if (!text::is_valid_utf8(argument)) {
            return fail(refusal(app, "Argument is not valid UTF-8: " + text::lossy_utf8(argument)));
        }
    }
    try {
        app.parse(cli11_arguments(arguments));
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() != static_cast<int>(CLI::ExitCodes::Success)) {
            return fail(refusal(app, error.what()));
        }
        std::ostringstream out;
        std::ostringstream err;
        app.exit(error, out, err);
        return CommandLine{HelpText{out.str()}};
    }
    if (lacks_subcommand(app, words)) return fail(refusal(app, "A subcommand is required"));
    return CommandLine{command_record(words)};
}

}  // namespace tavrin_workflow::cli
