#include "run_ui_shortcut.h"

#include <string>

#include "cli/current_directory.h"
#include "commands/execute.h"
#include "platform/console.h"

namespace tavrin_workflow {

namespace {

/// A message may hold a folder name: on a terminal it is shown, never obeyed.
int report(const std::string& message) {
    (void)console::write_text(console::Stream::Error, message + "\n");
    return 1;
}

}  // namespace

int run_ui_shortcut() {
    auto start = cli::current_directory();
    if (!start) return report(start.error().message);
    auto result = commands::execute(cli::UiCommand{}, "tvr", *start);
    if (!result) return report(result.error().message);
    return 0;
}

}  // namespace tavrin_workflow
