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

namespace tavrin_workflow::status {

namespace {

// Threads pay for themselves only over a few thousand files; more than a
// few add little, since each file costs the kernel as much as the parse.
constexpr std::size_t ITEMS_PER_THREAD = 2048;
constexpr unsigned MAX_THREADS = 4;
// Items a thread takes at a time: few enough that threads finish together.
constexpr std::size_t BATCH = 256;
constexpr std::size_t NONE = static_cast<std::size_t>(-1);

unsigned thread_count(std::size_t items) {
    const unsigned usable = std::clamp(std::thread::hardware_concurrency(), 1u, MAX_THREADS);
    return static_cast<unsigned>(std::clamp<std::size_t>(items / ITEMS_PER_THREAD, 1, usable));
}

/// One run shared by its threads: each takes the next batch of indexes; a
/// failure stops all work past it, but everything before it is still
/// checked, since an earlier index may fail too.
class Run {
public:
    Run(std::size_t count, const ItemCheck& check) : count_(count), check_(check) {}

    void work() {
        ItemWork room;
        for (;;) {
            const std::size_t begin = next_.fetch_add(BATCH);
            const std::size_t end = std::min(begin + BATCH, count_);
            if (begin >= end) return;
            for (std::size_t index = begin; index < end && index < first_failure_.load(); ++index) {
                if (auto done = check_(index, room); !done) {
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
    void fail_at(std::size_t index, Error error) {
        const std::lock_guard hold(failure_lock_);
        if (index >= first_failure_.load()) return;
        first_failure_.store(index);
        failure_ = std::move(error);
    }

    std::size_t count_;
    const ItemCheck& check_;
    std::atomic<std::size_t> next_{0};
    std::atomic<std::size_t> first_failure_{NONE};
    std::mutex failure_lock_;
    std::optional<Error> failure_;
};

}  // namespace

Result<> check_in_order(std::size_t count, const ItemCheck& check) {
    Run run(count, check);
    {
        const unsigned threads = thread_count(count);
        std::vector<std::jthread> helpers;
        helpers.reserve(threads - 1);
        for (unsigned helper = 1; helper < threads; ++helper) {
            try {
                helpers.emplace_back([&] { run.work(); });
            } catch (const std::system_error&) {
                // The threads already started, this one included, share the work.
                break;
            }
        }
        run.work();
    }
    return std::move(run).finish();
}

Result<StatusFile> read_listed_status(const TrackedEntries& items, TrackedKind kind, std::size_t index,
                                      ItemWork& work) {
    work.relative.assign(items.names[index]);
    if (kind == TrackedKind::Workstream) work.relative.append("/STATUS.md");
    return StatusFile::read(*items.directory, items.base, work.relative.c_str(), work.reader);
}

Result<> read_status_files(const TrackedEntries& items, TrackedKind kind, const StatusVisit& visit) {
    return check_in_order(items.names.size(), [&](std::size_t index, ItemWork& work) -> Result<> {
        auto file = read_listed_status(items, kind, index, work);
        if (!file) {
            // Only a file that is there fails the reading.
            if (!files::exists(*items.directory, work.relative.c_str())) return {};
            return std::unexpected(std::move(file).error());
        }
        visit(index, items.names[index], std::move(*file));
        return {};
    });
}

}  // namespace tavrin_workflow::status
