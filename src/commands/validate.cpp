#include "commands/validate.h"

#include <atomic>
#include <optional>

#include "contracts/json_schema.h"
#include "contracts/kind.h"
#include "contracts/target.h"
#include "contracts/yaml_contract.h"
#include "platform/files.h"
#include "platform/text.h"
#include "status/layout.h"
#include "status/repository.h"
#include "status/status_file.h"
#include "status/status_reads.h"
#include "status/tracked.h"

namespace tavrin_workflow::commands::validate {

namespace fs = std::filesystem;
using tavrin_workflow::status::base_directory;
using tavrin_workflow::status::check_in_order;
using tavrin_workflow::status::display_name;
using tavrin_workflow::status::ensure_initialized;
using tavrin_workflow::status::find_repo_root;
using tavrin_workflow::status::ItemWork;
using tavrin_workflow::status::list_tracked_entries;
using tavrin_workflow::status::read_listed_status;
using tavrin_workflow::status::resolve_tracked_path;
using tavrin_workflow::status::STATUS_FILE;
using tavrin_workflow::status::StatusFile;
using tavrin_workflow::status::TrackedKind;

std::string path_arg(const fs::path& root, const fs::path& path) {
    return contracts::relative_to_root(root, path).native();
}

namespace {

/// Whether the root-relative texts handed to the validators name, from the
/// working directory, the files found through an open folder: then a
/// contract found that way is checked as it was read, without the
/// validator looking for it again.
enum class Naming { FromRoot, Elsewhere };

Naming naming(const fs::path& root) { return files::same_file(".", root) ? Naming::FromRoot : Naming::Elsewhere; }

/// Only absence lets a contract go unchecked: a look-up that failed
/// otherwise (no permission, a link loop) says nothing about what is there.
Result<std::optional<files::FileType>> found(Result<std::optional<files::FileType>> type, const fs::path& path) {
    return context(std::move(type), "Failed to inspect ", path);
}

/// A workstream as `validate_workstream` checks it: the entry `item` of the
/// open folder `at`, which is `at_path` (empty for the working directory).
struct Workstream {
    const files::Directory& at;
    const fs::path& at_path;
    std::string_view item;
    Naming naming;
};

/// One entry of the workstream: its path relative to `at`, kept in working
/// room, and the text that names it for a validator.
class Entry {
public:
    Entry(const Workstream& workstream, std::string_view entry, std::string& room)
        : workstream_(workstream), entry_(entry) {
        room.assign(workstream.item);
        if (!room.empty() && !room.ends_with('/')) room.push_back('/');
        room.append(entry);
        relative_ = room.c_str();
    }

    [[nodiscard]] const char* relative() const { return relative_; }

    [[nodiscard]] std::string target(const fs::path& root) const {
        return path_arg(root, workstream_.at_path / workstream_.item / entry_);
    }

    /// Whether the validator, given `target`, would look at what this entry
    /// names: from the root, and with a name that survives as text.
    [[nodiscard]] bool found_as_named() const {
        return workstream_.naming == Naming::FromRoot && text::is_valid_utf8(workstream_.item);
    }

