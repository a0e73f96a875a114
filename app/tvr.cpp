#include <csignal>
#include <iostream>
#include <string_view>

#include "platform/text.h"
#include "run_ui_shortcut.h"

int main(int argc, char** argv) {
    // A write to a closed pipe fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Only the first argument counts; the rest are never looked at.
    if (argc < 2) return tavrin_workflow::run_ui_shortcut();
    std::string_view argument = argv[1];
    if (argument == "-h" || argument == "--help") {
        std::cout << "tvr launches the interactive Tavrin Workflow TUI.\n\nUsage:\n  tvr\n";
        return 0;
    }
    std::cerr << "Unsupported argument for tvr: " << tavrin_workflow::text::lossy_utf8(argument)
              << "\nUsage:\n  tvr\n";
    return 1;
}
