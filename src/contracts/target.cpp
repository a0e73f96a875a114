/*
 * Turns what the user typed into a contract's path, and full paths into root-relative ones for
 * display. An existing path wins over a workstream reference.
 */
#include "contracts/target.h"

#include <string>

#include "platform/files.h"
#include "status/tracked.h"

namespace tavrin_workflow::contracts {

namespace fs = std::filesystem;

// Compares whole components as written, without resolving links or `..`: with root `/r`, `/r/a/b`
// gives `a/b`, while `/r2/a` comes back unchanged.
fs::path relative_to_root(const fs::path& root, const fs::path& path) {
    auto at = path.begin();
    for (const auto& component : root) {
        // A trailing separator of the root is no component to match.
        if (component.empty()) break;
        if (at == path.end() || *at != component) return path;
        ++at;
    }
    fs::path rest;
    for (; at != path.end(); ++at) rest /= *at;
    return rest;
}

std::optional<fs::path> resolve_existing_path(const fs::path& root, std::string_view target) {
    fs::path typed{std::string(target)};
    // A relative target is tried from the working directory first, then from the root, so the
    // nearer one wins when both exist.
    if (files::exists(typed)) return typed;
    if (auto joined = root / typed; files::exists(joined)) return joined;
    return std::nullopt;
}

Result<fs::path> resolve_contract_target(const fs::path& root, std::string_view target, ContractKind kind) {
    // Whatever exists is returned as it is, even a folder; `kind` matters only for a workstream
    // reference.
    if (auto existing = resolve_existing_path(root, target)) return *existing;
    const auto workstream = TRY(status::resolve_tracked_path(root, target, status::TrackedKind::Workstream));
    auto contract = contract_path(workstream, kind);
    if (files::is_regular_file(contract)) return contract;
    const std::string typed(target);
    return fail(std::string(display_word(kind)) + " contract not found for workstream `" + typed + "`. Run `tvw " +
                std::string(command_word(kind)) + " init " + typed + "` first.");
}

}  // namespace tavrin_workflow::contracts
