#include "status/status_change.h"

#include <utility>

#include "platform/files.h"

namespace tavrin_workflow::status {

Result<StatusFile> change_file(const std::filesystem::path& root, const std::filesystem::path& status_file,
                               const std::function<Result<>(StatusFile&)>& change) {
    // Two changes at once would each write what they read, and one be lost.
    // Taking the lock is the first step of reading the file, and fails as one.
    const auto lock = TRY(context(files::lock_exclusive(status_file), "Failed to read ", status_file));
    auto file = TRY(StatusFile::read(status_file));
    TRY(change(file));
    TRY(StatusFile::write(file, root, status_file));
    return file;
}

Result<StatusFile> change_status(const std::filesystem::path& root, const std::filesystem::path& status_file,
                                 StatusChange change) {
    return change_file(root, status_file, [&](StatusFile& file) -> Result<> {
        TRY(StatusFile::set_status(file, change.status));
        if (change.summary) StatusFile::set_summary(file, *change.summary);
        if (change.clear_prs) {
            file.prs.reset();
        } else if (!change.prs.empty()) {
            file.prs = std::move(change.prs);
        }
        StatusFile::touch_updated(file);
        return {};
    });
}

}  // namespace tavrin_workflow::status
