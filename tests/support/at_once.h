#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace tavrin_workflow::testing {

/// Runs `work(0)` to `work(count - 1)`, each in a process of its own, all
/// let go at the same moment, and waits for them. True when every one
/// returned true.
inline bool run_at_once(int count, const std::function<bool(int)>& work) {
    int start[2];
    if (::pipe(start) != 0) return false;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(start[1]);
            char byte;
            // The end of the pipe is the starting signal.
            (void)!::read(start[0], &byte, 1);
            std::_Exit(work(i) ? 0 : 1);
        }
        if (child > 0) children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    bool all = static_cast<int>(children.size()) == count;
    for (const pid_t child : children) {
        int status = 0;
        all = ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && all;
    }
    return all;
}

}  // namespace tavrin_workflow::testing
