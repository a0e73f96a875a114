#include "status/status_reads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/yaml.h"
#include "status/layout.h"

namespace tavrin_workflow::status {

namespace {

// Threads pay for themselves only over a few thousand files; more than a
// few add little, since each file costs the kernel as much as the parse.
constexpr std::size_t items_per_thread = 2048;
constexpr unsigned max_threads = 4;
// Items a thread takes at a time: few enough that threads finish together.
constexpr std::size_t batch = 256;
constexpr std::size_t none = static_cast<std::size_t>(-1);

unsigned thread_count(std::size_t items) {
    const unsigned usable = std::clamp(std::thread::hardware_concurrency(), 1u, max_threads);
    return static_cast<unsigned>(std::clamp<std::size_t>(items / items_per_thread, 1, usable));
}

/// One reading shared by its threads: each takes the next batch of items;
/// a failure stops all work past it, but everything before it is still
/// read, since an earlier item may fail too.
class Reading {
public:
    Reading(const TrackedEntries& items, TrackedKind kind, const StatusVisit& visit)
        : items_(items), kind_(kind), visit_(visit) {}

    void work() {
        yaml::Reader reader;
        std::string relative;
        const std::size_t count = items_.names.size();
        for (;;) {
            const std::size_t begin = next_.fetch_add(batch);
            const std::size_t end = std::min(begin + batch, count);
            if (begin >= end) return;
            for (std::size_t index = begin; index < end && index < first_failure_.load(); ++index) {
                if (auto done = read(index, reader, relative); !done) {
                    fail_at(index, std::move(done).error());
                    return;
                }
            }
        }
    }

    Result<> finish() && {
        if (failure_) return std::unexpected(std::move(*failure_));
        return {};
    }

private:
    Result<> read(std::size_t index, yaml::Reader& reader, std::string& relative) const {
        auto file = read_listed_status(items_, kind_, index, reader, relative);
        if (!file) {
            // Only a file that is there fails the reading.
            if (!files::exists(*items_.directory, relative.c_str())) return {};
            return std::unexpected(std::move(file).error());
        }
        visit_(index, items_.names[index], std::move(*file));
        return {};
    }

    void fail_at(std::size_t index, Error error) {
        const std::lock_guard hold(failure_lock_);
        if (index >= first_failure_.load()) return;
        first_failure_.store(index);
        failure_ = std::move(error);
    }

    const TrackedEntries& items_;
    TrackedKind kind_;
    const StatusVisit& visit_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> first_failure_{none};
    std::mutex failure_lock_;
    std::optional<Error> failure_;
};

}  // namespace

Result<StatusFile> read_listed_status(const TrackedEntries& items, TrackedKind kind, std::size_t index,
                                      yaml::Reader& reader, std::string& relative) {
    const std::string& name = items.names[index];
    relative.assign(name);
    if (kind == TrackedKind::Workstream) relative.append("/").append(STATUS_FILE);
    auto text = files::read_text(*items.directory, relative.c_str());
    if (!text) {
        return std::unexpected(
            with_cause(path_message("Failed to read ", status_path(kind, items.base / name)), std::move(text).error()));
    }
    auto file = StatusFile::parse(*text, reader);
    if (!file) return std::unexpected(std::move(file).error().at(status_path(kind, items.base / name)));
    return std::move(*file);
}

Result<> read_status_files(const TrackedEntries& items, TrackedKind kind, const StatusVisit& visit) {
    Reading reading(items, kind, visit);
    {
        const unsigned threads = thread_count(items.names.size());
        std::vector<std::jthread> helpers;
        helpers.reserve(threads - 1);
        for (unsigned helper = 1; helper < threads; ++helper) {
            try {
                helpers.emplace_back([&] { reading.work(); });
            } catch (const std::system_error&) {
                // The threads already started, this one included, share the work.
                break;
            }
        }
        reading.work();
    }
    return std::move(reading).finish();
}

}  // namespace tavrin_workflow::status
