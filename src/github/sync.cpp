#include "github/sync.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "github/client.h"
#include "github/config.h"
#include "github/item_sync.h"
#include "github/repo_ref.h"
#include "github/selection.h"
#include "platform/files.h"
#include "platform/text.h"
#include "status/layout.h"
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

/// The wait before a rate-limited call is sent again: whole seconds from
/// `TAVRIN_WORKFLOW_GH_RETRY_WAIT`, else GitHub's advice of a minute.
std::chrono::seconds retry_wait() {
    const char* value = std::getenv("TAVRIN_WORKFLOW_GH_RETRY_WAIT");
    if (!value || !*value) return DEFAULT_RETRY_WAIT;
    std::uint32_t seconds = 0;
    const auto* end = value + std::strlen(value);
    auto [stop, error] = std::from_chars(value, end, seconds);
    if (error != std::errc() || stop != end) return DEFAULT_RETRY_WAIT;
    return std::chrono::seconds{seconds};
}

}  // namespace

Result<std::vector<std::string>> sync_support(const std::filesystem::path& start, const SyncRequest& request,
                                              const Notice& notice) {
    if (request.status) TRY(status::validate_status(*request.status));
    auto root = TRY(status::find_repo_root(start));
    const auto config_path = status::github_config_path(root);
    // One sync at a time per repository: two at once would each create the
    // issues the other has not recorded yet. The file is there anyway, and
    // a sync that waited reads the links the first one wrote. A file that
    // cannot be locked fails its read just below, with that step's message.
    const auto lock = files::lock_exclusive(config_path);
    auto text = TRY(context(files::read_text(config_path), "Failed to read ", config_path));
    auto config = TRY(context(read_config(text), "Invalid ", config_path));
    const std::string shown = status::github_config_path().native();
    if (!config.enabled) return fail("GitHub issue support is disabled in " + shown + ".");
    if (text::trim_white_space(config.repo).empty()) return fail("Missing `repo` in " + shown + ".");
    auto repo = TRY(parse_repo_ref(config.repo));

    auto items = TRY(collect_items(root, request));
    if (items.empty()) return std::vector<std::string>{"No tracked items matched the requested GitHub sync scope."};
    const GhClient client{root, gh_bin(), notice, retry_wait()};
    return sync_items(std::vector<SyncItem>(items.begin(), items.end()), request, client, repo);
}

}  // namespace tavrin_workflow::github
