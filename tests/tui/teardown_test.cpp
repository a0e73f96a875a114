/*
 * Checks in which order tear_down runs its steps and which error it returns. The steps come from a
 * Recorder that logs each call by name, and the second argument is the outcome reached before the
 * teardown. The log shows where the run stopped, and the result shows whether a step's error took
 * the place of that outcome.
 */
#include "tui/teardown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin_workflow::tui {
namespace {

struct Recorder {
    std::vector<std::string> calls;
    // The step logs its name before it fails, so a failing step appears in `calls` too. It
    // captures `this`, so the Recorder must outlive the steps.
    std::function<Result<>()> step(std::string name, bool succeeds = true) {
        return [this, name, succeeds]() -> Result<> {
            calls.push_back(name);
            if (succeeds) return {};
            return fail("device gone");
        };
    }
};

TEST(TearDown, RunsTheStepsInOrderAndKeepsTheOutcome) {
    Recorder recorder;
    TeardownSteps steps{recorder.step("raw"), recorder.step("screen"), recorder.step("cursor")};
    EXPECT_TRUE(tear_down(steps, {}));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"raw", "screen", "cursor"}));

    // The same steps run once more; none fails, so the failure passed in comes back.
    auto outcome = tear_down(steps, fail("loop failed"));
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error().message, "loop failed");
}

TEST(TearDown, FirstFailingStepEndsItAndReplacesTheOutcome) {
    // If step 1 fails, the log ends at "screen" and the cursor step never runs. "loop failed" is
    // dropped for the step's message, with "device gone" as its cause.
    const struct {
        int failing;
        const char* message;
        std::vector<std::string> calls;
    } cases[] = {
        {0, "Failed to disable raw terminal mode", {"raw"}},
        {1, "Failed to leave alternate screen", {"raw", "screen"}},
        {2, "Failed to restore cursor", {"raw", "screen", "cursor"}},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        TeardownSteps steps{recorder.step("raw", c.failing != 0), recorder.step("screen", c.failing != 1),
                            recorder.step("cursor", c.failing != 2)};
        auto outcome = tear_down(steps, fail("loop failed"));
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error().message, c.message);
        ASSERT_TRUE(outcome.error().cause);
        EXPECT_EQ(outcome.error().cause->message, "device gone");
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

TEST(TearDown, SkipsStepsWhoseSetUpNeverHappened) {
    Recorder recorder;
    TeardownSteps steps;
    // The other two steps stay unset and are passed over, so the outcome passed in survives.
    steps.disable_raw_mode = recorder.step("raw");
    auto outcome = tear_down(steps, fail("Failed to enter alternate screen"));
    EXPECT_EQ(outcome.error().message, "Failed to enter alternate screen");
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"raw"});
}

}  // namespace
}  // namespace tavrin_workflow::tui
