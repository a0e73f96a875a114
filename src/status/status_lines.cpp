#include "status/status_lines.h"

#include <algorithm>

#include "status/status_reads.h"

namespace tavrin_workflow::status {

Result<std::vector<std::string>> status_lines(const TrackedEntries& items, TrackedKind kind, const StatusLine& line) {
    // By item, empty for an item left out: no line is empty.
    std::vector<std::string> lines(items.names.size());
    TRY(read_status_files(items, kind, [&](std::size_t index, std::string_view name, StatusFile&& file) {
        if (auto made = line(name, file)) lines[index] = std::move(*made);
    }));
    std::erase_if(lines, [](const std::string& made) { return made.empty(); });
    return lines;
}

}  // namespace tavrin_workflow::status
