#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

#include "platform/fd.h"
#include "platform/signals.h"
#include "platform/text.h"

namespace tavrin_workflow::files {

namespace {

std::unexpected<Error> last_os_error() { return std::unexpected(os_error(errno)); }

FileType file_type(mode_t mode) {
    if (S_ISREG(mode)) return FileType::Regular;
    if (S_ISDIR(mode)) return FileType::Directory;
    if (S_ISLNK(mode)) return FileType::Symlink;
    return FileType::Other;
}

std::optional<FileType> listed_type(unsigned char d_type) {
    switch (d_type) {
        case DT_REG: return FileType::Regular;
        case DT_DIR: return FileType::Directory;
        case DT_LNK: return FileType::Symlink;
        case DT_UNKNOWN: return std::nullopt;
        default: return FileType::Other;
    }
}

/// A file open for reading and what it is.
struct OpenFile {
    fd::Owner input;
    struct stat info;
};

/// Opens `name`, relative to the directory `at` (or `AT_FDCWD`), for
/// reading; the error is the system's error number.
std::expected<OpenFile, int> open_for_reading(int at, const char* name) {
    // Without blocking, so that a FIFO is refused instead of waited on.
    OpenFile opened{fd::Owner(::openat(at, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)), {}};
    if (!opened.input.is_open() || ::fstat(opened.input.get(), &opened.info) != 0) return std::unexpected(errno);
    return opened;
}

/// The text of the regular file open as `input`, whose status is `info`.
Result<std::string> read_regular(const fd::Owner& input, const struct stat& info) {
    // Room for one byte more than the size told, so that one read takes a
    // file whole and a file that has grown since shows it by filling it.
    const auto told = static_cast<std::size_t>(info.st_size);
    std::string content(told + 1, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == content.size()) content.resize(content.size() * 2);
        const ssize_t count = ::read(input.get(), content.data() + length, content.size() - length);
        if (count < 0) {
            if (errno == EINTR) continue;
            return last_os_error();
        }
        if (count == 0) break;
        length += static_cast<std::size_t>(count);
        // A regular file gives less than asked for only at its end; before
        // the told size, a short read is read on until the end shows.
        if (length < content.size() && length >= told) break;
    }
    content.resize(length);
    if (!text::is_valid_utf8(content)) return fail("stream did not contain valid UTF-8");
    return content;
}

/// `read_text` of `name`, relative to the directory `at` (or `AT_FDCWD`).
Result<std::string> read_text_at(int at, const char* name) {
    const auto opened = open_for_reading(at, name);
    if (!opened) return std::unexpected(os_error(opened.error()));
    // A device or a FIFO may never end: only a regular file is read.
    if (S_ISDIR(opened->info.st_mode)) return std::unexpected(os_error(EISDIR));
    if (!S_ISREG(opened->info.st_mode)) return fail("not a regular file");
    return read_regular(opened->input, opened->info);
}

}  // namespace

Result<std::string> read_text(const path& file) { return read_text_at(AT_FDCWD, file.c_str()); }

const Directory& working_directory() {
    // AT_FDCWD is negative, so nothing is ever closed.
    static const Directory current(fd::Owner(AT_FDCWD));
    return current;
}

