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
constexpr term::Style HIGHLIGHT = term::style(term::Color::Black, term::Color::Cyan, term::Modifiers::bold);
constexpr term::Style SECOND_ROW = term::style(std::nullopt, std::nullopt, term::Modifiers::dim);

term::Block pane_block(std::string title, bool focused) {
    return term::Block{.borders = term::Borders::all, .border_style = focused ? FOCUSED : term::Style{},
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
    term::render(term::Paragraph{.lines = term::split_lines(text), .wrap = term::Wrap::words, .scroll = 0},
                 term::inner(block, area), buffer);
}

void draw_statuses(const AppState& state, const ItemView& view, term::Rect area, term::Buffer& buffer) {
    std::vector<term::ListItem> rows;
    for (std::size_t value = 0; value < STATUS_VALUES.size(); ++value) {
        rows.push_back(term::ListItem{
            {line_of(std::string(STATUS_VALUES[value]) + " (" + std::to_string(view.by_status[value].size()) + ")")}});
    }
    const auto block = pane_block("Statuses", state.focus == Pane::Statuses);
    term::render(block, area, buffer);
    term::render(selectable(std::move(rows), state.status_index), term::inner(block, area), buffer);
}

std::string details_row(const TrackedItem& item) {
    std::string row = item.updated + " | " + item.summary;
    if (item.prs.empty()) return row;
    return row + " | PRs " + status::join_pr_numbers(item.prs);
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

void draw_tracked_items(const AppState& state, const ItemView& view, term::Rect area, term::Buffer& buffer) {
    const auto block = pane_block("Tracked Items", state.focus == Pane::TrackedItems);
    const VisibleList visible = view.visible(state);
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
        const char* marker = item.kind == TrackedKind::Workstream ? "[W] " : "[P] ";
        rows.push_back(
            term::ListItem{{line_of(marker + item.display_name), line_of(details_row(item), SECOND_ROW)}});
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
    /// Where the text is rendered: the pane's content width and, since
    /// nothing below the rows the pane shows is rendered, how many rows.
    std::uint16_t width = 0;
    std::size_t rows_shown = 0;
};

PreviewSource read_preview(const AppState& state, VisibleList visible, term::Rect area) {
    PreviewSource source;
    source.item = state.current_item_in(visible);
    source.artifact = state.current_artifact_in(visible);
    if (!source.item || !source.artifact) return source;
    source.text = read_artifact(*source.item, *source.artifact);
    source.width = static_cast<std::uint16_t>(area.width > 2 ? area.width - 2 : 0);
    source.rows_shown = std::size_t{state.scroll} + term::inner(pane_block("", false), area).height;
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
    const auto& lines = preview.render(std::move(source.text), source.width, source.rows_shown);
    term::render(block, area, buffer);
    term::render(term::Paragraph{.lines = lines, .wrap = term::Wrap::words, .scroll = state.scroll},
                 term::inner(block, area), buffer);
}

void draw_help(const AppState& state, term::Rect area, term::Buffer& buffer) {
    const term::Block block{.borders = term::Borders::top, .border_style = {}, .title = "Help"};
    term::render(block, area, buffer);
    term::render(term::Paragraph{.lines = term::split_lines(state.message ? *state.message : HELP_TEXT),
                                 .wrap = term::Wrap::none,
                                 .scroll = 0},
                 term::inner(block, area), buffer);
}

}  // namespace

void FrameCache::reload(const AppState& state) {
    view = make_view(state);
    last.reset();
}

void render(const term::Frame& frame, const AppState& state, FrameCache& cache) {
    const auto rows = term::split(frame.area, term::Direction::vertical, {term::Min{1}, term::Length{2}});
    const auto panes =
        term::split(rows[0], term::Direction::horizontal, {term::Length{18}, term::Length{40}, term::Min{40}});
    PreviewSource preview = read_preview(state, cache.view.visible(state), panes[2]);

    FrameInputs inputs{.area = frame.area, .status_index = state.status_index, .selected = state.selected,
                       .artifact_index = state.artifact_index, .scroll = state.scroll, .focus = state.focus,
                       .message = state.message};
    // The same inputs place the same item, artifact, width and rows in the
    // preview, so only the document's bytes can still differ.
    const bool unchanged = cache.last && cache.last->inputs == inputs &&
                           (!preview.artifact || cache.preview.holds(preview.text, preview.width, preview.rows_shown));
    if (unchanged) {
        frame.buffer = cache.last->buffer;
        return;
    }
    draw_statuses(state, cache.view, panes[0], frame.buffer);
    draw_tracked_items(state, cache.view, panes[1], frame.buffer);
    draw_preview(state, std::move(preview), cache.preview, panes[2], frame.buffer);
    draw_help(state, rows[1], frame.buffer);
    cache.last = FrameCache::Drawn{.inputs = std::move(inputs), .buffer = frame.buffer};
}

void render(const term::Frame& frame, const AppState& state) {
    FrameCache fresh(state);
    render(frame, state, fresh);
}

}  // namespace tavrin_workflow::tui
