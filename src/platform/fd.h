#pragma once

#include <string_view>

#include "platform/error.h"

/// File descriptors: the one type that owns them and the one loop that
/// writes to them.
namespace tavrin_workflow::fd {

/// One open file descriptor (or none: any negative number), closed exactly
/// once: by `close`, by `reset`, or when the owner goes out of scope. A
/// moved-from or released owner holds -1 and closes nothing.
class Owner {
public:
    Owner() = default;
    /// Takes `fd` as an open call returned it. A negative one is kept as it
    /// is and never closed, so that `AT_FDCWD` can stand for a directory.
    explicit Owner(int fd) noexcept : fd_(fd) {}
    Owner(Owner&& other) noexcept;
    Owner& operator=(Owner&& other) noexcept;
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner();

    /// The descriptor, still owned; negative for none.
    [[nodiscard]] int get() const noexcept { return fd_; }
    [[nodiscard]] bool is_open() const noexcept { return fd_ >= 0; }
    /// Hands the descriptor to the caller, who closes it from now on.
    [[nodiscard]] int release() noexcept;
    /// Closes now where a failure matters: a write to a file may report its
    /// failure only at close. The owner holds none afterwards either way, as
    /// a failed close is not one to retry. Errors are the system's own.
    [[nodiscard]] Result<> close();
    /// Closes now, if open, where a failure would change nothing.
    void reset() noexcept;

private:
    int fd_ = -1;
};

/// Writes all of `bytes` to `fd`, resuming after interruptions and partial
/// writes. Any other failure (`EAGAIN` and `EPIPE` among them) ends the loop
/// with the system's error; what was written stays written.
[[nodiscard]] Result<> write_all(int fd, std::string_view bytes);

}  // namespace tavrin_workflow::fd
