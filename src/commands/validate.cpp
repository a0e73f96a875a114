#include "commands/validate.h"

#include <functional>
#include <optional>

#include "contracts/json_schema.h"
#include "contracts/kind.h"
#include "contracts/target.h"
#include "contracts/yaml_contract.h"
#include "platform/files.h"
#include "platform/text.h"
#include "status/repository.h"
#include "status/status_file.h"
#include "status/status_reads.h"
#include "status/tracked.h"

namespace tavrin_workflow::commands::validate {

namespace fs = std::filesystem;
using tavrin_workflow::status::display_name;
using tavrin_workflow::status::StatusFile;
using tavrin_workflow::status::TrackedEntries;
using tavrin_workflow::status::TrackedKind;

std::string path_arg(const fs::path& root, const fs::path& path) {
    return contracts::relative_to_root(root, path).native();
}

namespace {

/// The file type of an entry of a workstream's `contracts` folder, none when
/// it has none.
using ContractType = std::function<Result<std::optional<files::FileType>>(std::string_view entry)>;

/// Only absence lets a contract go unchecked: a look-up that failed
/// otherwise (no permission, a link loop) says nothing about what is there.
Result<std::optional<files::FileType>> found(Result<std::optional<files::FileType>> type, const fs::path& path) {
    return context(std::move(type), "Failed to inspect ", path);
}

/// What `validate_workstream` checks after the status file.
Result<> validate_contracts(const fs::path& root, const fs::path& workstream, std::size_t& counter,
                            const ContractType& type_of) {
    const auto contracts = contracts::contracts_directory(workstream);
    const auto openapi = contracts::file_name(contracts::ContractKind::OpenApi);
    const auto asyncapi = contracts::file_name(contracts::ContractKind::AsyncApi);
    if (TRY(type_of(openapi)) == files::FileType::regular) {
        TRY(contracts::validate_openapi(root, path_arg(root, contracts / openapi)));
        ++counter;
    }
    if (TRY(type_of(asyncapi)) == files::FileType::regular) {
        TRY(contracts::validate_asyncapi(root, path_arg(root, contracts / asyncapi)));
        ++counter;
    }
    if (TRY(type_of(contracts::SCHEMAS_DIRECTORY)) == files::FileType::directory) {
        counter += TRY(contracts::validate_schema(root, path_arg(root, contracts / contracts::SCHEMAS_DIRECTORY))).size();
    }
    return {};
}

/// `validate_workstream` of a listed one, looked at relative to the open
/// base folder.
Result<> validate_listed_workstream(const fs::path& root, const TrackedEntries& workstreams, std::size_t index,
                                    yaml::Reader& reader, std::string& relative, std::size_t& counter) {
    TRY(tavrin_workflow::status::read_listed_status(workstreams, TrackedKind::Workstream, index, reader, relative));
    const std::string& name = workstreams.names[index];
    relative.assign(name).append("/").append(contracts::CONTRACTS_DIRECTORY);
    // Under a `contracts` that is no folder nothing is a contract: one look
    // at it stands for the three at what would be inside.
    const auto contracts = contracts::contracts_directory(workstreams.base / name);
    if (TRY(found(files::status_if_present(*workstreams.directory, relative.c_str()), contracts)) !=
        files::FileType::directory)
        return {};
    relative.push_back('/');
    const std::size_t folder = relative.size();
    return validate_contracts(root, workstreams.base / name, counter, [&](std::string_view entry) {
        relative.resize(folder);
        relative.append(entry);
        return found(files::status_if_present(*workstreams.directory, relative.c_str()), contracts / entry);
    });
}

}  // namespace

Result<> validate_workstream(const fs::path& root, const fs::path& workstream, std::size_t& counter) {
    TRY(StatusFile::read(tavrin_workflow::status::status_path(TrackedKind::Workstream, workstream)));
    return validate_contracts(root, workstream, counter, [&](std::string_view entry) {
        const auto path = contracts::contracts_directory(workstream) / entry;
        return found(files::status_if_present(path), path);
    });
}

namespace {

CommandResult validate_repository(const fs::path& root) {
    const auto workstreams = TRY(tavrin_workflow::status::list_tracked_entries(root, TrackedKind::Workstream));
    const auto patches = TRY(tavrin_workflow::status::list_tracked_entries(root, TrackedKind::Patch));
    yaml::Reader reader;
    std::string relative;
    std::size_t counter = 0;
    for (std::size_t index = 0; index < workstreams.names.size(); ++index) {
        TRY(validate_listed_workstream(root, workstreams, index, reader, relative, counter));
    }
    for (std::size_t index = 0; index < patches.names.size(); ++index) {
        TRY(tavrin_workflow::status::read_listed_status(patches, TrackedKind::Patch, index, reader, relative));
    }
    return Lines{"Repository validation passed.", "Workstreams checked: " + std::to_string(workstreams.names.size()),
                 "Patches checked: " + std::to_string(patches.names.size()),
                 "Contracts checked: " + std::to_string(counter)};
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
    return fail("Tracked item not found: " + target + ". Use a workstream id/name or patch id/name from " +
                tavrin_workflow::status::base_directory({}, TrackedKind::Workstream).native() + " or " +
                tavrin_workflow::status::base_directory({}, TrackedKind::Patch).native() + ".");
}

}  // namespace

CommandResult run(const fs::path& start, std::string_view program, const std::optional<std::string>& target) {
    const auto root = TRY(tavrin_workflow::status::find_repo_root(start));
    TRY(tavrin_workflow::status::ensure_initialized(root, program));
    if (!target) return validate_repository(root);
    return validate_item(root, *target);
}

}  // namespace tavrin_workflow::commands::validate
