#include "commands/execute.h"

#include <utility>
#include <variant>

#include "commands/github.h"
#include "commands/init.h"
#include "commands/new.h"
#include "commands/patch.h"
#include "commands/status.h"
#include "commands/ui.h"

namespace tavrin_workflow::commands {

namespace {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

}  // namespace

CommandResult execute(cli::Command command, std::string_view program, const std::filesystem::path& start) {
    return std::visit(
        Overloaded{
            [&](cli::InitCommand) { return init::run(start, program); },
            [&](cli::NewCommand& record) { return new_::run(start, program, record.name); },
            [&](cli::UiCommand) { return ui::run(start, program); },
            [&](cli::PatchCommand& record) { return patch::run(start, program, std::move(record)); },
            [&](cli::StatusCommand& record) {
                return status::run_for_kind(start, program, std::move(record.item), std::move(record.action),
                                            tavrin_workflow::status::TrackedKind::Workstream);
            },
            [&](cli::GithubCommand& record) { return github::run(start, program, std::move(record)); },
        },
        command);
}

}  // namespace tavrin_workflow::commands
