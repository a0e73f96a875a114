#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <utility>

#include "platform/fd.h"

extern char** environ;

namespace tavrin_workflow::process {

namespace {

struct Pipe {
    fd::Owner read;
    fd::Owner write;
};

// Takes the code as an argument because the `posix_spawn` family returns its error instead of
// setting `errno`.
std::unexpected<Failure> failure(Stage stage, int code) { return std::unexpected(Failure{stage, os_error(code)}); }

/// Both ends close-on-exec: the child gets only the ends moved onto its
/// standard streams, never a copy that would keep a pipe open.
Result<Pipe> make_pipe() {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) return std::unexpected(os_error(errno));
    return Pipe{fd::Owner(ends[0]), fd::Owner(ends[1])};
}

// Not copyable, since two copies would destroy the same action list twice.
class FileActions {
public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

class Attributes {
public:
    Attributes() { ::posix_spawnattr_init(&attributes_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    ~Attributes() { ::posix_spawnattr_destroy(&attributes_); }
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_{};
};

enum class Drained { More, End, OverLimit };

/// Appends whatever `fd` has now. What would take `into` past `limit` is
/// not appended at all, so that the text never grows beyond it. Errors are
/// returned as errno.
std::expected<Drained, int> drain_once(int fd, std::string& into, std::size_t limit) {
    std::array<char, 65536> buffer{};
    while (true) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count > 0) {
            if (static_cast<std::size_t>(count) > limit - into.size()) return Drained::OverLimit;
            into.append(buffer.data(), static_cast<std::size_t>(count));
            return Drained::More;
        }
        if (count == 0) return Drained::End;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return Drained::More;
        return std::unexpected(errno);
    }
}

/// Collects the child's status if it has already ended, so that an abandoned
/// child does not linger as a zombie; one still running is left alone.
void reap_if_ended(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) < 0 && errno == EINTR) {
    }
}

std::expected<Exit, int> wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::unexpected(errno);
    }
    if (WIFSIGNALED(status)) return Exit{Exit::Kind::Signal, WTERMSIG(status)};
    return Exit{Exit::Kind::Code, WEXITSTATUS(status)};
}

}  // namespace

namespace {

/// The pipes of one run: the child's output and error always, its input
/// when it reads a text.
struct Pipes {
    Pipe output;
    Pipe error;
    Pipe input;
};

Result<Pipes> make_pipes(Input input) {
    Pipes pipes{TRY(make_pipe()), TRY(make_pipe()), {}};
    if (input == Input::Pipe) {
        pipes.input = TRY(make_pipe());
        // Written only as far as the pipe takes, between reads of the output.
        const int flags = ::fcntl(pipes.input.write.get(), F_GETFL);
        if (flags < 0 || ::fcntl(pipes.input.write.get(), F_SETFL, flags | O_NONBLOCK) != 0) {
            return std::unexpected(os_error(errno));
        }
    }
    return pipes;
}

/// The child's three streams and working directory; 0 or the error code.
int set_up_streams(FileActions& actions, const Request& request, const Pipes& pipes) {
    int code = 0;
    switch (request.input) {
        case Input::Inherit: break;
        case Input::Empty:
            code = ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
            break;
        case Input::Pipe:
            code = ::posix_spawn_file_actions_adddup2(actions.get(), pipes.input.read.get(), STDIN_FILENO);
            break;
    }
    if (code == 0) code = ::posix_spawn_file_actions_adddup2(actions.get(), pipes.output.write.get(), STDOUT_FILENO);
    if (code == 0) code = ::posix_spawn_file_actions_adddup2(actions.get(), pipes.error.write.get(), STDERR_FILENO);
    // Descriptors that someone else left inheritable stay behind too.
    if (code == 0) code = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1);
    if (code == 0 && !request.directory.empty()) {
        code = ::posix_spawn_file_actions_addchdir_np(actions.get(), request.directory.c_str());
    }
    return code;
}

