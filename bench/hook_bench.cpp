// The installed commit hook on a commit of many touched patches in a
// generated repository that git tracks. Each pair of runs commits the same
// kind of change once through the hook and once with `--no-verify` (the
// floor), in alternating order, so that a noisy machine hits both alike; the
// figure is the median of the pairs' differences per touched item.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "scale_repository.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace bench;

/// Git reads no configuration of the machine's or the user's own.
std::vector<std::string> git_environment() {
    std::vector<std::string> variables{"GIT_CONFIG_NOSYSTEM=1", "GIT_CONFIG_GLOBAL=/dev/null",
                                       "GIT_AUTHOR_NAME=Bench", "GIT_AUTHOR_EMAIL=bench@example.com",
                                       "GIT_COMMITTER_NAME=Bench", "GIT_COMMITTER_EMAIL=bench@example.com"};
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry(*variable);
        if (!entry.starts_with("GIT_")) variables.push_back(entry);
    }
    return variables;
}

/// Runs `program` (found on the search path) in `directory`, its output
/// thrown away; the seconds it took. Throws unless it exits with 0.
double run(const std::vector<std::string>& words, const fs::path& directory) {
    static std::vector<std::string> environment = git_environment();
    std::vector<char*> argv, envp;
    for (const auto& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    for (auto& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + words[0]);
    int status = 0;
    waitpid(child, &status, 0);
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(words[0] + " " + words[1] + " failed in " + directory.string());
    return taken.count();
}

/// A copy of the generated repository of `count` items, committed to a
/// fresh git repository with the hooks installed. Removed when destroyed.
class HookedRepository {
public:
    explicit HookedRepository(std::size_t count)
        : root_(fs::temp_directory_path() / ("tavrin-hook-" + std::to_string(::getpid()) + "-" + std::to_string(count))) {
        fs::remove_all(root_);
        fs::copy(scale_repository(count).root(), root_, fs::copy_options::recursive);
        fs::remove_all(root_ / ".git");
        run({"git", "init", "-q", "-b", "main", "."}, root_);
        run({"git", "add", "-A"}, root_);
        run({"git", "commit", "-q", "--no-verify", "-m", "start"}, root_);
        run({TAVRIN_TVW, "hooks"}, root_);
        for (const auto& entry : fs::directory_iterator(root_ / "workflow/patches")) patches_.push_back(entry.path());
        std::ranges::sort(patches_);
    }
    ~HookedRepository() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    HookedRepository(const HookedRepository&) = delete;
    HookedRepository& operator=(const HookedRepository&) = delete;

    [[nodiscard]] const fs::path& root() const { return root_; }

    /// Gives the first `touched` patches an old date and a new line, and stages them.
    void stage_change(std::size_t touched, std::size_t round) const {
        for (std::size_t index = 0; index < touched && index < patches_.size(); ++index) {
            std::ofstream out(patches_[index], std::ios::trunc);
            out << "---\nstatus: open\nsummary: Patch " << index << ".\nupdated: 2020-01-02\n---\n\n# Patch\n\nRound "
                << round << ".\n";
        }
        run({"git", "add", "--", "workflow/patches"}, root_);
    }

private:
    fs::path root_;
    std::vector<fs::path> patches_;
};

void HookCommit(benchmark::State& state) {
    try {
        const auto count = static_cast<std::size_t>(state.range(0));
        const auto touched = static_cast<std::size_t>(state.range(1));
        const HookedRepository repository(count);
        std::size_t round = 0;
        auto commit = [&](bool hooked) {
            repository.stage_change(touched, ++round);
            std::vector<std::string> words{"git", "commit", "-q", "-m", "round"};
            if (!hooked) words.push_back("--no-verify");
            return run(words, repository.root());
        };
        (void)commit(true);  // warms the page cache and fails early if the hook cannot run

        std::vector<double> differences, floors;
        for (auto _ : state) {
            const bool hook_first = differences.size() % 2 == 0;
            const double first = commit(hook_first);
            const double second = commit(!hook_first);
            const double hooked = hook_first ? first : second;
            const double floor = hook_first ? second : first;
            state.SetIterationTime(hooked);
            differences.push_back(hooked - floor);
            floors.push_back(floor);
        }
        state.counters["floor_ms"] = bench::median(floors) * 1e3;
        state.counters["hook_ms"] = bench::median(differences) * 1e3;
        state.counters["hook_ms_per_item"] = bench::median(differences) / static_cast<double>(touched) * 1e3;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

[[maybe_unused]] const bool registered = [] {
    benchmark::RegisterBenchmark("Hook/commit", HookCommit)
        ->Apply([](benchmark::internal::Benchmark* b) {
            for (auto count : scale_counts())
                if (count >= 10'000) b->Args({count, 1'000});
        })
        ->ArgNames({"items", "touched"})
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
