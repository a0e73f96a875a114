/*
 * Starts the program through the measuring program, which reports its figures as one line on
 * descriptor 3, the end of a pipe made here. The figures are read first and the child is waited
 * for afterwards; a missing figure or a non-zero exit status throws instead of giving a result.
 */
#include "child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

extern char** environ;

namespace bench {

ChildRun run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& directory) {
    // Through the small measuring program: see there why.
    std::vector<std::string> words{TAVRIN_MEASURE, program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `words`, so that list must be complete before the
    // first is taken.
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends close on exec; only the copy on 3 stays open in the child.
    posix_spawn_file_actions_adddup2(&actions, report[1], 3);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t child = 0;
    const int failed = posix_spawn(&child, TAVRIN_MEASURE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this end still open here, the read below would never see the end of the pipe if the
    // child died without reporting.
    close(report[1]);
    if (failed) {
        close(report[0]);
        throw std::runtime_error("cannot start " + program.string());
    }
    std::FILE* reading = fdopen(report[0], "r");
    double seconds = 0;
    long peak_kib = 0;
    int exit_status = -1;
    const bool told = reading && std::fscanf(reading, "%lf %ld %d", &seconds, &peak_kib, &exit_status) == 3;
    if (reading) std::fclose(reading);
    int status = 0;
    waitpid(child, &status, 0);
    if (!told || exit_status != 0)
        throw std::runtime_error(program.string() + " failed in " + directory.string());
    return ChildRun{.seconds = seconds, .peak_mib = static_cast<double>(peak_kib) / 1024.0};
}

}  // namespace bench
