/*
 * Divides a rectangle along one direction in three passes: it sums up what the constraints ask
 * for, settles a size for each part, then turns the sizes into rectangles laid end to end. Sizes
 * are settled by priority, minimums before lengths, and space left after both goes to the minimum
 * parts.
 */
#include "tui/terminal/layout.h"

#include <algorithm>

namespace tavrin_workflow::tui::terminal {
namespace {

/// Gives each part in order as much of `wanted` as `budget` still allows.
void allot_in_order(std::vector<std::uint32_t>& sizes, const std::vector<std::uint32_t>& wanted,
                    const std::vector<bool>& selected, std::uint32_t budget) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Parts not selected keep their size, so one call can fill in the minimums and the next
        // the lengths.
        if (!selected[i]) continue;
        sizes[i] = std::min(wanted[i], budget);
        budget -= sizes[i];
    }
}

}  // namespace

std::vector<Rect> split(Rect area, Direction direction, const std::vector<Constraint>& constraints) {
    const std::uint32_t total = direction == Direction::Horizontal ? area.width : area.height;
    const std::size_t count = constraints.size();

    std::vector<std::uint32_t> wanted(count);
    std::vector<bool> is_min(count), is_length(count);
    // Summed in 32 bits because several 16-bit values together can pass 65535.
    std::uint32_t lengths = 0, minimums = 0;
    std::size_t min_parts = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto* length = std::get_if<Length>(&constraints[i])) {
            wanted[i] = length->value;
            is_length[i] = true;
            lengths += length->value;
        } else {
            wanted[i] = std::get<Min>(constraints[i]).value;
            is_min[i] = true;
            minimums += wanted[i];
            ++min_parts;
        }
    }

    // The zeros matter when the minimums use up everything: the lengths are then never allotted.
    std::vector<std::uint32_t> sizes(count, 0);
    if (minimums >= total) {
        allot_in_order(sizes, wanted, is_min, total);
    } else {
        allot_in_order(sizes, wanted, is_min, minimums);
        // With 10 cells, a minimum of 4 and two lengths of 5, the budget is 6 and the lengths get
        // 5 and 1.
        allot_in_order(sizes, wanted, is_length, total - minimums);
        const std::uint32_t used = minimums + std::min(lengths, total - minimums);
        // Also guards the division by the number of minimum parts.
        if (min_parts > 0) {
            std::uint32_t extra = total - used;
            const std::uint32_t share = extra / min_parts;
            std::uint32_t left_over = extra % min_parts;
            for (std::size_t i = 0; i < count; ++i) {
                if (!is_min[i]) continue;
                // For 20 cells and the constraints Length 5, Min 3, Length 4, Min 3, 15 are used
                // and 5 are extra: the share is 2 with 1 left over, so the sizes become 5, 6, 4,
                // 5.
                sizes[i] += share + (left_over > 0 ? 1 : 0);
                if (left_over > 0) --left_over;
            }
        }
    }

    std::vector<Rect> parts;
    std::uint32_t offset = 0;
    for (std::uint32_t size : sizes) {
        Rect part = area;
        if (direction == Direction::Horizontal) {
            part.x = static_cast<std::uint16_t>(area.x + offset);
            // The sizes add up to at most the total, itself a 16-bit value, so this cast loses
            // nothing.
            part.width = static_cast<std::uint16_t>(size);
        } else {
            part.y = static_cast<std::uint16_t>(area.y + offset);
            part.height = static_cast<std::uint16_t>(size);
        }
        parts.push_back(part);
        offset += size;
    }
    return parts;
}

}  // namespace tavrin_workflow::tui::terminal
