/*
 * Writes a repository tree under the temporary directory, with all text derived from the item
 * numbers, so equal counts give equal contents. scale_repository keeps one tree for each count,
 * and the benchmarks that ask for the same count share it. The two floor functions describe the
 * same reading of such a tree: one does it in this process and times it, the other gives the
 * arguments for a separate program.
 */
#include "scale_repository.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "programs/read_floor.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Picked by number modulo three, so item 1 is open, item 2 completed and item 3 proposed.
constexpr std::array<std::string_view, 3> STATUSES{"proposed", "open", "completed"};
constexpr std::array<std::string_view, 8> TOPICS{"user-onboarding", "payments-api", "search-indexing", "audit-log",
                                                 "fix-login-redirect", "tls-settings", "readme-typo",
                                                 "billing-export"};

// Creates the file or replaces its contents with a single write; a short write counts as a failure
// and throws.
void write_file(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

// The parent must exist already and the directory must not: mkdir fails in both cases, and that
// throws.
void make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + path);
}

/// Zero-padded to at least `minimum` digits, wider when the count needs it.
std::string id(std::size_t number, std::size_t count, std::size_t minimum) {
    // Number 7 of 1,000 with a minimum of 3 gets width 4 and becomes `0007`. The inner `min` below
    // keeps the unsigned subtraction from wrapping when the number has more digits than the width.
    const std::size_t width = std::max(minimum, std::to_string(count).size());
    std::string digits = std::to_string(number);
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

// Number 12 gives status proposed, the date 2025-01-13 and the PR numbers 112 and 19. Days stay
// within 1 to 28, so the date exists in every month.
std::string front_matter(std::size_t number, std::string_view subject) {
    std::string text = "---\nstatus: " + std::string(STATUSES[number % STATUSES.size()]) + "\nsummary: " +
                       std::string(subject) + " " + std::to_string(number) +
                       " is being built; the email step is done.\nupdated: 2025-" +
                       id(1 + number % 12, 0, 2) + "-" + id(1 + number % 28, 0, 2) + "\n";
    if (number % 4 == 0) text += "prs:\n- " + std::to_string(100 + number) + "\n- " + std::to_string(7 + number) + "\n";
    return text + "---\n";
}

constexpr std::string_view STATUS_BODY =
    "\n# Status\n\nThis workstream is active. Keep this file current so CLI workflows and other\n"
    "views can understand the current state of the work and any linked PRs.\n";
constexpr std::string_view SPEC =
    "# Feature Spec\n\n## Summary\n\nNew users sign up with an **email address**, confirm it, and land on a\n"
    "*guided* first screen. See [the UX notes](ux.md) for the journey.\n\n## Goals\n\n"
    "- Sign-up in under a minute\n- No password before the email is confirmed\n  - magic link first\n"
    "- Clear errors\n\n## Steps\n\n1. Enter email\n2. Confirm from the link\n3. Choose a display name\n\n"
    "> Keep the first screen quiet: one action, no tour.\n";
constexpr std::string_view PLAN =
    "# Plan\n\n## Technical Design\n\nA sign-up service behind the gateway; tokens expire after a day.\n\n"
    "```cpp\nauto token = issue(user, std::chrono::hours(24));\n```\n\n## Milestones\n\n"
    "| Step | Owner |\n|------|-------|\n| API | ada |\n| UI | lin |\n";
constexpr std::string_view PATCH_BODY =
    "\n# Patch\n\n## Summary\n\nThe redirect keeps the query string.\n\n## Scope\n\n"
    "- The login handler\n- Not the logout path\n\n## Validation\n\n- An end-to-end test of the redirect\n";

}  // namespace

ScaleRepository::ScaleRepository(std::size_t count)
    : root_(fs::temp_directory_path() / ("tavrin-scale-" + std::to_string(::getpid()) + "-" + std::to_string(count))),
      count_(count) {
    // A tree left under the same name must go first, since make_directory throws on a folder that
    // exists.
    fs::remove_all(root_);
    fs::create_directories(root_ / ".git");
    fs::create_directories(root_ / "workflow/decisions");
    fs::create_directories(root_ / "workflow/workstreams");
    fs::create_directories(root_ / "workflow/patches");
    write_file(root_ / "workflow/decisions/README.md", "# Decisions\n");
    // The trailing slash is kept, so item names can be appended as plain text.
    const std::string workstreams = root_ / "workflow/workstreams/";
    const std::string patches = root_ / "workflow/patches/";
    for (std::size_t number = 1; number <= count; ++number) {
        // Item 1 of 1,000 takes the second topic: its folder is `0001-payments-api` and its patch
        // `0001-payments-api.md`.
        const std::string_view topic = TOPICS[number % TOPICS.size()];
        const std::string folder = workstreams + id(number, count, 3) + "-" + std::string(topic);
        make_directory(folder);
        write_file(folder + "/STATUS.md", front_matter(number, topic) + std::string(STATUS_BODY));
        write_file(folder + "/spec.md", SPEC);
        write_file(folder + "/plan.md", PLAN);
        // The number is shifted by one, so a patch differs in status from the workstream of the
        // same number: patch 1 is completed, workstream 1 open.
        write_file(patches + id(number, count, 4) + "-" + std::string(topic) + ".md",
                   front_matter(number + 1, topic) + std::string(PATCH_BODY));
    }
}

ScaleRepository::~ScaleRepository() {
    // File system errors end up here instead of being thrown, as an exception leaving a destructor
    // would end the process.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

const ScaleRepository& scale_repository(std::size_t count) {
    static std::map<std::size_t, std::unique_ptr<ScaleRepository>> generated;
    // Looking up a new count inserts an empty pointer. If the constructor then throws, the pointer
    // stays empty and the next call tries again.
    auto& repository = generated[count];
    if (!repository) repository = std::make_unique<ScaleRepository>(count);
    return *repository;
}

std::vector<std::int64_t> scale_counts() {
    std::vector<std::int64_t> counts{1'000, 10'000};
    // A variable that is set but empty counts as not set.
    if (std::getenv("TAVRIN_BENCH_100K") && *std::getenv("TAVRIN_BENCH_100K")) counts.push_back(100'000);
    return counts;
}

double read_floor_seconds(const fs::path& root, FloorKinds kinds) {
    const auto start = std::chrono::steady_clock::now();
    // The suffix leads from each workstream folder to its status file, while patches are files
    // themselves and need none.
    long files = read_floor((root / "workflow/workstreams").c_str(), "/STATUS.md");
    if (kinds == FloorKinds::workstreams_and_patches) files += read_floor((root / "workflow/patches").c_str(), "");
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    // The time is taken before this check. Without it, an empty tree would pass as a very fast
    // floor.
    if (files <= 0) throw std::runtime_error("the read floor found nothing under " + root.string());
    return taken.count();
}

std::vector<std::string> read_floor_arguments(const fs::path& root, FloorKinds kinds) {
    // Directories and suffixes come in pairs and must match those in read_floor_seconds, or the
    // two floors would measure different work.
    std::vector<std::string> arguments{root / "workflow/workstreams", "/STATUS.md"};
    if (kinds == FloorKinds::workstreams_and_patches) {
        arguments.push_back(root / "workflow/patches");
        arguments.push_back("");
    }
    return arguments;
}

}  // namespace bench