namespace {

/// Nothing there: no entry, or a component on the way that is no folder.
bool is_absence(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

Result<std::optional<Directory>> open_directory(const Directory& directory, const char* name) {
    fd::Owner opened(::openat(directory.fd_.get(), name, O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC));
    if (!opened.is_open()) {
        if (is_absence(errno)) return std::nullopt;
        return last_os_error();
    }
    return Directory(std::move(opened));
}

Result<std::optional<Found>> find_text(const Directory& directory, const char* name) {
    const auto opened = open_for_reading(directory.fd_.get(), name);
    if (!opened) {
        if (is_absence(opened.error())) return std::nullopt;
        // An entry that cannot be opened may still be there to tell apart.
        struct stat info {};
        if (::fstatat(directory.fd_.get(), name, &info, 0) != 0) {
            if (is_absence(errno)) return std::nullopt;
            return last_os_error();
        }
        if (S_ISREG(info.st_mode)) return std::unexpected(os_error(opened.error()));
        return Found{file_type(info.st_mode), {}};
    }
    if (!S_ISREG(opened->info.st_mode)) return Found{file_type(opened->info.st_mode), {}};
    return Found{FileType::Regular, TRY(read_regular(opened->input, opened->info))};
}

Result<Directory> open_directory(const path& directory) {
    // As opendir opens it.
    fd::Owner opened(::open(directory.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC));
    if (!opened.is_open()) return last_os_error();
    return Directory(std::move(opened));
}

Result<std::string> read_text(const Directory& directory, const char* name) {
    return read_text_at(directory.fd_.get(), name);
}

bool exists(const Directory& directory, const char* name) {
    struct stat info {};
    return ::fstatat(directory.fd_.get(), name, &info, 0) == 0;
}

Result<FileType> status(const Directory& directory, const char* name) {
    struct stat info {};
    if (::fstatat(directory.fd_.get(), name, &info, 0) != 0) return last_os_error();
    return file_type(info.st_mode);
}

namespace {

Result<> write_in_place(const path& file, std::string_view content) {
    fd::Owner output(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (!output.is_open()) return last_os_error();
    TRY(fd::write_all(output.get(), content));
    TRY(output.close());
    return {};
}

/// Creates `file`, which must not exist, and removes it again when it
/// cannot be written whole.
Result<> write_new_in_place(const path& file, std::string_view content) {
    fd::Owner output(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!output.is_open()) return last_os_error();
    auto written = [&]() -> Result<> {
        TRY(fd::write_all(output.get(), content));
        TRY(output.close());
        return {};
    }();
    if (!written) ::unlink(file.c_str());
    return written;
}

/// "<target>.tmp-" and six random letters or digits.
std::string temporary_name(const path& target) {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::minstd_rand generator(std::random_device{}());
    std::string name = target.native() + ".tmp-";
    for (int i = 0; i < 6; ++i) name += alphabet[generator() % alphabet.size()];
    return name;
}

void remove_named(const void* name) noexcept { ::unlink(static_cast<const char*>(name)); }

/// Enough tries that names taken by others never decide the outcome.
constexpr int NAME_ATTEMPTS = 100;

/// A replacement is readable by its owner alone until it has the replaced
/// file's bits; a new file gets 0666 before the umask.
mode_t creation_mode(std::optional<mode_t> mode) { return mode ? 0600 : 0666; }

/// The content flushed to the disk, with `mode`'s permission bits when given.
Result<> fill(int output, std::optional<mode_t> mode, std::string_view content) {
    TRY(fd::write_all(output, content));
    if (::fsync(output) != 0) return last_os_error();
    if (mode && ::fchmod(output, *mode & 07777) != 0) return last_os_error();
    return {};
}

/// Writes an unnamed file in the target's directory and gives it a name
/// only just before the rename, so that no listing ever sees a half-written
/// file. None when the file system cannot make an unnamed file or name it.
std::optional<Result<>> replace_through_unnamed(const path& target, std::optional<mode_t> mode,
                                                std::string_view content) {
    const path directory = target.has_parent_path() ? target.parent_path() : path(".");
    fd::Owner output(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, creation_mode(mode)));
    if (!output.is_open()) return std::nullopt;
    if (auto filled = fill(output.get(), mode, content); !filled) return filled;

    const std::string handle = "/proc/self/fd/" + std::to_string(output.get());
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string temporary = temporary_name(target);
        signals::TerminationGuard remove_on_signal(remove_named, temporary.c_str());
        if (::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        auto renamed = [&]() -> Result<> {
            TRY(output.close());
            if (::rename(temporary.c_str(), target.c_str()) != 0) return last_os_error();
            return {};
        }();
        if (!renamed) ::unlink(temporary.c_str());
        return renamed;
    }
    return std::nullopt;
}

/// Writes a named temporary file beside `target`, removed again on failure
/// and on a termination signal, and renames it over the target.
std::optional<Result<>> replace_through_named(const path& target, std::optional<mode_t> mode,
                                              std::string_view content) {
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        const std::string temporary = temporary_name(target);
        signals::TerminationGuard remove_on_signal(remove_named, temporary.c_str());
        fd::Owner output(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, creation_mode(mode)));
        if (!output.is_open()) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        auto written = [&]() -> Result<> {
            TRY(fill(output.get(), mode, content));
            TRY(output.close());
            if (::rename(temporary.c_str(), target.c_str()) != 0) return last_os_error();
            return {};
        }();
        if (!written) ::unlink(temporary.c_str());
        return written;
    }
    return std::nullopt;
}

/// Writes the content beside `target` and renames it over the target, so
/// that a crash or a full disk never leaves a half-written document. `mode`
/// is the replaced file's; a new file gets 0666 before the umask. None when
/// no temporary file can be made in that directory.
std::optional<Result<>> replace_atomically(const path& target, std::optional<mode_t> mode, std::string_view content) {
    if (auto replaced = replace_through_unnamed(target, mode, content)) return replaced;
    return replace_through_named(target, mode, content);
}

}  // namespace

