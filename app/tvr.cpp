#include <csignal>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/text.h"
#include "run_ui_shortcut.h"

namespace {

using namespace tavrin_workflow;

int run(int argc, char** argv) {
    // Only the first argument counts; the rest are never looked at.
    if (argc < 2) return run_ui_shortcut();
    std::string_view argument = argv[1];
    if (argument == "-h" || argument == "--help") {
        (void)console::write_text(console::Stream::Output,
                                  "tvr launches the interactive Tavrin Workflow TUI.\n\nUsage:\n  tvr\n");
        return 0;
    }
    // On a terminal the argument is shown in its printable form, as every message is.
    (void)console::write_text(console::Stream::Error,
                              "Unsupported argument for tvr: " + text::lossy_utf8(argument) + "\nUsage:\n  tvr\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // A write to a closed pipe fails instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The interface gives the terminal back before an exception leaves it.
    return console::run_program([&] { return run(argc, argv); });
}
