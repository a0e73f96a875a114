#include "github/changed_files.h"

#include <cstdlib>

#include "platform/files.h"
#include "platform/git.h"
#include "platform/json.h"
#include "platform/text.h"
#include "status/layout.h"
#include "status/tracked.h"

namespace tavrin_workflow::github {

namespace {

namespace fs = std::filesystem;

std::string trimmed(std::string_view bytes) { return std::string(text::trim_white_space(text::lossy_utf8(bytes))); }

/// The failure of a git run that could not be started or waited for.
std::unexpected<Error> not_run(std::string_view prefix, const fs::path& root, const process::Failure& failure) {
    return std::unexpected(with_cause(path_message(prefix, root), failure.cause));
}

/// The revision the push started from, when the CI event payload names one.
Result<std::optional<std::string>> base_revision(const fs::path& root) {
    const char* variable = std::getenv("GITHUB_EVENT_PATH");
    if (!variable || !text::is_valid_utf8(variable)) return std::nullopt;
    const fs::path payload_path(variable);
    if (!files::status(payload_path)) return std::nullopt;

    auto text = TRY(context(files::read_text(payload_path), "Failed to read ", payload_path));
    const PayloadBase base = TRY(payload_base(text));
    if (base.kind == PayloadBase::Kind::revision) return base.revision;
    if (base.kind == PayloadBase::Kind::absent) return std::nullopt;
    auto run = git::previous_commit(root);
    if (!run) return not_run("Failed to inspect git history in ", root, run.error());
    if (!run->exit.succeeded()) return std::nullopt;
    return trimmed(run->standard_output);
}

}  // namespace

Result<PayloadBase> payload_base(std::string_view text) {
    auto payload = TRY(context(json::read(text), [] { return std::string("Failed to parse GitHub event payload"); }));
    if (const auto* members = std::get_if<json::Object>(&payload.data)) {
        if (auto before = members->find("before"); before != members->end()) {
            const auto* revision = std::get_if<std::string>(&before->second.data);
            // A revision never starts with '-'; git would take such a text
            // for an option (one that writes files, even), so it counts as
            // no revision at all.
            if (revision && !revision->starts_with('-')) {
                // Forty zeros: the push created the branch, so there is no "before".
                if (revision->find_first_not_of('0') == std::string::npos)
                    return PayloadBase{PayloadBase::Kind::absent, {}};
                return PayloadBase{PayloadBase::Kind::revision, *revision};
            }
        }
    }
    return PayloadBase{};
}

Result<std::vector<std::string>> changed_workflow_files(const fs::path& root) {
    auto base = TRY(base_revision(root));
    const std::string pathspec(status::WORKFLOW_DIRECTORY);
    auto diff = git::changes_since(root, base.value_or("HEAD~1"), pathspec);
    if (!diff) return not_run("Failed to run git diff from ", root, diff.error());
    std::string listing;
    if (diff->exit.succeeded()) {
        listing = std::move(diff->standard_output);
    } else {
        // A base the clone does not hold (a shallow checkout, a force-push)
        // or the first commit of a history: the changes of HEAD, which for
        // a commit without a parent in the clone are all of its files.
        auto head = git::changes_of_head(root, pathspec);
        if (!head) return not_run("Failed to run git diff-tree from ", root, head.error());
        if (!head->exit.succeeded()) {
            return fail("Failed to determine changed workflow files: " + trimmed(diff->standard_error));
        }
        listing = std::move(head->standard_output);
    }

    // NUL-separated, so that git never quotes a name it finds unusual.
    std::vector<std::string> paths;
    std::string_view rest = listing;
    while (!rest.empty()) {
        auto end = rest.find('\0');
        auto path = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!path.empty()) paths.emplace_back(path);
    }
    return paths;
}

std::optional<SyncItem> changed_item(const fs::path& root, std::string_view path) {
    std::vector<std::string> parts;
    for (const auto& component : fs::path(std::string(path))) parts.push_back(component.string());
    using status::TrackedKind;
    if (parts.size() < 3 || parts[0] != status::WORKFLOW_DIRECTORY) return std::nullopt;
    if (parts[1] == status::directory_word(TrackedKind::Workstream)) {
        return SyncItem{TrackedKind::Workstream, status::base_directory(root, TrackedKind::Workstream) / parts[2]};
    }
    if (parts[1] == status::directory_word(TrackedKind::Patch) && parts.size() == 3 &&
        parts[2].ends_with(status::PATCH_EXTENSION)) {
        return SyncItem{TrackedKind::Patch, status::base_directory(root, TrackedKind::Patch) / parts[2]};
    }
    return std::nullopt;
}

}  // namespace tavrin_workflow::github