Result<> write_text(const path& file, std::string_view content) {
    // Through a symbolic link the link's target is replaced, not the link.
    path target = file;
    if (auto type = files::symlink_status(file); type && *type == FileType::Symlink) {
        std::error_code error;
        if (auto resolved = std::filesystem::canonical(file, error); !error) target = std::move(resolved);
    }
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // A file the user may not write stays refused, as an in-place write would be.
        if (::access(target.c_str(), W_OK) != 0) return last_os_error();
        if (auto replaced = replace_atomically(target, info.st_mode, content)) return *replaced;
        return write_in_place(target, content);
    }
    // A new file appears whole or not at all.
    if (::lstat(target.c_str(), &info) != 0 && errno == ENOENT) {
        if (auto created = replace_atomically(target, std::nullopt, content)) return *created;
        return write_new_in_place(target, content);
    }
    return write_in_place(target, content);
}

namespace {

/// As many links as the kernel follows on one path before it gives up.
constexpr int LINK_HOPS = 40;

/// `file` made absolute with every symbolic link resolved, as the kernel
/// would walk it, also a dangling one and whatever follows one: the rest is
/// joined on as written. Errors of the look-ups are the system's own.
Result<path> resolve_links(const path& file) {
    std::error_code error;
    const path absolute = std::filesystem::absolute(file, error);
    if (error) return std::unexpected(os_error(error.value()));
    const path relative = absolute.relative_path();
    std::vector<path> pending(relative.begin(), relative.end());
    std::ranges::reverse(pending);
    path resolved = absolute.root_path();
    int hops = 0;
    while (!pending.empty()) {
        const path component = std::move(pending.back());
        pending.pop_back();
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            resolved = resolved.parent_path();
            continue;
        }
        path next = resolved / component;
        struct stat info {};
        if (::lstat(next.c_str(), &info) != 0) {
            if (!is_absence(errno)) return last_os_error();
            resolved = std::move(next);
            continue;
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = std::move(next);
            continue;
        }
        if (++hops > LINK_HOPS) return std::unexpected(os_error(ELOOP));
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(next.c_str(), target.data(), target.size());
        if (length < 0) return last_os_error();
        target.resize(static_cast<std::size_t>(length));
        const path link_target(target);
        if (link_target.is_absolute()) resolved = link_target.root_path();
        const path rest = link_target.relative_path();
        for (auto part = std::make_reverse_iterator(rest.end()); part != std::make_reverse_iterator(rest.begin());
             ++part)
            pending.push_back(*part);
    }
    return resolved;
}

/// True when `inner` is `outer` or lies below it, component by component.
bool lies_within(const path& outer, const path& inner) {
    auto at = inner.begin();
    for (const auto& component : outer) {
        if (component.empty()) break;
        if (at == inner.end() || *at != component) return false;
        ++at;
    }
    return true;
}

}  // namespace

Result<> confine(const path& root, const path& file) {
    const path real_root = TRY(resolve_links(root));
    if (lies_within(real_root, TRY(resolve_links(file)))) return {};
    // The first step on the way that leaves the root is the link to blame.
    path prefix;
    for (const auto& component : file) {
        prefix /= component;
        if (!lies_within(real_root, TRY(resolve_links(prefix))) && files::symlink_status(prefix) == FileType::Symlink)
            return fail(path_message("Symbolic link leads outside the repository: ", prefix));
    }
    return fail(path_message("Path leads outside the repository: ", file));
}

Result<> write_text(const path& root, const path& file, std::string_view content) {
    TRY(confine(root, file));
    return write_text(file, content);
}

Result<FileLock> lock_exclusive(const path& file) {
    for (;;) {
        // Without blocking on a FIFO; a lock needs no access to the content.
        fd::Owner locked(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!locked.is_open()) return last_os_error();
        while (::flock(locked.get(), LOCK_EX) != 0) {
            if (errno != EINTR) return last_os_error();
        }
        struct stat held {}, named {};
        if (::fstat(locked.get(), &held) != 0) return last_os_error();
        if (::stat(file.c_str(), &named) != 0) {
            if (errno == ENOENT) continue;
            return last_os_error();
        }
        if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) return FileLock(std::move(locked));
    }
}

Result<Creation> create_text(const path& file, std::string_view content) {
    fd::Owner output(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!output.is_open()) {
        if (errno == EEXIST) return Creation::AlreadyExists;
        return last_os_error();
    }
    auto written = [&]() -> Result<> {
        TRY(fd::write_all(output.get(), content));
        TRY(output.close());
        return {};
    }();
    if (!written) {
        // A half-written file would stand in the way of the next attempt.
        ::unlink(file.c_str());
        return std::unexpected(std::move(written).error());
    }
    return Creation::Created;
}

Result<Creation> create_text(const path& root, const path& file, std::string_view content) {
    TRY(confine(root, file));
    return create_text(file, content);
}

