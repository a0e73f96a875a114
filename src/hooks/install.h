#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/error.h"

/// Installing the hook scripts into a repository's hooks directory.
namespace tavrin_workflow::hooks {

/// The outcome of installing one hook file.
struct InstalledHook {
    std::filesystem::path path;  ///< the hooks directory joined with the hook's file name
    bool changed = false;        ///< written in this run; false when the same bytes were there already

    bool operator==(const InstalledHook&) const = default;
};

/// Asks git for the hooks directory of `root` (relative answers are taken
/// from `root`), creates it, and installs `pre-commit` then `pre-push`.
/// A failure on `pre-push` leaves an installed `pre-commit` in place.
[[nodiscard]] Result<std::vector<InstalledHook>> install_hooks(const std::filesystem::path& root, bool force);

/// Writes `contents` to `path` with the permission bits 0755, unless the
/// file already holds exactly those bytes (then nothing is touched, its bits
/// included). A different existing file is replaced only with `force`.
/// Symbolic links are followed throughout.
[[nodiscard]] Result<InstalledHook> install_hook(const std::filesystem::path& path, std::string_view contents,
                                                 bool force);

}  // namespace tavrin_workflow::hooks
