// A status file of any bytes: whatever reads is written, and what is written
// reads back to the same fields and writes again to the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "check.h"
#include "scratch.h"
#include "same_value.h"
#include "status/status_file.h"

using namespace tavrin_workflow;
namespace fs = std::filesystem;

namespace {

// Reads in binary mode, so the comparison sees the exact bytes. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string slurp(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool same_fields(const status::StatusFile& a, const status::StatusFile& b) {
    if (a.status != b.status || a.summary != b.summary || a.updated != b.updated || a.prs != b.prs) return false;
    // The loop below tests only `left` for its end, so equal sizes are what keep `right` inside
    // `b.extra`.
    if (a.extra.size() != b.extra.size()) return false;
    // Entries are paired by position, so the same keys in a different order count as a difference.
    for (auto left = a.extra.begin(), right = b.extra.begin(); left != a.extra.end(); ++left, ++right)
        if (left->first != right->first || !fuzz::same_value(left->second, right->second)) return false;
    return true;
}

/// What one input showed; checked only once its folder is removed.
struct Outcome {
    // Filled in from top to bottom. `run` returns at the first of the early steps that fails and
    // leaves the later flags false, so the first failing check below names the step that broke.
    bool read = false;
    bool written = false;
    bool reads_back = false;
    bool same = false;
    bool rewritten = false;
    bool same_bytes = false;
};

Outcome run(const std::uint8_t* data, std::size_t size) {
    Outcome outcome;
    const fuzz::Scratch scratch;
    const fs::path input = scratch.path() / "input.md";
    const fs::path output = scratch.path() / "STATUS.md";
    {
        // The inner block closes the stream, which flushes the bytes to disk before the file is
        // read.
        std::ofstream file(input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto file = status::StatusFile::read(input);
    if (!(outcome.read = file.has_value())) return outcome;
    if (!(outcome.written = status::StatusFile::write(*file, scratch.path(), output).has_value())) return outcome;
    // Kept in memory because the second write goes to the same path and replaces this text.
    const std::string written = slurp(output);
    const auto back = status::StatusFile::read(output);
    if (!(outcome.reads_back = back.has_value())) return outcome;
    outcome.same = same_fields(*back, *file);
    outcome.rewritten = status::StatusFile::write(*back, scratch.path(), output).has_value();
    // A failed second write is not compared, since the output could still hold the first text and
    // look equal.
    outcome.same_bytes = outcome.rewritten && slurp(output) == written;
    return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Outcome outcome = run(data, size);
    if (!outcome.read) return 0;
    FUZZ_CHECK(outcome.written);
    FUZZ_CHECK(outcome.reads_back);
    FUZZ_CHECK(outcome.same);
    FUZZ_CHECK(outcome.rewritten);
    FUZZ_CHECK(outcome.same_bytes);
    return 0;
}
