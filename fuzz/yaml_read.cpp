// The YAML reader on any bytes, and the round trip of whatever it reads:
// read, write, read gives the same values, and a second write the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "check.h"
#include "platform/yaml.h"
#include "same_value.h"

using namespace tavrin_workflow;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = yaml::read(text);
    const auto mapping = yaml::read_mapping(text);
    if (mapping) {
        // A mapping, or no node at all.
        FUZZ_CHECK(value);
        if (std::holds_alternative<yaml::Mapping>(value->data))
            FUZZ_CHECK(fuzz::same_value(yaml::Value{*mapping}, *value));
        else
            FUZZ_CHECK(mapping->empty() && *value == yaml::Value{});
    }
    if (!value) return 0;

    const auto written = yaml::write(*value);
    FUZZ_CHECK(written);
    const auto back = yaml::read(*written);
    FUZZ_CHECK(back);
    FUZZ_CHECK(fuzz::same_value(*back, *value));
    const auto again = yaml::write(*back);
    FUZZ_CHECK(again && *again == *written);
    return 0;
}
