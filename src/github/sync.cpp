/*
 * Runs one sync from start to finish: settings first, then the selection of items, then the
 * mirroring. Each step returns early on failure, so the client is built only once the settings are
 * valid and there is at least one item.
 */
#include "github/sync.h"

#include <cstdlib>

#include "github/client.h"
#include "github/config.h"
#include "github/item_sync.h"
#include "github/repo_ref.h"
#include "github/selection.h"
#include "platform/files.h"
#include "platform/text.h"
#include "status/repository.h"
#include "status/status_file.h"

namespace tavrin_workflow::github {

namespace {

/// The program run for GitHub calls; an empty value is used as it is.
std::string gh_bin() {
    const char* value = std::getenv("TAVRIN_WORKFLOW_GH_BIN");
    // A value that is not valid UTF-8 is ignored in favour of the default.
    if (value && text::is_valid_utf8(value)) return value;
    return "gh";
}

}  // namespace

Result<std::vector<std::string>> sync_support(const std::filesystem::path& start, const SyncRequest& request) {
    if (request.status) TRY(status::validate_status(*request.status));
    auto root = TRY(status::find_repo_root(start));
    const auto config_path = root / "workflow" / "github.yml";
    auto text = TRY(context(files::read_text(config_path), "Failed to read ", config_path));
    auto config = TRY(context(read_config(text), "Invalid ", config_path));
    if (!config.enabled) return fail("GitHub issue support is disabled in workflow/github.yml.");
    // Checked before parsing so that a blank `repo` is reported as missing, not as badly
    // formatted.
    if (text::trim_white_space(config.repo).empty()) return fail("Missing `repo` in workflow/github.yml.");
    auto repo = TRY(parse_repo_ref(config.repo));

    auto items = TRY(collect_items(root, request));
    // An empty selection is a success with one line to show, not an error.
    if (items.empty()) return std::vector<std::string>{"No tracked items matched the requested GitHub sync scope."};
    const GhClient client{root, gh_bin()};
    // The vector keeps the set's order, so workstreams are mirrored before patches.
    return sync_items(std::vector<SyncItem>(items.begin(), items.end()), request, client, repo);
}

}  // namespace tavrin_workflow::github
