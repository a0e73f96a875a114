#include <csignal>
#include <string>
#include <vector>

#include "cli/cli_parse.h"
#include "cli/current_directory.h"
#include "commands/execute.h"
#include "platform/console.h"

namespace {

using namespace tavrin_workflow;

/// Shows a failure's message on standard error and gives the exit status.
int report(const std::string& message, int status) {
    (void)console::write_text(console::Stream::Error, message + "\n");
    return status;
}

/// A reader that closed the pipe has all it wanted: that is no failure.
int finish(const Result<>& written) {
    if (written || console::is_closed_reader(written.error())) return 0;
    return report(written.error().message, 1);
}

/// A line a command says while it runs goes out at once.
void show_notice(const std::string& line) { (void)console::write_lines(console::Stream::Error, {&line, 1}); }

int run(int argc, char** argv) {
    auto command_line = cli::parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!command_line) return report(command_line.error().message, 2);
    if (auto* help = std::get_if<cli::HelpText>(&*command_line))
        return finish(console::write_text(console::Stream::Output, help->text));
    auto start = cli::current_directory();
    if (!start) return report(start.error().message, 1);
    auto lines = commands::execute(std::get<cli::Command>(std::move(*command_line)), "tvw", *start, show_notice);
    if (!lines) return report(lines.error().message, 1);
    return finish(console::write_lines(console::Stream::Output, *lines));
}

}  // namespace

int main(int argc, char** argv) {
    // A write to a closed pipe fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    return console::run_program([&] { return run(argc, argv); });
}
