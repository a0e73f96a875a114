#include "platform/fd.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace tavrin_workflow::fd {

Owner::Owner(Owner&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

Owner& Owner::operator=(Owner&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

Owner::~Owner() { reset(); }

int Owner::release() noexcept { return std::exchange(fd_, -1); }

Result<> Owner::close() {
    if (::close(release()) != 0) return std::unexpected(os_error(errno));
    return {};
}

void Owner::reset() noexcept {
    if (fd_ >= 0) ::close(release());
}

Result<> write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::unexpected(os_error(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

}  // namespace tavrin_workflow::fd
