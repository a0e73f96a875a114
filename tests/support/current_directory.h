/*
 * Switches the process's working directory on construction and back on destruction, so nested
 * scopes must end in reverse order.
 */
#pragma once

#include <filesystem>

namespace tavrin_workflow::testing {

/// Makes `directory` the process's working directory for one scope.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::filesystem::path& directory)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(directory);
    }
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;
    ~ScopedCurrentDirectory() {
        // A throw from a destructor would end the program, so failing to return is dropped.
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }

private:
    std::filesystem::path previous_;
};

}  // namespace tavrin_workflow::testing