    /// The entry's file type, none when it is absent.
    [[nodiscard]] Result<std::optional<files::FileType>> type() const {
        return found(files::status_if_present(workstream_.at, relative_),
                     workstream_.at_path / workstream_.item / entry_);
    }

private:
    const Workstream& workstream_;
    std::string_view entry_;
    const char* relative_;
};

Result<> validate_yaml_contract(const fs::path& root, const Workstream& workstream, contracts::ContractKind kind,
                                ItemWork& work, std::size_t& counter) {
    const std::string name = std::string(contracts::CONTRACTS_DIRECTORY) + "/" + std::string(contracts::file_name(kind));
    const Entry entry(workstream, name, work.relative);
    if (entry.found_as_named()) {
        // A look-up that fails is left to the validator below, which meets
        // the same failure and tells it.
        if (const auto looked = files::find_text(workstream.at, entry.relative())) {
            if (!*looked || (*looked)->type != files::FileType::Regular) return {};
            TRY(contracts::check_yaml_contract(kind, (*looked)->text, entry.target(root), work.reader));
            ++counter;
            return {};
        }
    }
    if (TRY(entry.type()) != files::FileType::Regular) return {};
    TRY(kind == contracts::ContractKind::OpenApi ? contracts::validate_openapi(root, entry.target(root))
                                                 : contracts::validate_asyncapi(root, entry.target(root)));
    ++counter;
    return {};
}

Result<> validate_schemas(const fs::path& root, const Workstream& workstream, ItemWork& work, std::size_t& counter) {
    const std::string name = std::string(contracts::CONTRACTS_DIRECTORY) + "/" + std::string(contracts::SCHEMAS_DIRECTORY);
    const Entry entry(workstream, name, work.relative);
    if (entry.found_as_named()) {
        if (const auto looked = files::open_directory(workstream.at, entry.relative())) {
            if (!*looked) return {};
            const std::string target = entry.target(root);
            counter += TRY(contracts::validate_schema_folder(**looked, target, target)).size();
            return {};
        }
    }
    if (TRY(entry.type()) != files::FileType::Directory) return {};
    counter += TRY(contracts::validate_schema(root, entry.target(root))).size();
    return {};
}

/// `validate_workstream` of a workstream found through an open folder.
Result<> validate_workstream_at(const fs::path& root, const Workstream& workstream, ItemWork& work,
                                std::size_t& counter) {
    const Entry status_file(workstream, STATUS_FILE, work.relative);
    TRY(StatusFile::read(workstream.at, workstream.at_path, status_file.relative(), work.reader));
    // Under a `contracts` that is no folder nothing is a contract: one look
    // at it stands for the three at what would be inside.
    if (TRY(Entry(workstream, contracts::CONTRACTS_DIRECTORY, work.relative).type()) != files::FileType::Directory) return {};
    TRY(validate_yaml_contract(root, workstream, contracts::ContractKind::OpenApi, work, counter));
    TRY(validate_yaml_contract(root, workstream, contracts::ContractKind::AsyncApi, work, counter));
    return validate_schemas(root, workstream, work, counter);
}

}  // namespace

Result<> validate_workstream(const fs::path& root, const fs::path& workstream, std::size_t& counter) {
    ItemWork work;
    return validate_workstream_at(root, {files::working_directory(), {}, workstream.native(), naming(root)}, work,
                                  counter);
}

namespace {

CommandResult validate_repository(const fs::path& root) {
    const auto workstreams = TRY(list_tracked_entries(root, TrackedKind::Workstream));
    const auto patches = TRY(list_tracked_entries(root, TrackedKind::Patch));
    const Naming names = naming(root);
    std::atomic<std::size_t> counter = 0;
    // The workstreams, then the patches: one list, whose first failure ends the run.
    const std::size_t listed = workstreams.names.size();
    TRY(check_in_order(listed + patches.names.size(),
                       [&](std::size_t index, ItemWork& work) -> Result<> {
        if (index >= listed) {
            TRY(read_listed_status(patches, TrackedKind::Patch, index - listed, work));
            return {};
        }
        std::size_t contracts = 0;
        TRY(validate_workstream_at(
            root, {*workstreams.directory, workstreams.base, workstreams.names[index], names}, work, contracts));
        counter += contracts;
        return {};
    }));
    return Lines{"Repository validation passed.", "Workstreams checked: " + std::to_string(listed),
                 "Patches checked: " + std::to_string(patches.names.size()),
                 "Contracts checked: " + std::to_string(counter.load())};
}

CommandResult validate_item(const fs::path& root, const std::string& target) {
    // Whatever stops the target naming a workstream (not found, ambiguous, a
    // failed listing), it may still name a patch.
    if (const auto workstream = resolve_tracked_path(root, target, TrackedKind::Workstream)) {
        std::size_t counter = 0;
        TRY(validate_workstream(root, *workstream, counter));
        return Lines{"Validated workstream: " + display_name(TrackedKind::Workstream, *workstream),
                     "Status metadata: OK", "Contracts checked: " + std::to_string(counter)};
    }
    if (const auto patch = resolve_tracked_path(root, target, TrackedKind::Patch)) {
        TRY(StatusFile::read(*patch));
        return Lines{"Validated patch: " + display_name(TrackedKind::Patch, *patch), "Status metadata: OK"};
    }
    return fail("Tracked item not found: " + target + ". Use a workstream id/name or patch id/name from " +
                base_directory({}, TrackedKind::Workstream).native() + " or " +
                base_directory({}, TrackedKind::Patch).native() + ".");
}

}  // namespace

CommandResult run(const fs::path& start, std::string_view program, const std::optional<std::string>& target) {
    const auto root = TRY(find_repo_root(start));
    TRY(ensure_initialized(root, program));
    if (!target) return validate_repository(root);
    return validate_item(root, *target);
}

}  // namespace tavrin_workflow::commands::validate
