// The YAML and JSON readers hold a bounded multiple of their input, and a
// document past the node limit is refused before its tree is built. Peak
// memory is counted through `operator new`, not timed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/json.h"
#include "platform/yaml.h"
#include "support/allocations.h"

namespace tavrin_workflow {
namespace {

constexpr std::size_t MEBIBYTE = std::size_t{1} << 20;
constexpr std::size_t NODE_LIMIT = std::size_t{1} << 22;

/// `count` items made by `item(k)`, joined by `separator`, between `open` and `close`.
std::string repeated(std::string open, std::size_t count, const std::function<std::string(std::size_t)>& item,
                     std::string_view separator, std::string_view close) {
    std::string text = std::move(open);
    for (std::size_t k = 0; k < count; ++k) {
        if (k) text += separator;
        text += item(k);
    }
    return text += close;
}

std::string key(std::size_t k) {
    std::string digits = std::to_string(k);
    return "k" + std::string(7 - digits.size(), '0') + digits;
}

struct Input {
    const char* name;
    std::string text;
    std::function<bool(std::string_view)> read;
};

bool reads_yaml(std::string_view text) { return yaml::read(text).has_value(); }
bool reads_json(std::string_view text) { return json::read(text).has_value(); }

TEST(ReaderMemory, StaysWithinSixteenTimesTheTextAndThirtyTwoMebibytes) {
    // About 2 MiB each, four or more bytes a node: past the size from which
    // the readers count ahead.
    const std::size_t items = MEBIBYTE / 2;
    const Input inputs[] = {
        {"YAML flow list", repeated("[", items, [](std::size_t) { return "aa"; }, ", ", "]\n"), reads_yaml},
        {"YAML block list", repeated("", items, [](std::size_t) { return "- a"; }, "\n", "\n"), reads_yaml},
        {"YAML block mapping", repeated("", items / 3, [](std::size_t k) { return key(k) + ": vv"; }, "\n", "\n"),
         reads_yaml},
        {"JSON array", repeated("[", items, [](std::size_t) { return "\"a\""; }, ",", "]"), reads_json},
        {"JSON object", repeated("{", items / 3, [](std::size_t k) { return "\"" + key(k) + "\":1"; }, ",", "}"),
         reads_json},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        bool read = false;
        const std::size_t peak = testing::peak_bytes_of([&] { read = input.read(input.text); });
        EXPECT_TRUE(read);
        EXPECT_LE(peak, 16 * input.text.size() + 32 * MEBIBYTE) << peak / MEBIBYTE << " MiB";
    }
}

TEST(ReaderMemory, RefusesADocumentPastTheNodeLimitBeforeBuildingIt) {
    const auto zeros = [](std::size_t count) { return repeated("[", count, [](std::size_t) { return "0"; }, ",", "]"); };
    const std::string within = zeros(NODE_LIMIT - 1);  // and the list itself
    const std::string beyond = zeros(NODE_LIMIT);
    EXPECT_TRUE(yaml::read(within));
    EXPECT_TRUE(json::read(within));
    Result<yaml::Value> yaml_read = yaml::Value{};
    std::size_t peak = testing::peak_bytes_of([&] { yaml_read = yaml::read(beyond); });
    EXPECT_LE(peak, 32 * MEBIBYTE) << peak / MEBIBYTE << " MiB";
    ASSERT_FALSE(yaml_read);
    EXPECT_THAT(yaml_read.error().message, ::testing::HasSubstr("more than 4194304 nodes"));

    Result<json::Value> json_read = json::Value{};
    peak = testing::peak_bytes_of([&] { json_read = json::read(beyond); });
    EXPECT_LE(peak, 32 * MEBIBYTE) << peak / MEBIBYTE << " MiB";
    ASSERT_FALSE(json_read);
    EXPECT_THAT(json_read.error().message, ::testing::HasSubstr("more than 4194304 values"));
}

}  // namespace
}  // namespace tavrin_workflow
