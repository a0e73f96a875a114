#include "run_ui_shortcut.h"

#include <iostream>

#include "cli/current_directory.h"
#include "commands/execute.h"

namespace tavrin_workflow {

int run_ui_shortcut() {
    auto start = cli::current_directory();
    if (!start) {
        std::cerr << start.error().message << '\n';
        return 1;
    }
    auto result = commands::execute(cli::UiCommand{}, "tvr", *start);
    if (!result) {
        std::cerr << result.error().message << '\n';
        return 1;
    }
    return 0;
}

}  // namespace tavrin_workflow
