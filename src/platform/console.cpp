#include "platform/console.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <new>

#include "platform/fd.h"
#include "platform/text.h"

namespace tavrin_workflow::console {
namespace {

int descriptor(Stream stream) { return stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO; }

Result<> write_all(Stream stream, std::string_view bytes) {
    auto written = fd::write_all(descriptor(stream), bytes);
    if (written) return {};
    const Error& cause = written.error();
    const char* name = stream == Stream::Output ? "standard output" : "standard error";
    return std::unexpected(with_cause("Failed to write " + std::string(name) + ": " + cause.message, cause));
}

}  // namespace

Result<> write_lines(Stream stream, std::span<const std::string> lines) {
    const bool terminal = ::isatty(descriptor(stream)) == 1;
    // Written a block at a time, so that a long listing is not held twice.
    constexpr std::size_t block = 64 * 1024;
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += terminal ? text::printable(line) : line;
        bytes += '\n';
        if (bytes.size() >= block) {
            TRY(write_all(stream, bytes));
            bytes.clear();
        }
    }
    return write_all(stream, bytes);
}

Result<> write_text(Stream stream, std::string_view text) {
    if (::isatty(descriptor(stream)) != 1) return write_all(stream, text);
    std::string bytes;
    // Split at line feeds first, so that they never pass through text::printable. For "a\nb" the
    // loop handles "a" and leaves "b", which has no line feed to add.
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
        bytes += text::printable(text.substr(0, end)) + '\n';
    bytes += text::printable(text);
    return write_all(stream, bytes);
}

// Compares by value with the cause that write_all attaches, so that cause must stay exactly as
// os_error builds it.
bool is_closed_reader(const Error& error) { return error.cause && *error.cause == os_error(EPIPE); }

namespace {

/// Written with one system call and no allocation: there may be no memory left.
void say_out_of_memory() {
    constexpr std::string_view LINE = "Out of memory\n";
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, LINE.data(), LINE.size());
}

[[noreturn]] void on_terminate() {
    if (auto thrown = std::current_exception()) {
        try {
            std::rethrow_exception(thrown);
        } catch (const std::bad_alloc&) {
            say_out_of_memory();
            std::_Exit(1);
        } catch (...) {
        }
    }
    std::abort();
}

}  // namespace

int run_program(const std::function<int()>& body) {
    std::set_terminate(on_terminate);
    try {
        return body();
    } catch (const std::bad_alloc&) {
        say_out_of_memory();
        return 1;
    }
}

}  // namespace tavrin_workflow::console
