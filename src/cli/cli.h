#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

/// The command records: one already-parsed command and its arguments, as a
/// front end hands them to `commands::execute`. They carry values only;
/// every check of shape and content belongs to the runner that gets them.
/// Optional fields default to absent, so a record can name only what it sets.
namespace tavrin_workflow::cli {

struct InitCommand {
    bool operator==(const InitCommand&) const = default;
};

struct NewCommand {
    std::string name;  ///< the new workstream's name as typed

    bool operator==(const NewCommand&) const = default;
};

struct UiCommand {
    bool operator==(const UiCommand&) const = default;
};

struct StatusSetArgs {
    std::string item;
    std::string status;
    std::optional<std::string> summary{};
    std::vector<std::uint64_t> pr{};  ///< one per `--pr`, in the order given, duplicates kept
    bool clear_prs = false;

    bool operator==(const StatusSetArgs&) const = default;
};

struct StatusList {
    std::optional<std::string> status{};  ///< the `--status` filter

    bool operator==(const StatusList&) const = default;
};

using StatusAction = std::variant<StatusSetArgs, StatusList>;

/// `patch status`: the same fields as `StatusCommand`, for patches.
struct PatchStatusArgs {
    std::optional<std::string> item{};
    std::optional<StatusAction> action{};

    bool operator==(const PatchStatusArgs&) const = default;
};

struct PatchNew {
    std::string name;  ///< the new patch's name as typed

    bool operator==(const PatchNew&) const = default;
};

using PatchCommand = std::variant<PatchNew, PatchStatusArgs>;

/// An item without an action shows it; an action without an item lists or
/// sets; any other shape is the runner's usage error.
struct StatusCommand {
    std::optional<std::string> item{};
    std::optional<StatusAction> action{};

    bool operator==(const StatusCommand&) const = default;
};

/// `hooks`: installs the git hook scripts; `force` replaces hook files that differ.
struct HooksCommand {
    bool force = false;

    bool operator==(const HooksCommand&) const = default;
};

/// `openapi init`, `asyncapi init`: the workstream whose contract is scaffolded.
struct ContractInit {
    std::string workstream;

    bool operator==(const ContractInit&) const = default;
};

/// `... validate`: a workstream reference, or a path to a file or folder.
struct ContractValidate {
    std::string target;

    bool operator==(const ContractValidate&) const = default;
};

using ContractAction = std::variant<ContractInit, ContractValidate>;

struct OpenapiCommand {
    ContractAction action;

    bool operator==(const OpenapiCommand&) const = default;
};

struct AsyncapiCommand {
    ContractAction action;

    bool operator==(const AsyncapiCommand&) const = default;
};

struct SchemaNewArgs {
    std::string workstream;
    std::string name;  ///< the schema's name as typed

    bool operator==(const SchemaNewArgs&) const = default;
};

using SchemaCommand = std::variant<SchemaNewArgs, ContractValidate>;

/// No target: the whole repository.
struct ValidateCommand {
    std::optional<std::string> target{};

    bool operator==(const ValidateCommand&) const = default;
};


/// `github init`: the repository as given with `--repo`, and whether the CI
/// workflow is wanted too.
struct GithubInit {
    std::optional<std::string> repo{};
    bool enable_auto_sync = false;

    bool operator==(const GithubInit&) const = default;
};

/// `github sync`: a target, or a scope flag with an optional status filter.
struct GithubSyncArgs {
    std::optional<std::string> target{};
    std::optional<std::string> status{};
    bool all = false;
    bool changed = false;
    bool dry_run = false;

    bool operator==(const GithubSyncArgs&) const = default;
};

using GithubCommand = std::variant<GithubInit, GithubSyncArgs>;

using Command = std::variant<InitCommand, NewCommand, OpenapiCommand, AsyncapiCommand, SchemaCommand, UiCommand,
                             PatchCommand, StatusCommand, HooksCommand, GithubCommand, ValidateCommand>;

}  // namespace tavrin_workflow::cli
