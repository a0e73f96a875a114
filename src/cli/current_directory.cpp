#include "cli/current_directory.h"

#include <system_error>

namespace tavrin_workflow::cli {

Result<std::filesystem::path> current_directory() {
    std::error_code error;
    auto directory = std::filesystem::current_path(error);
    if (error) {
        // The description is part of the message itself: entries show only
        // the outermost message.
        auto cause = os_error(error.value());
        return std::unexpected(
            with_cause("Failed to determine the current working directory: " + cause.message, cause));
    }
    return directory;
}

}  // namespace tavrin_workflow::cli
