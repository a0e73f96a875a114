#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/fd.h"

/// Whole-file reads and writes, directories and file status. Errors are the
/// operating system's own (see `os_error`); callers add the context message,
/// except for directory listing, whose two messages every caller shares.
namespace tavrin_workflow::files {

using std::filesystem::path;

enum class FileType { Regular, Directory, Symlink, Other };

/// The whole file as UTF-8 text. Only a regular file is read: anything else
/// (a device, a FIFO, a socket) fails without being waited on; content that
/// is not valid UTF-8 fails with "stream did not contain valid UTF-8".
[[nodiscard]] Result<std::string> read_text(const path& file);

struct DirEntry;
struct Found;

/// An open directory, in which many files are read by their names without
/// walking the directory's own path again for each.
class Directory {
public:
    Directory(Directory&& other) noexcept = default;
    Directory& operator=(Directory&&) = delete;

private:
    friend const Directory& working_directory();
    friend Result<Directory> open_directory(const path& directory);
    friend Result<std::optional<Directory>> open_directory(const Directory& directory, const char* name);
    friend Result<std::string> read_text(const Directory& directory, const char* name);
    friend Result<std::optional<Found>> find_text(const Directory& directory, const char* name);
    friend bool exists(const Directory& directory, const char* name);
    friend Result<FileType> status(const Directory& directory, const char* name);
    friend Result<std::optional<FileType>> status_if_present(const Directory& directory, const char* name);
    friend Result<> visit_directory(const Directory& directory, const path& shown,
                                    const std::function<Result<>(const DirEntry&)>& visit);
    explicit Directory(fd::Owner descriptor) : fd_(std::move(descriptor)) {}
    fd::Owner fd_;
};

/// The process's current directory as a `Directory`: a name relative to it
/// is a path as the rest of this module takes it.
[[nodiscard]] const Directory& working_directory();

/// Errors are the system's own.
[[nodiscard]] Result<Directory> open_directory(const path& directory);

/// `open_directory` of `name`, a path relative to `directory`; none when
/// nothing is there or it is no folder (links followed). Errors are the
/// system's own.
[[nodiscard]] Result<std::optional<Directory>> open_directory(const Directory& directory, const char* name);

/// `read_text` of `name`, a path relative to `directory`.
[[nodiscard]] Result<std::string> read_text(const Directory& directory, const char* name);

/// What `find_text` found: the entry's type, links followed, and for a
/// regular file its text.
struct Found {
    FileType type;
    std::string text;
};

/// `status` and, for a regular file, `read_text` of `name` relative to
/// `directory` in one look: none when nothing is there (no such entry, or a
/// component on the way that is no folder). Any other failure, to look or
/// to read, is an error, the system's own.
[[nodiscard]] Result<std::optional<Found>> find_text(const Directory& directory, const char* name);

/// `exists` of `name`, a path relative to `directory`.
[[nodiscard]] bool exists(const Directory& directory, const char* name);

/// `status` of `name`, a path relative to `directory`.
[[nodiscard]] Result<FileType> status(const Directory& directory, const char* name);

/// Writes the whole file. A new file is created with 0666 before the umask.
/// The content goes to a temporary file in the same directory, flushed and
/// renamed over the target, so a failed or interrupted write leaves the old
/// content intact and a new file either whole or absent. Where the file
/// system allows it the temporary file has no name until just before the
/// rename; a named one is removed on failure and on SIGINT, SIGTERM or
/// SIGHUP. A replaced file keeps its permission bits; through a symbolic
/// link the link's target is replaced, wherever it lies (the confined form
/// below is for files of the working tree). Where no temporary file can be made
/// there, an existing file is truncated and written in place. Missing parent
/// directories are not created.
[[nodiscard]] Result<> write_text(const path& file, std::string_view content);

/// Succeeds when `file`, once every symbolic link on its way is resolved
/// (a dangling one too, as a creating write would follow it), lies inside
/// `root` resolved the same way. Otherwise the error names the first link
/// that leads out: "Symbolic link leads outside the repository: {link}".
/// Errors of the look-ups are the system's own.
[[nodiscard]] Result<> confine(const path& root, const path& file);

/// `write_text` for a file of the working tree: refused by `confine` first.
[[nodiscard]] Result<> write_text(const path& root, const path& file, std::string_view content);

/// An exclusive advisory lock (`flock`) on a file or directory, held for as
/// long as the value lives. It binds only those who take it too.
class FileLock {
public:
    FileLock(FileLock&& other) noexcept = default;
    FileLock& operator=(FileLock&&) = delete;

private:
    friend Result<FileLock> lock_exclusive(const path& file);
    explicit FileLock(fd::Owner descriptor) : fd_(std::move(descriptor)) {}
    fd::Owner fd_;
};

/// Waits until `file` is locked by no one else and locks it. A file that
/// another holder replaced by a rename while this one waited is locked
/// anew under its path, so that the lock always guards what the path names.
/// Errors are the system's own.
[[nodiscard]] Result<FileLock> lock_exclusive(const path& file);

enum class Creation { Created, AlreadyExists };

/// Creates `file` exclusively (0666 before the umask) and writes it whole,
/// so that of two writers racing for one path only one succeeds. Any entry
/// already at the path, a dangling symbolic link included, is left alone and
/// reported as `AlreadyExists`. A file whose write fails is removed again.
[[nodiscard]] Result<Creation> create_text(const path& file, std::string_view content);

/// `create_text` for a file of the working tree: refused by `confine` first.
[[nodiscard]] Result<Creation> create_text(const path& root, const path& file, std::string_view content);

/// Creates `directory` with all missing parents (0777 before the umask);
/// an existing directory is no failure.
[[nodiscard]] Result<> create_directories(const path& directory);

/// `create_directories` for a folder of the working tree, refused by
/// `confine` first. Returns the folders it made itself, outermost first, so
/// that a caller whose next step fails can take them away again.
[[nodiscard]] Result<std::vector<path>> create_directories(const path& root, const path& directory);

/// Removes `created` (as `create_directories` returned them) innermost
/// first, each only while it is empty; failures are ignored.
void remove_created_directories(const std::vector<path>& created) noexcept;

/// File type, following symbolic links; none when nothing is there (`ENOENT`,
/// or `ENOTDIR` for a part of the path that is no folder). Every other failure
/// (`EACCES`, `EIO`, `ELOOP`…) is an error, the system's own.
[[nodiscard]] Result<std::optional<FileType>> status_if_present(const path& file);
/// `status_if_present` of `name`, a path relative to `directory`.
[[nodiscard]] Result<std::optional<FileType>> status_if_present(const Directory& directory, const char* name);

/// File type, following symbolic links.
[[nodiscard]] Result<FileType> status(const path& file);
/// File type of the entry itself, not following a symbolic link.
[[nodiscard]] Result<FileType> symlink_status(const path& file);

/// The permission bits (`mode & 07777`), following symbolic links.
[[nodiscard]] Result<unsigned> permission_bits(const path& file);
/// Sets the permission bits to exactly `bits`, following symbolic links.
[[nodiscard]] Result<> set_permission_bits(const path& file, unsigned bits);

/// True when both paths name one file or folder (links followed); false
/// when either cannot be looked up.
[[nodiscard]] bool same_file(const path& one, const path& other);

/// True when `status` succeeds.
[[nodiscard]] bool exists(const path& file);
[[nodiscard]] bool is_directory(const path& file);
[[nodiscard]] bool is_regular_file(const path& file);

struct DirEntry {
    std::string name;               ///< the entry's name, raw bytes
    std::optional<FileType> type;   ///< as the listing told it, not following links; none when unknown
};

/// The entries of `directory` in the order the operating system gives them,
/// without "." and "..". Failures: "Failed to read {directory}" when it cannot
/// be opened, "Failed to inspect {directory}" when an entry cannot be read.
[[nodiscard]] Result<std::vector<DirEntry>> list_directory(const path& directory);
/// `list_directory` of a directory already open, from its first entry on;
/// `shown` names it in "Failed to inspect {shown}". One listing of a
/// directory at a time: they share its read position.
[[nodiscard]] Result<std::vector<DirEntry>> list_directory(const Directory& directory, const path& shown);

/// `list_directory` without the list: each entry is handed to `visit` as it
/// is read (the same `DirEntry`, refilled), and the first error of `visit`
/// ends the listing and is returned.
[[nodiscard]] Result<> visit_directory(const path& directory, const std::function<Result<>(const DirEntry&)>& visit);
[[nodiscard]] Result<> visit_directory(const Directory& directory, const path& shown,
                                       const std::function<Result<>(const DirEntry&)>& visit);

/// The entry's type without following links: the listing's answer, or the
/// file system's when the listing did not tell. Errors are the system's own.
[[nodiscard]] Result<FileType> entry_type(const path& directory, const DirEntry& entry);

}  // namespace tavrin_workflow::files
