#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "check.h"

namespace tavrin_workflow::fuzz {

/// A folder for one input, removed when the object goes. Each input has its
/// own, so that an aborted run (a finding, a time-out) leaves nothing behind
/// once the properties are checked after it is gone.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        path_ = pattern;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace tavrin_workflow::fuzz