Result<unsigned> permission_bits(const path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return last_os_error();
    return static_cast<unsigned>(info.st_mode & 07777);
}

Result<> set_permission_bits(const path& file, unsigned bits) {
    if (::chmod(file.c_str(), static_cast<mode_t>(bits & 07777)) != 0) return last_os_error();
    return {};
}

Result<> create_directories(const path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return std::unexpected(os_error(error.value()));
    return {};
}

Result<std::vector<path>> create_directories(const path& root, const path& directory) {
    TRY(confine(root, directory));
    // The missing folders, innermost first, found before any is made.
    std::vector<path> missing;
    for (path at = directory; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) == 0) {
            // An existing entry must be a folder, or a link to one.
            if (!files::is_directory(at)) return std::unexpected(os_error(EEXIST));
            break;
        }
        if (errno != ENOENT) return last_os_error();
        if (at.filename().empty() || at.filename() == "." || at.filename() == "..") continue;
        missing.push_back(at);
    }
    std::vector<path> created;
    for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
        if (::mkdir(folder->c_str(), 0777) == 0) {
            created.push_back(*folder);
            continue;
        }
        const int error = errno;
        // Made by someone else meanwhile: theirs, not ours to remove.
        if (error == EEXIST && files::is_directory(*folder)) continue;
        remove_created_directories(created);
        return std::unexpected(os_error(error));
    }
    return created;
}

void remove_created_directories(const std::vector<path>& created) noexcept {
    for (auto folder = created.rbegin(); folder != created.rend(); ++folder) ::rmdir(folder->c_str());
}

Result<std::optional<FileType>> status_if_present(const path& file) {
    return status_if_present(working_directory(), file.c_str());
}

Result<std::optional<FileType>> status_if_present(const Directory& directory, const char* name) {
    struct stat info {};
    if (::fstatat(directory.fd_.get(), name, &info, 0) == 0) return file_type(info.st_mode);
    if (is_absence(errno)) return std::nullopt;
    return last_os_error();
}

Result<FileType> status(const path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return last_os_error();
    return file_type(info.st_mode);
}

Result<FileType> symlink_status(const path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return last_os_error();
    return file_type(info.st_mode);
}

bool same_file(const path& one, const path& other) {
    struct stat first {}, second {};
    return ::stat(one.c_str(), &first) == 0 && ::stat(other.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool exists(const path& file) { return files::status(file).has_value(); }

bool is_directory(const path& file) {
    const auto type = files::status(file);
    return type && *type == FileType::Directory;
}

bool is_regular_file(const path& file) {
    const auto type = files::status(file);
    return type && *type == FileType::Regular;
}

Result<std::vector<DirEntry>> list_directory(const path& directory) {
    std::vector<DirEntry> entries;
    TRY(visit_directory(directory, [&](const DirEntry& entry) -> Result<> {
        entries.push_back(entry);
        return {};
    }));
    return entries;
}

Result<std::vector<DirEntry>> list_directory(const Directory& directory, const path& shown) {
    std::vector<DirEntry> entries;
    TRY(visit_directory(directory, shown, [&](const DirEntry& entry) -> Result<> {
        entries.push_back(entry);
        return {};
    }));
    return entries;
}

Result<> visit_directory(const path& directory, const std::function<Result<>(const DirEntry&)>& visit) {
    auto opened = open_directory(directory);
    if (!opened) return std::unexpected(with_cause(path_message("Failed to read ", directory), opened.error()));
    return visit_directory(*opened, directory, visit);
}

Result<> visit_directory(const Directory& directory, const path& shown,
                         const std::function<Result<>(const DirEntry&)>& visit) {
    // From the first entry, straight from the kernel: a DIR stream would
    // need a descriptor of its own and three calls more to set it up.
    if (::lseek(directory.fd_.get(), 0, SEEK_SET) < 0)
        return std::unexpected(with_cause(path_message("Failed to read ", shown), os_error(errno)));
    alignas(dirent64) char block[32 * 1024];
    DirEntry visited;
    for (;;) {
        const ssize_t length = ::getdents64(directory.fd_.get(), block, sizeof block);
        if (length < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(with_cause(path_message("Failed to inspect ", shown), os_error(errno)));
        }
        if (length == 0) return {};
        for (ssize_t at = 0; at < length;) {
            const auto* entry = reinterpret_cast<const dirent64*>(block + at);
            at += entry->d_reclen;
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            visited.name.assign(name);
            visited.type = listed_type(entry->d_type);
            TRY(visit(visited));
        }
    }
}

Result<FileType> entry_type(const path& directory, const DirEntry& entry) {
    if (entry.type) return *entry.type;
    return files::symlink_status(directory / entry.name);
}

}  // namespace tavrin_workflow::files
