/*
 * Each scenario runs in a gtest death-test child that raises a signal, while the parent checks how
 * that child ended and what its clean-ups left in a file. The file is the channel between the two,
 * since changes to the child's memory never reach the parent. The suite repeats the scenarios for
 * SIGINT, SIGTERM and SIGHUP.
 */
#include "platform/signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/temp_dir.h"

namespace tavrin_workflow::signals {
namespace {

using testing::slurp;
using testing::TempDir;

/// A clean-up that appends its word to a file, so the parent can see what ran.
struct Note {
    const char* file;
    const char* word;
};

// O_APPEND puts each word after the last, so the order in the file is the order in which the
// clean-ups ran.
void append_note(const void* context) noexcept {
    const auto* note = static_cast<const Note*>(context);
    const int fd = ::open(note->file, O_WRONLY | O_CREAT | O_APPEND, 0600);
    (void)!::write(fd, note->word, std::strlen(note->word));
    ::close(fd);
}

void raise_under_two_guards(const std::string& file, int signal) {
    const Note outer{file.c_str(), "outer "};
    const Note inner{file.c_str(), "inner "};
    TerminationGuard first(append_note, &outer);
    TerminationGuard second(append_note, &inner);
    std::raise(signal);
    // Reached only if the signal did not end the process; a normal exit then fails the
    // KilledBySignal check.
    std::_Exit(0);
}

void raise_after_the_guard(const std::string& file, int signal) {
    const Note note{file.c_str(), "ran "};
    { TerminationGuard guard(append_note, &note); }
    std::raise(signal);
    std::_Exit(0);
}

void raise_while_ignored(const std::string& file, int signal) {
    std::signal(signal, SIG_IGN);
    const Note note{file.c_str(), "ran "};
    TerminationGuard guard(append_note, &note);
    std::raise(signal);
    // Code 3 proves that raise returned, which a death by the signal could not imitate.
    std::_Exit(3);
}

class TerminationGuardDeathTest : public ::testing::TestWithParam<int> {
protected:
    TempDir dir;
    // Must stay declared after `dir`, because its initializer reads it.
    std::string notes = (dir / "notes").string();
};

std::string signal_name(const ::testing::TestParamInfo<int>& info) { return sigabbrev_np(info.param); }

TEST_P(TerminationGuardDeathTest, CleansUpInnermostFirstThenEndsByTheSameSignal) {
    EXPECT_EXIT(raise_under_two_guards(notes, GetParam()), ::testing::KilledBySignal(GetParam()), "");
    EXPECT_EQ(slurp(notes), "inner outer ");
}

TEST_P(TerminationGuardDeathTest, AGuardGoneLeavesTheSignalAsItWas) {
    EXPECT_EXIT(raise_after_the_guard(notes, GetParam()), ::testing::KilledBySignal(GetParam()), "");
    EXPECT_EQ(slurp(notes), "");
}

TEST_P(TerminationGuardDeathTest, AnIgnoredSignalStaysIgnored) {
    EXPECT_EXIT(raise_while_ignored(notes, GetParam()), ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(slurp(notes), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationGuardDeathTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP), signal_name);

}  // namespace
}  // namespace tavrin_workflow::signals
