// The key decoder on any bytes: however they are split over reads, the same
// events come out, and what waits between reads stays short.
//
// Input: one byte that picks where the reads end, then the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "check.h"
#include "tui/terminal/keys.h"

using namespace tavrin_workflow::tui::terminal;

namespace {

std::vector<Event> decode(std::string_view bytes, std::uint8_t seed) {
    KeyDecoder decoder;
    std::vector<Event> events;
    std::uint32_t state = seed;
    while (!bytes.empty()) {
        // Reads of 1 to 16 bytes, or everything at once for seed 0.
        state = state * 1103515245u + 12345u;
        const std::size_t length = seed == 0 ? bytes.size() : 1 + (state >> 16) % 16;
        for (Event& event : decoder.feed(bytes.substr(0, length))) events.push_back(event);
        FUZZ_CHECK(decoder.pending_bytes() < KeyDecoder::MAX_SEQUENCE_BYTES);
        bytes.remove_prefix(std::min(length, bytes.size()));
    }
    for (Event& event : decoder.time_out()) events.push_back(event);
    FUZZ_CHECK(!decoder.pending());
    return events;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<Event> whole = decode(bytes, 0);
    FUZZ_CHECK(decode(bytes, data[0] == 0 ? 1 : data[0]) == whole);
    FUZZ_CHECK(decode(bytes, 255) == whole);
    return 0;
}
