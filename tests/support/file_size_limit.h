#pragma once

#include <sys/resource.h>

#include <csignal>

namespace tavrin_workflow::testing {

/// Limits the size of files this process writes, for one scope: a write past
/// the limit fails with EFBIG instead of raising SIGXFSZ, as a full disk
/// makes a write fail half-way.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : previous_handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit limited = previous_;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    void (*previous_handler_)(int);
    rlimit previous_{};
};

}  // namespace tavrin_workflow::testing
