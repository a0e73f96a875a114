/*
 * Generates repositories of a chosen size in the temporary directory for the benchmarks and
 * measures the bare cost of reading their status files. The constructor derives every file from
 * the item's number alone, so two runs with the same count get the same content. Callers normally
 * go through scale_repository, which builds each combination of count and contracts once and
 * shares it until the process ends. The read floor is offered in two forms, timed inside this
 * process or as arguments for the separate floor program, and both must cover the same
 * directories.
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
#include <utility>

#include "programs/read_floor.h"

namespace bench {

namespace fs = std::filesystem;

namespace {

// Indexed by the item number modulo the array size, so statuses and topics repeat evenly through
// the repository: workstreams 1 and 9 are both payments-api, with statuses open and proposed.
constexpr std::array<std::string_view, 3> STATUSES{"proposed", "open", "completed"};
constexpr std::array<std::string_view, 8> TOPICS{"user-onboarding", "payments-api", "search-indexing", "audit-log",
                                                 "fix-login-redirect", "tls-settings", "readme-typo",
                                                 "billing-export"};

// Creates or replaces the file with one write call; a short write counts as a failure, so a
// truncated file never goes unnoticed into a measurement.
void write_file(const std::string& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write " + path);
    ::close(fd);
}

// Makes one level only: the parent must exist, and a directory that is already there is an error,
// which would expose two items given the same name.
void make_directory(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("cannot create " + path);
}

/// Zero-padded to at least `minimum` digits, wider when the count needs it.
std::string id(std::size_t number, std::size_t count, std::size_t minimum) {
    // The width follows the largest number, so all names of one repository have equal length and
    // sort in number order: 7 of 1000 with minimum 3 becomes 0007, while 7 of 10 becomes 007.
    const std::size_t width = std::max(minimum, std::to_string(count).size());
    std::string digits = std::to_string(number);
    // The inner min keeps the unsigned subtraction from wrapping when the number has more digits
    // than the width; it is then written unpadded.
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

// Builds the metadata block for an item. Number 12 gives status proposed, date 2025-01-13 and,
// being divisible by four, the prs 112 and 19. Days stop at 28, so the date exists in every month.
// Passing a count of 0 to id leaves the minimum of two digits in charge.
std::string front_matter(std::size_t number, std::string_view subject) {
    std::string text = "---\nstatus: " + std::string(STATUSES[number % STATUSES.size()]) + "\nsummary: " +
                       std::string(subject) + " " + std::to_string(number) +
                       " is being built; the email step is done.\nupdated: 2025-" +
                       id(1 + number % 12, 0, 2) + "-" + id(1 + number % 28, 0, 2) + "\n";
    if (number % 4 == 0) text += "prs:\n- " + std::to_string(100 + number) + "\n- " + std::to_string(7 + number) + "\n";
    return text + "---\n";
}

// Starts with a newline so that a blank line separates it from the closing dashes of the front
// matter it is appended to.
constexpr std::string_view STATUS_BODY =
    "\n# Status\n\nThis workstream is active. Keep this file current so CLI workflows and other\n"
    "views can understand the current state of the work and any linked PRs.\n";
// The spec and plan are identical in every workstream; between them they hold nested and numbered
// lists, a quote, a code block and a table.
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

std::string openapi(std::string_view topic) {
    const std::string name(topic);
    return "openapi: 3.1.1\ninfo:\n  title: \"" + name + " API\"\n  version: 0.1.0\npaths:\n  /" + name +
           ":\n    get:\n      summary: List the " + name + " records\n      responses:\n        '200':\n"
           "          description: The records, newest first\n    post:\n      summary: Add one\n"
           "      responses:\n        '201':\n          description: Created\n  /" + name + "/{id}:\n"
           "    get:\n      parameters:\n        - name: id\n          in: path\n          required: true\n"
           "      responses:\n        '200':\n          description: The record\n        '404':\n"
           "          description: No such record\n";
}

// The operation's $ref must spell the channel key exactly as written above it, so both are built
// from the same name.
std::string asyncapi(std::string_view topic) {
    const std::string name(topic);
    return "asyncapi: 3.0.0\ninfo:\n  title: \"" + name + " Events\"\n  version: 0.1.0\nchannels:\n  " + name +
           "Changed:\n    address: " + name + ".changed\n    messages:\n      changed:\n"
           "        payload:\n          type: object\noperations:\n  send" + name + "Changed:\n"
           "    action: send\n    channel:\n      $ref: '#/channels/" + name + "Changed'\n";
}

// The title also forms the last part of $id, matching the file name that write_contracts chooses,
// such as record.schema.json.
std::string schema(std::string_view topic, std::string_view title) {
    return "{\n  \"$schema\": \"https://json-schema.org/draft/2020-12/schema\",\n"
           "  \"$id\": \"https://example.com/schemas/" + std::string(topic) + "/" + std::string(title) +
           ".schema.json\",\n  \"title\": \"" + std::string(title) + "\",\n  \"type\": \"object\",\n"
           "  \"properties\": {\"id\": {\"type\": \"string\"}, \"created\": {\"type\": \"string\", "
           "\"format\": \"date-time\"}, \"tags\": {\"type\": \"array\", \"items\": {\"type\": \"string\"}}},\n"
           "  \"required\": [\"id\"],\n  \"additionalProperties\": false\n}\n";
}

// The folder must already exist, and contracts has to be made before schemas because
// make_directory creates no parents. The contracts floor program reads these same paths, so a
// renamed file here would drop out of its measure.
void write_contracts(const std::string& folder, std::string_view topic) {
    make_directory(folder + "/contracts");
    make_directory(folder + "/contracts/schemas");
    write_file(folder + "/contracts/openapi.yaml", openapi(topic));
    write_file(folder + "/contracts/asyncapi.yaml", asyncapi(topic));
    write_file(folder + "/contracts/schemas/record.schema.json", schema(topic, "record"));
    write_file(folder + "/contracts/schemas/event.schema.json", schema(topic, "event"));
}

}  // namespace

// The process id, count and contracts suffix keep concurrent processes and the two variants of one
// count in separate directories.
ScaleRepository::ScaleRepository(std::size_t count, Contracts contracts)
    : root_(fs::temp_directory_path() / ("tavrin-scale-" + std::to_string(::getpid()) + "-" + std::to_string(count) +
                                         (contracts == Contracts::EachWorkstream ? "-contracts" : ""))),
      count_(count) {
    // Clears what an earlier process with the same id may have left, since make_directory refuses
    // existing directories.
    fs::remove_all(root_);
    // Just an empty directory, not a working git repository; the hook benchmark deletes its copy
    // before running git init.
    fs::create_directories(root_ / ".git");
    fs::create_directories(root_ / "workflow/decisions");
    fs::create_directories(root_ / "workflow/workstreams");
    fs::create_directories(root_ / "workflow/patches");
    write_file(root_ / "workflow/decisions/README.md", "# Decisions\n");
    // The trailing slash lets the loop append item names directly.
    const std::string workstreams = root_ / "workflow/workstreams/";
    const std::string patches = root_ / "workflow/patches/";
    for (std::size_t number = 1; number <= count; ++number) {
        const std::string_view topic = TOPICS[number % TOPICS.size()];
        const std::string folder = workstreams + id(number, count, 3) + "-" + std::string(topic);
        make_directory(folder);
        write_file(folder + "/STATUS.md", front_matter(number, topic) + std::string(STATUS_BODY));
        write_file(folder + "/spec.md", SPEC);
        write_file(folder + "/plan.md", PLAN);
        if (contracts == Contracts::EachWorkstream) write_contracts(folder, topic);
        // Patch ids have at least four digits against three for workstreams. Using number + 1
        // gives a patch a different status from the workstream with its number.
        write_file(patches + id(number, count, 4) + "-" + std::string(topic) + ".md",
                   front_matter(number + 1, topic) + std::string(PATCH_BODY));
    }
}

ScaleRepository::~ScaleRepository() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

// Must pass the same count and minimum as the constructor, or the id would match no folder. For
// 1000 items it is 0501; for a single item, 001.
std::string ScaleRepository::middle_id() const { return id(count_ / 2 + 1, count_, 3); }

// The files are shared by all callers with the same key, so a case that changes them must work on
// a copy, as the hook benchmark does.
const ScaleRepository& scale_repository(std::size_t count, Contracts contracts) {
    static std::map<std::pair<std::size_t, Contracts>, std::unique_ptr<ScaleRepository>> generated;
    auto& repository = generated[{count, contracts}];
    // If construction throws, the slot stays empty and the next call tries again. The pointer
    // keeps the returned reference valid as the map grows.
    if (!repository) repository = std::make_unique<ScaleRepository>(count, contracts);
    return *repository;
}

std::vector<std::int64_t> scale_counts() {
    std::vector<std::int64_t> counts{1'000, 10'000};
    // The largest size is opt-in; a variable set to nothing counts as unset.
    if (std::getenv("TAVRIN_BENCH_100K") && *std::getenv("TAVRIN_BENCH_100K")) counts.push_back(100'000);
    return counts;
}

double read_floor_seconds(const fs::path& root, FloorKinds kinds) {
    const auto start = std::chrono::steady_clock::now();
    long files = read_floor((root / "workflow/workstreams").c_str(), "/STATUS.md");
    if (kinds == FloorKinds::WorkstreamsAndPatches) files += read_floor((root / "workflow/patches").c_str(), "");
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    // Checked after the clock has stopped. A floor that read no files would look almost free and
    // make any comparison with it meaningless.
    if (files <= 0) throw std::runtime_error("the read floor found nothing under " + root.string());
    return taken.count();
}

// Directories and suffixes must stay in pairs, since the floor program rejects an incomplete one.
std::vector<std::string> read_floor_arguments(const fs::path& root, FloorKinds kinds) {
    std::vector<std::string> arguments{root / "workflow/workstreams", "/STATUS.md"};
    if (kinds == FloorKinds::WorkstreamsAndPatches) {
        arguments.push_back(root / "workflow/patches");
        arguments.push_back("");
    }
    return arguments;
}

}  // namespace bench
