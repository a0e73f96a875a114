// A status file of any bytes: whatever reads is written, and what is written
// reads back to the same fields and writes again to the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "check.h"
#include "same_value.h"
#include "status/status_file.h"

using namespace tavrin_workflow;
namespace fs = std::filesystem;

namespace {

/// A folder of this process's own, removed when it ends.
const fs::path& scratch() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tavrin-fuzz-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

std::string slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool same_fields(const status::StatusFile& a, const status::StatusFile& b) {
    if (a.status != b.status || a.summary != b.summary || a.updated != b.updated || a.prs != b.prs) return false;
    if (a.extra.size() != b.extra.size()) return false;
    for (auto left = a.extra.begin(), right = b.extra.begin(); left != a.extra.end(); ++left, ++right)
        if (left->first != right->first || !fuzz::same_value(left->second, right->second)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path input = scratch() / "input.md";
    const fs::path output = scratch() / "STATUS.md";
    {
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto file = status::StatusFile::read(input);
    if (!file) return 0;

    FUZZ_CHECK(status::StatusFile::write(*file, scratch(), output));
    const std::string written = slurp(output);
    const auto back = status::StatusFile::read(output);
    FUZZ_CHECK(back);
    FUZZ_CHECK(same_fields(*back, *file));
    FUZZ_CHECK(status::StatusFile::write(*back, scratch(), output));
    FUZZ_CHECK(slurp(output) == written);
    return 0;
}
