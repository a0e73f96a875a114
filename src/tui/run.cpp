#include "tui/run.h"

namespace tavrin_workflow::tui {

Result<> run(const std::filesystem::path&) { return fail("The terminal interface is not built yet."); }

}  // namespace tavrin_workflow::tui
