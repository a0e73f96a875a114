/*
 * Dispatches a command record to its runner by visiting the variant. The handlers hold no logic of
 * their own: they pick the fields a runner needs and pass its result through unchanged.
 */
#include "commands/execute.h"

#include <utility>
#include <variant>

#include "commands/asyncapi.h"
#include "commands/github.h"
#include "commands/hooks.h"
#include "commands/init.h"
#include "commands/new.h"
#include "commands/openapi.h"
#include "commands/patch.h"
#include "commands/schema.h"
#include "commands/status.h"
#include "commands/ui.h"
#include "commands/validate.h"

namespace tavrin_workflow::commands {

using tavrin_workflow::status::TrackedKind;

namespace {

// Merges several lambdas into one callable. The using-declaration brings every call operator into
// one overload set; without it, a call would be ambiguous between the bases.
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace

CommandResult execute(cli::Command command, std::string_view program, const std::filesystem::path& start,
                      const Notice& notice) {
    // A variant alternative that no handler accepts fails to compile, so a new command needs a
    // handler here. Reference handlers bind to the by-value `command`, which is why moving out of
    // a record cannot touch the caller's copy.
    return std::visit(
        Overloaded{
            [&](cli::InitCommand) { return init::run(start, program); },
            [&](cli::NewCommand& record) { return new_::run(start, program, record.name); },
            [&](cli::UiCommand) { return ui::run(start, program); },
            [&](cli::PatchCommand& record) { return patch::run(start, program, std::move(record)); },
            [&](cli::StatusCommand& record) {
                // Plain `status` is fixed to workstreams; `patch status` reaches the same function
                // through patch::run with the patch kind.
                return status::run_for_kind(start, program, std::move(record.item), std::move(record.action),
                                            TrackedKind::Workstream);
            },
            [&](cli::HooksCommand& record) { return hooks::run(start, program, record.force); },
            [&](cli::OpenapiCommand& record) { return openapi::run(start, program, record); },
            [&](cli::AsyncapiCommand& record) { return asyncapi::run(start, program, record); },
            [&](cli::SchemaCommand& record) { return schema::run(start, program, record); },
            [&](cli::ValidateCommand& record) { return validate::run(start, program, record.target); },
            [&](cli::GithubCommand& record) { return github::run(start, program, std::move(record), notice); },
        },
        command);
}

}  // namespace tavrin_workflow::commands
