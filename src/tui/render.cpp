#include "tui/render.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "status/status_file.h"
#include "tui/data.h"
#include "tui/terminal/block.h"
#include "tui/terminal/layout.h"
#include "tui/terminal/list.h"
#include "tui/terminal/paragraph.h"
#include "tui/terminal/text.h"

namespace tavrin_workflow::tui {

namespace term = terminal;
using status::STATUS_VALUES;
using status::TrackedKind;

namespace {

constexpr std::string_view HELP_TEXT =
    "Tab focus | j/k move | h/l switch status or artifact | s cycle status | q quit";

constexpr term::Style FOCUSED = term::style(term::Color::Cyan);
constexpr term::Style HIGHLIGHT = term::style(term::Color::Black, term::Color::Cyan, term::Modifiers::BOLD);
constexpr term::Style SECOND_ROW = term::style(std::nullopt, std::nullopt, term::Modifiers::DIM);

term::Block pane_block(std::string title, bool focused) {
    return term::Block{.borders = term::Borders::All, .border_style = focused ? FOCUSED : term::Style{},
                       .title = std::move(title)};
}

term::Line line_of(std::string text, term::Style style = {}) {
    return term::Line{.spans = {term::Span{std::move(text), style}}, .style = {}};
}

/// Both lists share these settings; with an entry always selected, every
/// row starts two columns in.
term::List selectable(std::vector<term::ListItem> items, std::size_t selected) {
    return term::List{.items = std::move(items), .selected = selected, .highlight_style = HIGHLIGHT,
                      .highlight_symbol = "> "};
}

/// Draws `block` over `area` and `text`, one display line per line, wrapped inside it.
void draw_message_pane(const term::Block& block, std::string_view text, term::Rect area, term::Buffer& buffer) {
    term::render(block, area, buffer);
    term::render(term::Paragraph{.lines = term::split_lines(text), .wrap = term::Wrap::Words, .scroll = 0},
                 term::inner(block, area), buffer);
}

void draw_statuses(const AppState& state, term::Rect area, term::Buffer& buffer) {
    std::vector<term::ListItem> rows;
    for (std::size_t value = 0; value < STATUS_VALUES.size(); ++value) {
        const std::size_t count = state.items.with_status(value).size();
        rows.push_back(
            term::ListItem{{line_of(std::string(STATUS_VALUES[value]) + " (" + std::to_string(count) + ")")}});
    }
    const auto block = pane_block("Statuses", state.focus == Pane::Statuses);
    term::render(block, area, buffer);
    term::render(selectable(std::move(rows), state.status_index), term::inner(block, area), buffer);
}

std::string details_row(const TrackedItem& item) {
    std::string row = std::string(item.updated()) + " | " + std::string(item.summary());
    if (item.prs().empty()) return row;
    return row + " | PRs " + status::join_pr_numbers(item.prs());
}

/// Rows each entry of the item list takes: its name, then its details.
constexpr std::size_t ENTRY_ROWS = 2;

/// The first entry the list shows in `height` rows with `selected` chosen:
/// what `first_shown` gives for entries of `ENTRY_ROWS` rows each, found
/// without building the entries above the window.
std::size_t first_entry_shown(std::size_t selected, std::uint16_t height) {
    const std::size_t whole_entries = height / ENTRY_ROWS;
    if (selected < whole_entries) return 0;
    return std::min(selected, selected + 1 - whole_entries);
}

void draw_tracked_items(const AppState& state, term::Rect area, term::Buffer& buffer) {
    const auto block = pane_block("Tracked Items", state.focus == Pane::TrackedItems);
    const VisibleList visible = visible_indices(state);
    if (visible.empty()) {
        draw_message_pane(block,
                          "No items with status `" + std::string(STATUS_VALUES[state.status_index]) +
                              "`.\n\nTry a different status or create a new workstream or patch.",
                          area, buffer);
        return;
    }
    const term::Rect inside = term::inner(block, area);
    // Only the entries the pane has room for are built: a list of thousands
    // costs what its dozen rows show.
    const std::size_t selected = std::min(state.selected, visible.size() - 1);
    const std::size_t first = first_entry_shown(selected, inside.height);
    const std::size_t end = std::min(visible.size(), first + inside.height / ENTRY_ROWS + 1);
    std::vector<term::ListItem> rows;
    for (std::size_t position = first; position < end; ++position) {
        const TrackedItem& item = state.items[visible[position]];
        const char* marker = item.kind() == TrackedKind::Workstream ? "[W] " : "[P] ";
        rows.push_back(term::ListItem{
            {line_of(marker + std::string(item.display_name())), line_of(details_row(item), SECOND_ROW)}});
    }
    term::render(block, area, buffer);
    term::render(selectable(std::move(rows), selected - first), inside, buffer);
}

/// What the preview pane shows this frame, the document read afresh so that
/// an edit on disk shows at once.
struct PreviewSource {
    /// None without a current item.
    const TrackedItem* item = nullptr;
    /// None when the current item does not offer the current artifact.
    std::optional<ArtifactKind> artifact;
    std::string text;
    /// The pane's content size, where the text is rendered and wrapped.
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

PreviewSource read_preview(const AppState& state, term::Rect area) {
    PreviewSource source;
    source.item = state.current_item();
    source.artifact = state.current_artifact();
    if (!source.item || !source.artifact) return source;
    source.text = read_artifact(*source.item, *source.artifact);
    const term::Rect inside = term::inner(pane_block("", false), area);
    source.width = inside.width;
    source.height = inside.height;
    return source;
}

void draw_preview(const AppState& state, PreviewSource source, PreviewCache& preview, term::Rect area,
                  term::Buffer& buffer) {
    const bool focused = state.focus == Pane::Preview;
    if (!source.item) {
        draw_message_pane(pane_block("Preview", focused), "No tracked item selected.", area, buffer);
        return;
    }
    if (!source.artifact) {
        draw_message_pane(pane_block("Preview", focused), "No artifact available for the selected item.", area,
                          buffer);
        return;
    }
    const auto block = pane_block(preview_title(*source.item, *source.artifact), focused);
    term::render(block, area, buffer);
    const term::Rect inside = term::inner(block, area).intersection(buffer.area);
    if (inside.empty()) return;
    // The document's rows wrapped at the pane's width, scrolled: what a
    // word-wrapped paragraph of its lines shows there.
    std::uint16_t y = inside.top();
    for (const term::Line& row : preview.rows(std::move(source.text), source.width, source.height, state.scroll))
        buffer.set_line(inside.left(), y++, row, inside.width);
}

void draw_help(const AppState& state, term::Rect area, term::Buffer& buffer) {
    const term::Block block{.borders = term::Borders::Top, .border_style = {}, .title = "Help"};
    term::render(block, area, buffer);
    term::render(term::Paragraph{.lines = term::split_lines(state.message ? *state.message : HELP_TEXT),
                                 .wrap = term::Wrap::None,
                                 .scroll = 0},
                 term::inner(block, area), buffer);
}

}  // namespace

void render(const term::Frame& frame, const AppState& state, FrameCache& cache) {
    const auto rows = term::split(frame.area, term::Direction::Vertical, {term::Min{1}, term::Length{2}});
    const auto panes =
        term::split(rows[0], term::Direction::Horizontal, {term::Length{18}, term::Length{40}, term::Min{40}});
    PreviewSource preview = read_preview(state, panes[2]);

    // Copies of the state share its items.
    FrameInputs inputs{.area = frame.area, .state = state};
    // The same inputs place the same item, artifact, width and rows in the
    // preview, so only the document's bytes can still differ.
    const bool unchanged = cache.last && cache.last->inputs == inputs &&
                           (!preview.artifact || cache.preview.holds(preview.text, preview.width, preview.height));
    if (unchanged) {
        frame.buffer = cache.last->buffer;
        return;
    }
    draw_statuses(state, panes[0], frame.buffer);
    draw_tracked_items(state, panes[1], frame.buffer);
    draw_preview(state, std::move(preview), cache.preview, panes[2], frame.buffer);
    draw_help(state, rows[1], frame.buffer);
    cache.last = FrameCache::Drawn{.inputs = std::move(inputs), .buffer = frame.buffer};
}

void render(const term::Frame& frame, const AppState& state) {
    FrameCache fresh;
    render(frame, state, fresh);
}

}  // namespace tavrin_workflow::tui
