#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

#include "platform/text.h"

namespace tavrin_workflow::files {

namespace {

/// Closes a descriptor on every way out of a scope.
struct Descriptor {
    int fd;
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    /// Closes now; a write may only report its failure at close.
    int release_and_close() {
        const int result = ::close(fd);
        fd = -1;
        return result;
    }
};

std::unexpected<Error> last_os_error() { return std::unexpected(os_error(errno)); }

FileType file_type(mode_t mode) {
    if (S_ISREG(mode)) return FileType::regular;
    if (S_ISDIR(mode)) return FileType::directory;
    if (S_ISLNK(mode)) return FileType::symlink;
    return FileType::other;
}

std::optional<FileType> listed_type(unsigned char d_type) {
    switch (d_type) {
        case DT_REG: return FileType::regular;
        case DT_DIR: return FileType::directory;
        case DT_LNK: return FileType::symlink;
        case DT_UNKNOWN: return std::nullopt;
        default: return FileType::other;
    }
}

struct CloseDirectory {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

}  // namespace

Result<std::string> read_text(const path& file) {
    Descriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (input.fd < 0) return last_os_error();

    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(input.fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return last_os_error();
        }
        if (count == 0) break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    if (!text::is_valid_utf8(content)) return fail("stream did not contain valid UTF-8");
    return content;
}

namespace {

Result<> write_all(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t count = ::write(fd, content.data(), content.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return last_os_error();
        }
        content.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

Result<> write_in_place(const path& file, std::string_view content) {
    Descriptor output(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (output.fd < 0) return last_os_error();
    TRY(write_all(output.fd, content));
    if (output.release_and_close() != 0) return last_os_error();
    return {};
}

/// Writes a temporary file beside `target` and renames it over the target,
/// so that a crash or a full disk never leaves a half-written document.
/// None when no temporary file can be made in that directory.
std::optional<Result<>> replace_atomically(const path& target, mode_t mode, std::string_view content) {
    std::string temporary = (target.parent_path() / (target.filename().native() + ".tmp-XXXXXX")).native();
    Descriptor output(::mkostemp(temporary.data(), O_CLOEXEC));
    if (output.fd < 0) return std::nullopt;

    auto written = [&]() -> Result<> {
        TRY(write_all(output.fd, content));
        if (::fsync(output.fd) != 0 || ::fchmod(output.fd, mode & 07777) != 0) return last_os_error();
        if (output.release_and_close() != 0) return last_os_error();
        if (::rename(temporary.c_str(), target.c_str()) != 0) return last_os_error();
        return {};
    }();
    if (!written) ::unlink(temporary.c_str());
    return written;
}

}  // namespace

Result<> write_text(const path& file, std::string_view content) {
    // Through a symbolic link the link's target is replaced, not the link.
    path target = file;
    if (auto type = files::symlink_status(file); type && *type == FileType::symlink) {
        std::error_code error;
        if (auto resolved = std::filesystem::canonical(file, error); !error) target = std::move(resolved);
    }
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // A file the user may not write stays refused, as an in-place write would be.
        if (::access(target.c_str(), W_OK) != 0) return last_os_error();
        if (auto replaced = replace_atomically(target, info.st_mode, content)) return *replaced;
    }
    return write_in_place(target, content);
}

Result<Creation> create_text(const path& file, std::string_view content) {
    Descriptor output(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (output.fd < 0) {
        if (errno == EEXIST) return Creation::already_exists;
        return last_os_error();
    }
    auto written = [&]() -> Result<> {
        TRY(write_all(output.fd, content));
        if (output.release_and_close() != 0) return last_os_error();
        return {};
    }();
    if (!written) {
        // A half-written file would stand in the way of the next attempt.
        ::unlink(file.c_str());
        return std::unexpected(std::move(written).error());
    }
    return Creation::created;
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

bool exists(const path& file) { return files::status(file).has_value(); }

bool is_directory(const path& file) {
    const auto type = files::status(file);
    return type && *type == FileType::directory;
}

bool is_regular_file(const path& file) {
    const auto type = files::status(file);
    return type && *type == FileType::regular;
}

Result<std::vector<DirEntry>> list_directory(const path& directory) {
    std::unique_ptr<DIR, CloseDirectory> listing(::opendir(directory.c_str()));
    if (!listing) return std::unexpected(with_cause(path_message("Failed to read ", directory), os_error(errno)));

    std::vector<DirEntry> entries;
    for (;;) {
        // readdir tells the end from a failure only through errno.
        errno = 0;
        const dirent* entry = ::readdir(listing.get());
        if (!entry) {
            if (errno != 0)
                return std::unexpected(with_cause(path_message("Failed to inspect ", directory), os_error(errno)));
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        entries.push_back(DirEntry{std::string(name), listed_type(entry->d_type)});
    }
    return entries;
}

Result<FileType> entry_type(const path& directory, const DirEntry& entry) {
    if (entry.type) return *entry.type;
    return files::symlink_status(directory / entry.name);
}

}  // namespace tavrin_workflow::files
