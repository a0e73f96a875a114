// What outsized or hostile JSON costs the reader: the depth bound stops a deep
// document at once, and a large flat one reads in one pass.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/json.h"

namespace {

using namespace tavrin_workflow;

void JsonDeepNesting(benchmark::State& bench) {
    const std::string text = std::string(100'000, '[') + std::string(100'000, ']');
    for (auto _ : bench) benchmark::DoNotOptimize(json::read(text));
}
BENCHMARK(JsonDeepNesting)->Unit(benchmark::kMillisecond);

std::string fifty_megabytes() {
    std::string text = "{\"title\": \"Big\", \"examples\": [";
    for (int n = 0; text.size() < 50'000'000; ++n) {
        text += (n ? ",{\"name\": \"item " : "{\"name\": \"item ") + std::to_string(n);
        text += "\", \"values\": [1, 2.5, true, null]}";
    }
    return text + "]}";
}

/// Arg 0 builds the whole tree, arg 1 only the top level, as the schema check does.
void JsonFiftyMegabytes(benchmark::State& bench) {
    const std::string text = fifty_megabytes();
    const auto keep = bench.range(0) == 0 ? json::Keep::Everything : json::Keep::TopLevel;
    for (auto _ : bench) benchmark::DoNotOptimize(json::read(text, keep));
    bench.SetBytesProcessed(static_cast<std::int64_t>(bench.iterations() * text.size()));
}
BENCHMARK(JsonFiftyMegabytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
