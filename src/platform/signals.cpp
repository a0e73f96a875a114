#include "platform/signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

namespace tavrin_workflow::signals {
namespace {

constexpr int HANDLED[] = {SIGINT, SIGTERM, SIGHUP};

struct Registered {
    Cleanup cleanup;
    const void* context;
};

// A signal handler can reach only what is static. Guards live in nested
// scopes of the one thread, so a small stack is all there is to it; deeper
// nesting than this is a bug.
constexpr std::size_t MAX_GUARDS = 8;
Registered registered[MAX_GUARDS];
volatile sig_atomic_t depth = 0;
struct sigaction previous[std::size(HANDLED)];
bool installed[std::size(HANDLED)];

void on_termination(int signal) {
    const int saved_errno = errno;
    for (sig_atomic_t i = depth; i > 0; --i) registered[i - 1].cleanup(registered[i - 1].context);
    for (std::size_t i = 0; i < std::size(HANDLED); ++i)
        if (installed[i]) ::sigaction(HANDLED[i], &previous[i], nullptr);
    // Blocked while this handler runs, so it takes effect on return, with
    // the disposition found before the first guard.
    ::raise(signal);
    errno = saved_errno;
}

}  // namespace

TerminationGuard::TerminationGuard(Cleanup cleanup, const void* context) {
    if (depth >= static_cast<sig_atomic_t>(MAX_GUARDS)) std::abort();
    registered[depth] = Registered{cleanup, context};
    // The entry is complete before a handler can see it.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    depth = depth + 1;
    if (depth > 1) return;
    for (std::size_t i = 0; i < std::size(HANDLED); ++i) {
        struct sigaction action {};
        action.sa_handler = on_termination;
        ::sigemptyset(&action.sa_mask);
        for (int signal : HANDLED) ::sigaddset(&action.sa_mask, signal);
        installed[i] = false;
        if (::sigaction(HANDLED[i], nullptr, &previous[i]) != 0 || previous[i].sa_handler == SIG_IGN) continue;
        installed[i] = ::sigaction(HANDLED[i], &action, nullptr) == 0;
    }
}

TerminationGuard::~TerminationGuard() {
    if (depth == 1) {
        for (std::size_t i = 0; i < std::size(HANDLED); ++i)
            if (installed[i]) ::sigaction(HANDLED[i], &previous[i], nullptr);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    depth = depth - 1;
}

}  // namespace tavrin_workflow::signals
