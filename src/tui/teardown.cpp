/*
 * Undoes the terminal set-up by walking a fixed table that pairs each step with its error message.
 */
#include "tui/teardown.h"

#include <string_view>
#include <utility>

namespace tavrin_workflow::tui {

Result<> tear_down(const TeardownSteps& steps, Result<> outcome) {
    const std::pair<const std::function<Result<>()>*, std::string_view> ordered[] = {
        {&steps.disable_raw_mode, "Failed to disable raw terminal mode"},
        {&steps.leave_alternate_screen, "Failed to leave alternate screen"},
        {&steps.show_cursor, "Failed to restore cursor"},
    };
    for (const auto& [step, message] : ordered) {
        // An empty function marks a set-up step that was never reached; calling it would throw
        // `std::bad_function_call`.
        if (!*step) continue;
        if (auto done = (*step)(); !done) return std::unexpected(with_cause(std::string(message), std::move(done).error()));
    }
    return outcome;
}

}  // namespace tavrin_workflow::tui
