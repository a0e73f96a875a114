// A repository reference and the GitHub configuration of any text: what
// reads is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "github/config.h"
#include "github/repo_ref.h"

using namespace tavrin_workflow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto repo = github::parse_repo_ref(text)) {
        FUZZ_CHECK(!repo->owner.empty() && !repo->name.empty());
        FUZZ_CHECK(repo->owner.find('/') == std::string::npos && repo->name.find('/') == std::string::npos);
        const auto again = github::parse_repo_ref(github::to_string(*repo));
        FUZZ_CHECK(again && *again == *repo);
    }
    if (const auto config = github::read_config(text)) {
        const auto written = github::write_config(*config);
        // A configuration holds texts that came from valid UTF-8, so it writes.
        FUZZ_CHECK(written);
        const auto back = github::read_config(*written);
        FUZZ_CHECK(back && *back == *config);
        FUZZ_CHECK(github::write_config(*back) == written);
    }
    return 0;
}
