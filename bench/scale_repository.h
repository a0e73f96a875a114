#pragma once

// Generated repositories of many workstreams and patches, and the read floor
// that whole-repository work is set against.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

/// Whether each workstream carries contracts: an OpenAPI and an AsyncAPI
/// document and two JSON Schema files, each a few paths, channels or
/// properties long.
enum class Contracts { None, EachWorkstream };

/// A repository of `count` workstreams (STATUS.md, spec.md and plan.md each,
/// and the contracts when asked for) and `count` patches, with front matter
/// like the commands write: the three statuses in turn, a summary, a date,
/// PR numbers on every fourth item. Removed when destroyed.
class ScaleRepository {
public:
    explicit ScaleRepository(std::size_t count, Contracts contracts = Contracts::None);
    ~ScaleRepository();
    ScaleRepository(const ScaleRepository&) = delete;
    ScaleRepository& operator=(const ScaleRepository&) = delete;

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    [[nodiscard]] std::size_t count() const { return count_; }
    /// The id of the workstream halfway down the list, as a user types it.
    [[nodiscard]] std::string middle_id() const;

private:
    std::filesystem::path root_;
    std::size_t count_;
};

/// The repository of `count` items, generated on first use and kept for the
/// rest of the run: the 100,000 case takes a while to write.
[[nodiscard]] const ScaleRepository& scale_repository(std::size_t count, Contracts contracts = Contracts::None);

/// 1,000 and 10,000; 100,000 as well when the environment sets
/// TAVRIN_BENCH_100K (to anything), as `make bench BENCH_100K=1` does.
[[nodiscard]] std::vector<std::int64_t> scale_counts();

/// Which status files a floor reads.
enum class FloorKinds { Workstreams, WorkstreamsAndPatches };

/// Runs the read floor in this process; returns the seconds it took.
[[nodiscard]] double read_floor_seconds(const std::filesystem::path& root, FloorKinds kinds);

/// The read floor program's arguments for `root`.
[[nodiscard]] std::vector<std::string> read_floor_arguments(const std::filesystem::path& root, FloorKinds kinds);

}  // namespace bench
