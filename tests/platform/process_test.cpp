#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tavrin_workflow::process {
namespace {

using testing::TempDir;

/// A script run by `/bin/sh -c`, its own name "sh" and then `arguments`.
Request shell(std::string script, std::vector<std::string> arguments = {}) {
    std::vector<std::string> all{"-c", std::move(script), "sh"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return Request{"/bin/sh", std::move(all)};
}

/// The entries ignore the broken-pipe signal; the tests run as they do.
struct IgnoreBrokenPipe {
    void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
    ~IgnoreBrokenPipe() { std::signal(SIGPIPE, previous); }
};

TEST(ProcessRun, CapturesBothStreamsAndTheExitCode) {
    const auto result = run(shell("printf 'out'; printf 'err' >&2; exit 3"));
    ASSERT_TRUE(result) << result.error().cause.message;
    EXPECT_EQ(*result, (Output{"out", "err", Exit{Exit::Kind::Code, 3}}));
    EXPECT_FALSE(result->exit.succeeded());
}

TEST(ProcessRun, DrainsMegabytesOnBothStreamsAtOnce) {
    // Each stream alone overfills a pipe many times over; a reader that
    // waited for one to end before reading the other would never return.
    const auto result = run(shell("yes out | head -c 3000000 & yes err | head -c 3000000 >&2; wait"));
    ASSERT_TRUE(result) << result.error().cause.message;
    EXPECT_TRUE(result->exit.succeeded());
    ASSERT_EQ(result->standard_output.size(), 3000000u);
    ASSERT_EQ(result->standard_error.size(), 3000000u);
    EXPECT_EQ(result->standard_output.find_first_not_of("out\n"), std::string::npos);
    EXPECT_EQ(result->standard_error.find_first_not_of("er\n"), std::string::npos);
}

TEST(ProcessRun, AStreamPastItsCapEndsTheChild) {
    constexpr std::size_t limit = 1 << 20;
    for (const std::string script : {"exec yes", "exec yes >&2", "head -c 1048577 /dev/zero"}) {
        SCOPED_TRACE(script);
        auto request = shell(script);
        request.output_limit = limit;
        // A child that went on writing (or waiting) would keep this run from returning.
        const auto result = run(request);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), (Failure{Stage::TooLarge, Error{"The output of the child process exceeds 1 MiB", nullptr}}));
    }
    auto exactly = shell("head -c 1048576 /dev/zero; head -c 1048576 /dev/zero >&2");
    exactly.output_limit = limit;
    const auto result = run(exactly);
    ASSERT_TRUE(result) << result.error().cause.message;
    EXPECT_EQ(result->standard_output.size(), limit);
    EXPECT_EQ(result->standard_error.size(), limit);
    EXPECT_EQ(Request{}.output_limit, std::size_t{64} << 20);
}

TEST(ProcessRun, ReportsTheSignalThatEndedTheChild) {
    IgnoreBrokenPipe ignoring;
    struct Case {
        const char* script;
        int signal;
    };
    // The broken-pipe signal that this process ignores is the child's default again.
    for (const auto& [script, signal] : {Case{"kill -TERM $$", SIGTERM}, Case{"kill -PIPE $$; exit 0", SIGPIPE}}) {
        SCOPED_TRACE(script);
        const auto result = run(shell(script));
        ASSERT_TRUE(result) << result.error().cause.message;
        EXPECT_EQ(result->exit, (Exit{Exit::Kind::Signal, signal}));
        EXPECT_FALSE(result->exit.succeeded());
    }
}

TEST(ProcessRun, PipedInputIsDeliveredWholeAndClosed) {
    // Larger than a pipe holds, and echoed back while it is still being
    // written: neither side may wait for the other. `cat` ends only when it
    // sees the end of its input, so no copy of the writing end leaked.
    std::string text;
    for (int line = 0; text.size() < 4'000'000; ++line) text += "line " + std::to_string(line) + "\n";
    auto request = shell("cat; printf done >&2");
    request.input = Input::Pipe;
    request.input_text = text;
    const auto result = run(request);
    ASSERT_TRUE(result) << result.error().cause.message;
    EXPECT_TRUE(result->standard_output == text);
    EXPECT_EQ(result->standard_error, "done");

    request.input_text.clear();
    EXPECT_EQ(run(request), (Output{"", "done", Exit{}}));
}

