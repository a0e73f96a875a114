#include "platform/fd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>
#include <utility>

namespace tavrin_workflow::fd {
namespace {

bool is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

/// A fresh descriptor of /dev/null, not owned by anyone yet.
int open_null() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

TEST(FdOwner, ClosesOnlyWhatItStillHolds) {
    const int moved = open_null();
    {
        Owner target(open_null());
        const int replaced = target.get();
        {
            Owner source(moved);
            Owner middle(std::move(source));
            target = std::move(middle);
            EXPECT_FALSE(is_open(replaced));  // the one it held before
            EXPECT_FALSE(source.is_open());
            EXPECT_FALSE(middle.is_open());
        }
        EXPECT_TRUE(is_open(moved));  // neither moved-from owner let it go
        EXPECT_EQ(target.get(), moved);
    }
    EXPECT_FALSE(is_open(moved));

    const int released = open_null();
    { EXPECT_EQ(Owner(released).release(), released); }
    EXPECT_TRUE(is_open(released));
    ::close(released);
}

TEST(FdOwner, AnExplicitCloseIsTheOnlyOne) {
    Owner first(open_null());
    const int number = first.get();
    ASSERT_TRUE(first.close());
    EXPECT_FALSE(first.is_open());
    // The lowest free number comes back at once: a second close by `first`
    // would take it from its new holder.
    const int reused = open_null();
    ASSERT_EQ(reused, number);
    first.reset();
    { Owner gone = std::move(first); }
    EXPECT_TRUE(is_open(reused));
    ::close(reused);

    // Closed behind its back: the failure is reported, and not repeated.
    Owner stale(open_null());
    ::close(stale.get());
    EXPECT_EQ(stale.close(), std::unexpected(os_error(EBADF)));
    EXPECT_FALSE(stale.is_open());
}

/// Interrupts this process every 100 µs while it lives, without restarting
/// the interrupted calls, so that a blocked write returns early: with the
/// bytes taken so far, or EINTR when none were.
class Interruptions {
public:
    Interruptions() {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGALRM, &action, &previous_);
        const itimerval every{{0, 100}, {0, 100}};
        ::setitimer(ITIMER_REAL, &every, nullptr);
    }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;
    ~Interruptions() {
        const itimerval off{};
        ::setitimer(ITIMER_REAL, &off, nullptr);
        ::sigaction(SIGALRM, &previous_, nullptr);
    }

private:
    struct sigaction previous_ {};
};

TEST(FdWriteAll, DeliversEveryByteInOrderThroughInterruptedPartialWrites) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
    Owner read_end(ends[0]);
    Owner write_end(ends[1]);
    ::fcntl(write_end.get(), F_SETPIPE_SZ, 4096);  // the smallest pipe: many blocked writes

    // No two neighbouring blocks alike, so that a resumed write that
    // repeated or skipped a stretch shows in the bytes.
    std::string sent;
    for (int block = 0; sent.size() < (std::size_t{4} << 20); ++block) sent += std::to_string(block) + ',';

    std::string received;
    std::thread reader([&] {
        // Only the writer is to be interrupted.
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        ::pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        std::array<char, 512> chunk{};
        for (;;) {
            const ssize_t count = ::read(read_end.get(), chunk.data(), chunk.size());
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) return;
            received.append(chunk.data(), static_cast<std::size_t>(count));
        }
    });
    Result<> written;
    {
        Interruptions interruptions;
        written = write_all(write_end.get(), sent);
    }
    write_end.reset();
    reader.join();

    ASSERT_TRUE(written) << written.error().message;
    ASSERT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);  // not printed: megabytes
}

TEST(FdWriteAll, EndsWithTheSystemErrorWhereNoByteCanGo) {
    std::array<int, 2> ends{};
    ASSERT_EQ(::pipe2(ends.data(), O_CLOEXEC), 0);
    Owner read_end(ends[0]);
    Owner write_end(ends[1]);

    // Not retried as an interruption is: the caller tells a full pipe
    // (EAGAIN) or a reader that has gone (EPIPE) by this error.
    ASSERT_EQ(::fcntl(write_end.get(), F_SETFL, O_NONBLOCK), 0);
    const std::string beyond_the_pipe((std::size_t{1} << 20), 'x');
    EXPECT_EQ(write_all(write_end.get(), beyond_the_pipe), std::unexpected(os_error(EAGAIN)));

    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    read_end.reset();
    EXPECT_EQ(write_all(write_end.get(), "x"), std::unexpected(os_error(EPIPE)));
    std::signal(SIGPIPE, previous);
}

}  // namespace
}  // namespace tavrin_workflow::fd
