/*
 * Writes text to standard output or standard error straight through the descriptor, without a
 * buffer kept between calls. Both public writers build the terminal form first when it is needed
 * and share one loop that sends the bytes.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

#include "platform/text.h"

namespace tavrin_workflow::console {
namespace {

int descriptor(Stream stream) { return stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO; }

Result<> write_all(Stream stream, std::string_view bytes) {
    const int fd = descriptor(stream);
    // write may take only part of the bytes: if it takes 4 of 10, the next round sends the other
    // 6. An interrupted call is repeated with nothing removed.
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            const Error cause = os_error(errno);
            const char* name = stream == Stream::output ? "standard output" : "standard error";
            return std::unexpected(with_cause("Failed to write " + std::string(name) + ": " + cause.message, cause));
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return {};
}

}  // namespace

Result<> write_lines(Stream stream, std::span<const std::string> lines) {
    const bool terminal = ::isatty(descriptor(stream)) == 1;
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += terminal ? text::printable(line) : line;
        bytes += '\n';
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

}  // namespace tavrin_workflow::console
