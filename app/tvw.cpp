#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "cli_parse.h"
#include "commands/execute.h"
#include "current_directory.h"

int main(int argc, char** argv) {
    // A write to a closed pipe fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    using namespace tavrin_workflow;
    auto command_line = cli::parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!command_line) {
        std::cerr << command_line.error().message << '\n';
        return 2;
    }
    if (auto* help = std::get_if<cli::HelpText>(&*command_line)) {
        std::cout << help->text;
        return 0;
    }
    auto start = current_directory();
    if (!start) {
        std::cerr << start.error().message << '\n';
        return 1;
    }
    auto lines = commands::execute(std::get<cli::Command>(std::move(*command_line)), "tvw", *start);
    if (!lines) {
        std::cerr << lines.error().message << '\n';
        return 1;
    }
    for (const auto& line : *lines) std::cout << line << '\n';
    return 0;
}