/// The child starts with default signal handling and nothing blocked:
/// this process ignores the broken-pipe signal, a child should not.
int set_up_signals(Attributes& attributes) {
    sigset_t defaults;
    sigset_t none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    int code = ::posix_spawnattr_setsigdefault(attributes.get(), &defaults);
    if (code == 0) code = ::posix_spawnattr_setsigmask(attributes.get(), &none);
    if (code == 0) code = ::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    return code;
}

/// Ends a child that is given up on and collects it, so that it neither
/// runs on unseen nor lingers as a zombie.
void end_child(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

/// Feeds the input and drains both outputs together until all three are
/// closed. A stream past `limit` ends the child.
std::expected<void, Failure> exchange(pid_t pid, Pipes& pipes, std::string_view pending, std::size_t limit,
                                      Output& output) {
    if (pending.empty()) pipes.input.write.reset();
    while (pipes.output.read.is_open() || pipes.error.read.is_open() || pipes.input.write.is_open()) {
        // A closed descriptor stays in the set as -1, which poll skips.
        std::array<pollfd, 3> watched{{
            {pipes.output.read.get(), POLLIN, 0},
            {pipes.error.read.get(), POLLIN, 0},
            {pipes.input.write.get(), POLLOUT, 0},
        }};
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            reap_if_ended(pid);
            return failure(Stage::Wait, error);
        }
        if (watched[2].revents != 0) {
            const ssize_t written = ::write(pipes.input.write.get(), pending.data(), pending.size());
            if (written < 0 && errno != EINTR && errno != EAGAIN) {
                const int error = errno;
                reap_if_ended(pid);
                return failure(Stage::Input, error);
            }
            if (written > 0) pending.remove_prefix(static_cast<std::size_t>(written));
            if (pending.empty()) pipes.input.write.reset();
        }
        const std::array<std::pair<fd::Owner*, std::string*>, 2> streams{{
            {&pipes.output.read, &output.standard_output},
            {&pipes.error.read, &output.standard_error},
        }};
        for (std::size_t index = 0; index < streams.size(); ++index) {
            if (watched[index].revents == 0) continue;
            auto drained = drain_once(streams[index].first->get(), *streams[index].second, limit);
            if (!drained) {
                reap_if_ended(pid);
                return failure(Stage::Wait, drained.error());
            }
            if (*drained == Drained::End) streams[index].first->reset();
            if (*drained == Drained::OverLimit) {
                end_child(pid);
                return std::unexpected(Failure{
                    Stage::TooLarge,
                    Error{"The output of the child process exceeds " + std::to_string(limit >> 20) + " MiB", nullptr}});
            }
        }
    }
    return {};
}

}  // namespace

std::expected<Output, Failure> run(const Request& request) {
    auto pipes = make_pipes(request.input);
    if (!pipes) return std::unexpected(Failure{Stage::Start, pipes.error()});

    FileActions actions;
    if (const int code = set_up_streams(actions, request, *pipes); code != 0) return failure(Stage::Start, code);
    Attributes attributes;
    if (const int code = set_up_signals(attributes); code != 0) return failure(Stage::Start, code);

    std::vector<char*> argv;
    argv.reserve(request.arguments.size() + 2);
    argv.push_back(const_cast<char*>(request.program.c_str()));
    for (const auto& argument : request.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int code =
        ::posix_spawnp(&pid, request.program.c_str(), actions.get(), attributes.get(), argv.data(), environ);
    if (code != 0) return failure(Stage::Start, code);

    // Only the child keeps its ends; ours would hide the end of its output.
    pipes->output.write.reset();
    pipes->error.write.reset();
    pipes->input.read.reset();

    Output output;
    if (auto exchanged = exchange(pid, *pipes, request.input_text, request.output_limit, output); !exchanged) {
        return std::unexpected(std::move(exchanged).error());
    }
    auto exit = wait_for(pid);
    if (!exit) return failure(Stage::Wait, exit.error());
    output.exit = *exit;
    return output;
}

}  // namespace tavrin_workflow::process
