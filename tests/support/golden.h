#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace tavrin_workflow::testing {

/// The golden file `relative` under tests/golden, whole; empty when missing,
/// so that a comparison with it fails and names it.
inline std::string golden(std::string_view relative) {
    return slurp(std::filesystem::path(TAVRIN_GOLDEN_DIR) / relative);
}

}  // namespace tavrin_workflow::testing
