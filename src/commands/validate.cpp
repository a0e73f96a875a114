#include "commands/validate.h"

#include "contracts/json_schema.h"
#include "contracts/target.h"
#include "contracts/yaml_contract.h"
#include "platform/files.h"
#include "platform/text.h"
#include "status/repository.h"
#include "status/status_file.h"
#include "status/tracked.h"

namespace tavrin_workflow::commands::validate {

namespace fs = std::filesystem;
using tavrin_workflow::status::display_name;
using tavrin_workflow::status::StatusFile;
using tavrin_workflow::status::TrackedKind;

std::string path_arg(const fs::path& root, const fs::path& path) {
    return text::display_path(contracts::relative_to_root(root, path));
}

Result<> validate_workstream(const fs::path& root, const fs::path& workstream, std::size_t& counter) {
    TRY(StatusFile::read(tavrin_workflow::status::status_path(TrackedKind::Workstream, workstream)));
    const auto contracts = workstream / "contracts";
    if (const auto openapi = contracts / "openapi.yaml"; files::is_regular_file(openapi)) {
        TRY(contracts::validate_openapi(root, path_arg(root, openapi)));
        ++counter;
    }
    if (const auto asyncapi = contracts / "asyncapi.yaml"; files::is_regular_file(asyncapi)) {
        TRY(contracts::validate_asyncapi(root, path_arg(root, asyncapi)));
        ++counter;
    }
    if (const auto schemas = contracts / "schemas"; files::is_directory(schemas)) {
        counter += TRY(contracts::validate_schema(root, path_arg(root, schemas))).size();
    }
    return {};
}

namespace {

CommandResult validate_repository(const fs::path& root) {
    const auto workstreams = TRY(tavrin_workflow::status::list_tracked_items(root, TrackedKind::Workstream));
    const auto patches = TRY(tavrin_workflow::status::list_tracked_items(root, TrackedKind::Patch));
    std::size_t counter = 0;
    for (const auto& workstream : workstreams) TRY(validate_workstream(root, workstream, counter));
    for (const auto& patch : patches) TRY(StatusFile::read(patch));
    return Lines{"Repository validation passed.", "Workstreams checked: " + std::to_string(workstreams.size()),
                 "Patches checked: " + std::to_string(patches.size()), "Contracts checked: " + std::to_string(counter)};
}

CommandResult validate_item(const fs::path& root, const std::string& target) {
    // Whatever stops the target naming a workstream (not found, ambiguous, a
    // failed listing), it may still name a patch.
    if (const auto workstream = tavrin_workflow::status::resolve_tracked_path(root, target, TrackedKind::Workstream)) {
        std::size_t counter = 0;
        TRY(validate_workstream(root, *workstream, counter));
        return Lines{"Validated workstream: " + display_name(TrackedKind::Workstream, *workstream),
                     "Status metadata: OK", "Contracts checked: " + std::to_string(counter)};
    }
    if (const auto patch = tavrin_workflow::status::resolve_tracked_path(root, target, TrackedKind::Patch)) {
        TRY(StatusFile::read(*patch));
        return Lines{"Validated patch: " + display_name(TrackedKind::Patch, *patch), "Status metadata: OK"};
    }
    return fail("Tracked item not found: " + target +
                ". Use a workstream id/name or patch id/name from workflow/workstreams or workflow/patches.");
}

}  // namespace

CommandResult run(const fs::path& start, std::string_view program, const std::optional<std::string>& target) {
    const auto root = TRY(tavrin_workflow::status::find_repo_root(start));
    TRY(tavrin_workflow::status::ensure_initialized(root, program));
    if (!target) return validate_repository(root);
    return validate_item(root, *target);
}

}  // namespace tavrin_workflow::commands::validate
