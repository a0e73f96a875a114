#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tui/terminal/buffer.h"
#include "tui/terminal/geometry.h"
#include "tui/terminal/style.h"
#include "tui/terminal/text.h"

namespace tavrin_workflow::tui::terminal {

/// One entry of a list: one row per line.
struct ListItem {
    std::vector<Line> lines{};

    bool operator==(const ListItem&) const = default;
};

/// Entries drawn top to bottom, one of them possibly selected.
struct List {
    std::vector<ListItem> items{};
    std::optional<std::size_t> selected{};
    /// Laid over the selected entry's rows across the whole width.
    Style highlight_style{};
    /// Starts the selected entry's first row. While an entry is selected,
    /// every other row starts with as many spaces as the symbol is wide.
    std::string highlight_symbol{};
};

/// The first entry shown in `height` rows: 0 when the selected entry fits
/// shown from the first entry, otherwise the entry that puts the selected
/// one, in full, lowest (the selected one itself when it is taller than
/// `height`).
[[nodiscard]] std::size_t first_shown(const List& list, std::uint16_t height);

/// Draws the entries from `first_shown`. Rows are cut at the right edge and
/// never wrapped; a line break inside a row's text is dropped.
void render(const List& list, Rect area, Buffer& buffer);

}  // namespace tavrin_workflow::tui::terminal
