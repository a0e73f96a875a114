#include "status/status_change.h"

#include <utility>

namespace tavrin_workflow::status {

Result<StatusFile> change_status(const std::filesystem::path& status_file, StatusChange change) {
    auto file = TRY(StatusFile::read(status_file));
    TRY(StatusFile::set_status(file, change.status));
    if (change.summary) StatusFile::set_summary(file, *change.summary);
    if (change.clear_prs) {
        file.prs.reset();
    } else if (!change.prs.empty()) {
        file.prs = std::move(change.prs);
    }
    StatusFile::touch_updated(file);
    TRY(StatusFile::write(file, status_file));
    return file;
}

}  // namespace tavrin_workflow::status
