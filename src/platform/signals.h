#pragma once

/// The signals that end the program from outside (SIGINT, SIGTERM and
/// SIGHUP) and the clean-up that runs before they do.
namespace tavrin_workflow::signals {

/// Called from a signal handler: only async-signal-safe calls are allowed.
using Cleanup = void (*)(const void* context) noexcept;

/// While a guard lives, SIGINT, SIGTERM and SIGHUP first run its clean-up
/// (the innermost guard's first), then end the process as the signal would
/// have without any guard. A signal the process ignores stays ignored.
/// Guards nest in the order they are made and are destroyed in reverse.
class TerminationGuard {
public:
    /// `context` is handed to `cleanup` and must outlive the guard.
    TerminationGuard(Cleanup cleanup, const void* context);
    TerminationGuard(const TerminationGuard&) = delete;
    TerminationGuard& operator=(const TerminationGuard&) = delete;
    ~TerminationGuard();
};

}  // namespace tavrin_workflow::signals