TEST(ProcessRun, TheChildHoldsOnlyItsThreeStandardStreams) {
    // One descriptor of this process's that is not close-on-exec.
    const int inheritable = ::dup(STDERR_FILENO);
    ASSERT_GE(inheritable, 0);
    const auto result = run(shell("for fd in 0 1 2 \"$1\"; do test -e /proc/$$/fd/$fd && echo $fd; done",
                                  {std::to_string(inheritable)}));
    ::close(inheritable);
    ASSERT_TRUE(result) << result.error().cause.message;
    EXPECT_EQ(result->standard_output, "0\n1\n2\n");
}

TEST(ProcessRun, EmptyInputEndsAtOnce) {
    EXPECT_EQ(run(shell("cat; echo end")), (Output{"end\n", "", Exit{}}));
}

TEST(ProcessRun, InheritedInputIsThisProcesssOwn) {
    TempDir dir;
    const auto file = dir.write("input.txt", "from the parent\n");
    const int saved = ::dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    const int opened = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(opened, 0);
    ASSERT_EQ(::dup2(opened, STDIN_FILENO), STDIN_FILENO);
    ::close(opened);
    auto request = shell("cat");
    request.input = Input::Inherit;
    const auto result = run(request);
    ::dup2(saved, STDIN_FILENO);
    ::close(saved);
    ASSERT_TRUE(result) << result.error().cause.message;
    EXPECT_EQ(result->standard_output, "from the parent\n");
}

TEST(ProcessRun, AChildThatClosedItsInputIsAnInputFailure) {
    IgnoreBrokenPipe ignoring;
    auto request = shell("exec 0<&-; sleep 0.2; echo closed");
    request.input = Input::Pipe;
    request.input_text = std::string(4'000'000, 'x');
    const auto result = run(request);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), (Failure{Stage::Input, os_error(EPIPE)}));
}

TEST(ProcessRun, ProgramsThatCannotStartAreStartFailures) {
    TempDir dir;
    const auto not_executable = dir.write("script.sh", "#!/bin/sh\necho hi\n");
    struct Case {
        const char* name;
        Request request;
        int error;
    };
    const std::vector<Case> cases{
        {"missing on PATH", Request{"tavrin-no-such-program"}, ENOENT},
        {"missing path", Request{(dir / "missing").string()}, ENOENT},
        {"empty name", Request{""}, ENOENT},
        {"not executable", Request{not_executable.string()}, EACCES},
        {"missing directory", Request{"/bin/sh", {"-c", "true"}, dir / "missing"}, ENOENT},
    };
    for (const auto& [name, request, error] : cases) {
        SCOPED_TRACE(name);
        const auto result = run(request);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), (Failure{Stage::Start, os_error(error)}));
    }
}

TEST(ProcessRun, RunsInTheDirectoryWithTheEnvironmentAndTheArgumentsAsGiven) {
    TempDir dir;
    ::setenv("TAVRIN_PROCESS_TEST", "passed on", 1);
    // A bare name is found on PATH; no argument is read by a shell.
    Request request{"sh",
                    {"-c", "pwd; printf '%s\\n' \"$TAVRIN_PROCESS_TEST\" \"$@\"", "sh", "two words", "$HOME", "; exit 9"},
                    dir.path()};
    const auto result = run(request);
    ::unsetenv("TAVRIN_PROCESS_TEST");
    ASSERT_TRUE(result) << result.error().cause.message;
    const auto real = std::filesystem::canonical(dir.path()).string();
    EXPECT_EQ(result->standard_output, real + "\npassed on\ntwo words\n$HOME\n; exit 9\n");
    EXPECT_TRUE(result->exit.succeeded());
}

}  // namespace
}  // namespace tavrin_workflow::process
