/*
 * Draws an AppState into a memory buffer and checks the resulting cells. Some tests compare a
 * complete screen, built by laying styles over lines of text, and others read single rows back
 * through text_at, item_row and preview_row. Draw takes the state as const, so a test changes the
 * selection, filter, scroll or message and then draws again. Tests that need artifact contents
 * write real files to a temporary directory, while the default item path leads to the message for
 * a missing artifact. Positions are fixed numbers that depend on the terminal size passed to draw.
 */
#include "tui/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tui/terminal/block.h"
#include "tui/terminal/buffer.h"
#include "tui/terminal/list.h"
#include "tui/terminal/buffer_assert.h"

namespace tavrin_workflow::tui {
namespace {

using status::TrackedKind;
using terminal::Buffer;
using terminal::Color;
using terminal::Modifiers;
using terminal::Style;
using terminal::testing::buffers_equal;
using testing::TempDir;

// Only the cut-off test uses this constant. The full-screen tests spell the help text out in their
// expected lines.
constexpr std::string_view HELP = "Tab focus | j/k move | h/l switch status or artifact | s cycle status | q quit";
const Style PLAIN{};
const Style CYAN = terminal::style(Color::Cyan);
const Style HIGHLIGHT = terminal::style(Color::Black, Color::Cyan, Modifiers::BOLD);
// The selected entry's second row is drawn dim, and the highlight adds its colours and bold
// without removing that.
const Style HIGHLIGHT_DIM = terminal::style(Color::Black, Color::Cyan, Modifiers::BOLD | Modifiers::DIM);
const Style DIM = terminal::style(std::nullopt, std::nullopt, Modifiers::DIM);

// The path is the directory that contains the item's own directory: with the default, "001-a" has
// its status file at /nowhere/001-a/STATUS.md. Tests that show a preview from disk pass a
// temporary directory instead.
TrackedItem workstream(std::string name, std::string status = "open", std::filesystem::path path = "/nowhere") {
    return TrackedItem{SharedPath(std::move(path)), name, std::move(status), "Summary", "2024-01-02", {},
                       TrackedKind::Workstream};
}

/// The patch whose file is `path`.
TrackedItem patch(const std::filesystem::path& path, std::string status = "open") {
    return TrackedItem{SharedPath(path.parent_path()), path.filename().string(), std::move(status),
                       "Summary", "2024-01-02", {}, TrackedKind::Patch};
}

// Starts from an empty buffer on each call, so nothing from an earlier drawing can remain. The
// frame is given the buffer to draw into, and its area makes the buffer's size the terminal size.
Buffer draw(const AppState& state, std::uint16_t width, std::uint16_t height) {
    Buffer buffer = Buffer::empty({0, 0, width, height});
    render(terminal::Frame{buffer.area, buffer}, state);
    return buffer;
}

/// `lines` as a screen in the default style, then `styles` laid over it in order.
Buffer screen(const std::vector<std::string>& lines, const std::vector<std::pair<terminal::Rect, Style>>& styles = {}) {
    Buffer buffer = Buffer::from_lines(lines);
    // The order matters where rectangles overlap, because a later style is merged into the cells
    // beneath it. DIM laid over HIGHLIGHT keeps the colours and adds the modifier, while the text
    // is left alone.
    for (const auto& [rect, style] : styles) buffer.set_style(rect, style);
    return buffer;
}

/// The four edges of a pane, each a rectangle to style.
std::vector<std::pair<terminal::Rect, Style>> border(terminal::Rect pane, Style style) {
    // The sum is an int, and the braces that build the rectangles do not allow narrowing, so it is
    // cast back here.
    const auto bottom = static_cast<std::uint16_t>(pane.y + pane.height - 1);
    const auto right = static_cast<std::uint16_t>(pane.x + pane.width - 1);
    return {{{pane.x, pane.y, pane.width, 1}, style},
            {{pane.x, bottom, pane.width, 1}, style},
            {{pane.x, pane.y, 1, pane.height}, style},
            {{right, pane.y, 1, pane.height}, style}};
}

/// The cells of `buffer` inside `area`.
Buffer cut(const Buffer& buffer, terminal::Rect area) {
    Buffer part = Buffer::empty(area);
    for (std::uint16_t y = area.top(); y < area.bottom(); ++y)
        for (std::uint16_t x = area.left(); x < area.right(); ++x) part.at(x, y) = buffer.at(x, y);
    return part;
}

/// Concatenates lists of styles.
std::vector<std::pair<terminal::Rect, Style>> operator+(std::vector<std::pair<terminal::Rect, Style>> a,
                                                        const std::vector<std::pair<terminal::Rect, Style>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The symbols of `width` cells from (x, y), trailing spaces removed.
std::string text_at(const Buffer& buffer, std::uint16_t x, std::uint16_t y, std::uint16_t width) {
    std::string text;
    // The sum is computed as int, so the end of the range cannot wrap around at 16 bits.
    for (std::uint16_t column = x; column < x + width; ++column) text += buffer.at(column, y).symbol;
    // For a row of spaces the search returns npos, and adding 1 wraps it to 0, which gives an
    // empty string. That is why the tests can compare blank rows with "".
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// In a 100-column terminal the panes start at columns 0, 18 and 58, and
// the item list's inside is 38 columns from column 19.
std::string item_row(const Buffer& buffer, std::uint16_t y) { return text_at(buffer, 19, y, 38); }
// The preview pane is 42 columns wide here, so 40 remain between its borders, starting at column
// 59.
std::string preview_row(const Buffer& buffer, std::uint16_t y) { return text_at(buffer, 59, y, 40); }

// With no items the default filter is still "open" and the item list has the focus, so its border
// is cyan and row 2 of the statuses is highlighted. At height 9 the panes take seven rows and the
// help two.
TEST(Render, EmptyRepositoryScreen) {
    const AppState state{.items = {}};
    EXPECT_TRUE(buffers_equal(screen({
        "┌Statuses────────┐┌Tracked Items─────────────────────────┐┌Preview─────────────────────────────────┐",
        "│  proposed (0)  ││No items with status `open`.          ││No tracked item selected.               │",
        "│> open (0)      ││                                      ││                                        │",
        "│  completed (0) ││Try a different status or create a new││                                        │",
        "│                ││workstream or patch.                  ││                                        │",
        "│                ││                                      ││                                        │",
        "└────────────────┘└──────────────────────────────────────┘└────────────────────────────────────────┘",
        "Help────────────────────────────────────────────────────────────────────────────────────────────────",
        "Tab focus | j/k move | h/l switch status or artifact | s cycle status | q quit                      ",
    }, border({18, 0, 40, 7}, CYAN) + std::vector<std::pair<terminal::Rect, Style>>{{{1, 2, 16, 1}, HIGHLIGHT}}),
                              draw(state, 100, 9)));
}

// At 120 columns the first two panes keep the widths they have at 100, and the preview takes the
// extra 20. The code block spans all 60 inner columns, which shows that the Markdown is laid out
// for the inside of the pane. At height 30 the panes get 28 rows.
TEST(Render, PanesOf120By30AndThePreviewContentWidth) {
    TempDir dir;
    // A real file is needed because the preview reads the artifact from disk. The temporary
    // directory has to exist until the drawing is done.
    const auto file = dir.write("0001-code.md", "```\nx\n```\n");
    const AppState state{.items = {patch(file)}};
    // The preview's content width is 60 columns: a code block's frame fills it.
    const Style frame = terminal::style(Color::Yellow, Color::DarkGray, Modifiers::BOLD);
    const Style code = terminal::style(Color::Green, Color::DarkGray);
    EXPECT_TRUE(buffers_equal(screen({
            "┌Statuses────────┐┌Tracked Items─────────────────────────┐┌0001-code · PATCH───────────────────────────────────────────┐",
            "│  proposed (0)  ││> [P] 0001-code                       ││┌ code ────────────────────────────────────────────────────┐│",
            "│> open (1)      ││  2024-01-02 | Summary                │││ x                                                        ││",
            "│  completed (0) ││                                      ││└──────────────────────────────────────────────────────────┘│",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "│                ││                                      ││                                                            │",
            "└────────────────┘└──────────────────────────────────────┘└────────────────────────────────────────────────────────────┘",
            "Help────────────────────────────────────────────────────────────────────────────────────────────────────────────────────",
            "Tab focus | j/k move | h/l switch status or artifact | s cycle status | q quit                                          ",
        }, border({18, 0, 40, 28}, CYAN) + std::vector<std::pair<terminal::Rect, Style>>{
            {{1, 2, 16, 1}, HIGHLIGHT}, {{19, 1, 38, 2}, HIGHLIGHT}, {{21, 2, 20, 1}, DIM},
            {{59, 1, 60, 1}, frame}, {{59, 2, 60, 1}, code}, {{59, 3, 60, 1}, frame}}),
        draw(state, 120, 30)));
}

// The counts are taken over all items, not the filtered ones: with "proposed" selected, the pane
// still shows two open items and one completed.
TEST(Render, StatusCountsCoverEveryItemWhateverTheFilter) {
    AppState state{.items = {workstream("001-a"), workstream("002-b", "completed"), workstream("003-c")}};
    for (std::size_t index : {0u, 1u, 2u}) {
        state.status_index = index;
        const Buffer buffer = draw(state, 100, 9);
        std::vector<std::string> rows{"  proposed (0)", "  open (2)", "  completed (1)"};
        // The first two columns of a row hold either blanks or the selection marker, so replacing
        // them keeps the expected text aligned.
        rows[index].replace(0, 2, "> ");
        EXPECT_EQ((std::vector<std::string>{text_at(buffer, 1, 1, 16), text_at(buffer, 1, 2, 16),
                                            text_at(buffer, 1, 3, 16)}),
                  rows)
            << index;
    }
}

// Each entry takes two rows: kind and name, then date, summary and pull requests. The name loses
// its .md ending, pull requests keep the order given, and without any the last part is left out.
// Line breaks inside a summary are removed without a space, so "Fix\ntypo" becomes "Fixtypo". Long
// text is cut after the 38 inner columns, as the last case shows.
TEST(Render, ItemRowsShowKindNameDateSummaryAndPrs) {
    struct Case {
        TrackedItem item;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {{{}, "0007-fix-typo.md", "open", "Fix typo", "2024-05-01", {12, 7}, TrackedKind::Patch},
         "> [P] 0007-fix-typo",
         "  2024-05-01 | Fix typo | PRs 12, 7"},
        {{{}, "001-auth", "open", "Sign in", "2024-01-02", {}, TrackedKind::Workstream},
         "> [W] 001-auth",
         "  2024-01-02 | Sign in"},
        {{{}, "0002-x.md", "open", "Fix\ntypo\r\nnow", "2024-05-01", {3}, TrackedKind::Patch},
         "> [P] 0002-x",
         "  2024-05-01 | Fixtyponow | PRs 3"},
        {{{}, "0003-long.md", "open", "A summary much longer than the list is wide", "2024-05-01", {},
          TrackedKind::Patch},
         "> [P] 0003-long",
         "  2024-05-01 | A summary much longer t"},
    };
    for (const auto& c : cases) {
        const Buffer buffer = draw(AppState{.items = {c.item}}, 100, 9);
        EXPECT_EQ(item_row(buffer, 1), c.first);
        EXPECT_EQ(item_row(buffer, 2), c.second);
        // A blank third row proves that neither a line break nor a long summary pushed the entry
        // beyond its two rows.
        EXPECT_EQ(item_row(buffer, 3), "");
    }
}

// The second item sits on rows 3 and 4. Its highlight covers all 38 inner columns, whereas DIM
// covers only the 20 characters of "2024-01-02 | Summary", beginning at column 21 after the two
// columns for the marker.
TEST(Render, SelectedItemHighlightLiesOverTheDimRow) {
    AppState state{.items = {workstream("001-a"), workstream("002-b")}};
    state.selected = 1;
    // The second rows' text is DIM; the highlight covers the whole width.
    EXPECT_TRUE(buffers_equal(
        screen({
            "┌Statuses────────┐┌Tracked Items─────────────────────────┐┌002-b · [STATUS] SPEC UX PLAN TASKS─────┐",
            "│  proposed (0)  ││  [W] 001-a                           ││Missing artifact:                       │",
            "│> open (2)      ││  2024-01-02 | Summary                ││/nowhere/002-b/STATUS.md                │",
            "│  completed (0) ││> [W] 002-b                           ││                                        │",
            "│                ││  2024-01-02 | Summary                ││Failed to read artifact: No such file or│",
            "│                ││                                      ││directory (os error 2)                  │",
            "└────────────────┘└──────────────────────────────────────┘└────────────────────────────────────────┘",
            "Help────────────────────────────────────────────────────────────────────────────────────────────────",
            "Tab focus | j/k move | h/l switch status or artifact | s cycle status | q quit                      ",
        }, border({18, 0, 40, 7}, CYAN) + std::vector<std::pair<terminal::Rect, Style>>{
            {{1, 2, 16, 1}, HIGHLIGHT}, {{21, 2, 20, 1}, DIM}, {{19, 3, 38, 2}, HIGHLIGHT}, {{21, 4, 20, 1}, DIM}}),
        draw(state, 100, 9)));
}

// The text and the selection highlights are the same for all three focus values, so the expected
// lines are shared and only the border's rectangle changes.
TEST(Render, OnlyTheFocusedPaneIsCyan) {
    const std::vector<std::string> lines = {
        "┌Statuses────────┐┌Tracked Items─────────────────────────┐┌001-a · [STATUS] SPEC UX PLAN TASKS─────┐",
        "│  proposed (0)  ││> [W] 001-a                           ││Missing artifact:                       │",
        "│> open (1)      ││  2024-01-02 | Summary                ││/nowhere/001-a/STATUS.md                │",
        "│  completed (0) ││                                      ││                                        │",
        "│                ││                                      ││Failed to read artifact: No such file or│",
        "│                ││                                      ││directory (os error 2)                  │",
        "└────────────────┘└──────────────────────────────────────┘└────────────────────────────────────────┘",
        "Help────────────────────────────────────────────────────────────────────────────────────────────────",
        "Tab focus | j/k move | h/l switch status or artifact | s cycle status | q quit                      ",
    };
    const std::vector<std::pair<terminal::Rect, Style>> selections = {
        {{1, 2, 16, 1}, HIGHLIGHT}, {{19, 1, 38, 2}, HIGHLIGHT}, {{21, 2, 20, 1}, DIM}};
    // Indexed below with the numeric value of Pane, so the order must be that of the enumeration:
    // statuses, tracked items, preview.
    const terminal::Rect panes[] = {{0, 0, 18, 7}, {18, 0, 40, 7}, {58, 0, 42, 7}};
    for (Pane focus : {Pane::Statuses, Pane::TrackedItems, Pane::Preview}) {
        AppState state{.items = {workstream("001-a")}};
        state.focus = focus;
        EXPECT_TRUE(buffers_equal(screen(lines, border(panes[static_cast<int>(focus)], CYAN) + selections),
                                  draw(state, 100, 9)))
            << "focus " << static_cast<int>(focus);
    }
}

TEST(Render, HelpLineShowsTheMessageOrTheKeysCutAtTheEdge) {
    AppState state{.items = {}};
    // Compared without trimming, as all 50 columns are filled: the text stops in the middle of a
    // word, after "artifa".
    EXPECT_EQ(draw(state, 50, 9).to_lines().back(), std::string(HELP.substr(0, 50)));

    // A message takes the place of the key help on the last row. Only its first line appears,
    // since the help has a single row for text.
    state.message = "Updated workstream 001-auth to completed";
    EXPECT_EQ(text_at(draw(state, 100, 9), 0, 8, 100), "Updated workstream 001-auth to completed");
    state.message = "first\nsecond";
    EXPECT_EQ(text_at(draw(state, 100, 9), 0, 8, 100), "first");
}

// When the selection lies below the window, it becomes the last visible entry. Index 7 with five
// visible entries puts index 3 at the top, so the list runs from item-04 to item-08.
TEST(Render, ListScrollsByWholeEntriesToShowTheSelection) {
    std::vector<TrackedItem> items;
    for (int number = 1; number <= 30; ++number) {
        items.push_back(workstream("item-" + std::string(number < 10 ? "0" : "") + std::to_string(number)));
    }
    AppState state{.items = std::move(items)};
    const auto first_rows = [](const Buffer& buffer) {
        std::vector<std::string> rows;
        // Steps by two to read only the first row of each entry.
        for (std::uint16_t y = 1; y <= 10; y += 2) rows.push_back(item_row(buffer, y));
        return rows;
    };
    // Twelve rows of panes leave ten rows, five entries, inside the list.
    state.selected = 7;
    const Buffer eighth = draw(state, 100, 14);
    EXPECT_EQ(first_rows(eighth), (std::vector<std::string>{"  [W] item-04", "  [W] item-05", "  [W] item-06",
                                                            "  [W] item-07", "> [W] item-08"}));
    EXPECT_EQ(item_row(eighth, 10), "  2024-01-02 | Summary");
    // Column 21 on row 10 is the start of the date, in the selected entry's dim second row, where
    // both styles must be present.
    EXPECT_EQ(eighth.at(21, 10).style, HIGHLIGHT_DIM);

    // The third entry fits in the first five, so the window starts at item-01 again. The window
    // used for the earlier selection has no effect on this drawing.
    state.selected = 2;
    EXPECT_EQ(first_rows(draw(state, 100, 14)), (std::vector<std::string>{"  [W] item-01", "  [W] item-02",
                                                                          "> [W] item-03", "  [W] item-04",
                                                                          "  [W] item-05"}));
}

// Compares the pane with a reference drawn from a list of all 40 entries. This way, building fewer
// entries in the pane must not change which ones appear, where they sit or how they are styled.
TEST(Render, ItemListShowsTheWindowThatTheWholeListWould) {
    std::vector<TrackedItem> items;
    for (int number = 1; number <= 40; ++number) {
        items.push_back(workstream("item-" + std::string(number < 10 ? "0" : "") + std::to_string(number)));
    }
    AppState state{.items = std::move(items)};
    // The list of every entry, as the pane would draw it if it built them all.
    std::vector<terminal::ListItem> entries;
    for (const TrackedItem& item : state.items) {
        // Repeats the pane's own row format for a workstream without pull requests. If that format
        // changes, this copy has to change with it.
        entries.push_back(terminal::ListItem{{terminal::Line{{{"[W] " + std::string(item.display_name()), PLAIN}}, {}},
                                              terminal::Line{{{"2024-01-02 | Summary", DIM}}, {}}}});
    }
    const terminal::Block block{.borders = terminal::Borders::All, .border_style = CYAN, .title = "Tracked Items"};
    // Inside heights from none to eleven rows, odd and even.
    for (std::uint16_t height : {3, 4, 5, 6, 7, 8, 14, 15}) {
        // The indexes cover both ends and the places where scrolling starts. At height 14 five
        // entries fit, so index 4 is the last that needs no scrolling and index 5 the first that
        // does.
        for (std::size_t selected : {0u, 1u, 4u, 5u, 6u, 20u, 39u}) {
            state.selected = selected;
            const Buffer drawn = draw(state, 100, height);
            // Uses the same area as the drawn screen, so both buffers have the pane at the same
            // coordinates when they are cut.
            Buffer expected = Buffer::empty(drawn.area);
            const terminal::Rect pane{18, 0, 40, static_cast<std::uint16_t>(height - 2)};
            terminal::render(block, pane, expected);
            terminal::render(terminal::List{.items = entries, .selected = selected, .highlight_style = HIGHLIGHT,
                                            .highlight_symbol = "> "},
                             terminal::inner(block, pane), expected);
            // Only the item pane is compared. The reference has no other panes, so whole buffers
            // could never match.
            EXPECT_TRUE(buffers_equal(cut(expected, pane), cut(drawn, pane)))
                << "height " << height << ", selected " << selected;
        }
    }
}

// The scroll counts rows after wrapping, not lines of Markdown. The long paragraph is one line but
// fills two rows at 40 columns: it breaks before "theta", which would not fit after the first 39
// characters.
TEST(Render, PreviewShowsTheCurrentArtifactScrolledByWrappedRows) {
    TempDir dir;
    dir.write("001-a/ux.md", "# Flow\n\nalpha beta gamma delta epsilon zeta eta theta iota kappa\n");
    AppState state{.items = {workstream("001-a", "open", dir.path())}};
    // Index 2 picks the third name in the title, which is shown in brackets, and the file ux.md in
    // the item's directory.
    state.artifact_index = 2;

    const Buffer top = draw(state, 100, 9);
    EXPECT_EQ(text_at(top, 58, 0, 42), "┌001-a · STATUS SPEC [UX] PLAN TASKS─────┐");
    EXPECT_EQ(preview_row(top, 1), "Flow");
    EXPECT_EQ(preview_row(top, 2), "");
    EXPECT_EQ(preview_row(top, 3), "alpha beta gamma delta epsilon zeta eta");
    EXPECT_EQ(preview_row(top, 4), "theta iota kappa");

    // The rows are the heading, a blank, and the paragraph's two rows, so skipping three leaves
    // its second row at the top.
    state.scroll = 3;
    const Buffer scrolled = draw(state, 100, 9);
    EXPECT_EQ(preview_row(scrolled, 1), "theta iota kappa");
    EXPECT_EQ(preview_row(scrolled, 2), "");

    // Scrolling past the end is not pulled back to the last row. The inside turns blank, while the
    // title and the border at column 99 are still drawn.
    state.scroll = 500;
    const Buffer beyond = draw(state, 100, 9);
    EXPECT_EQ(text_at(beyond, 58, 0, 42), "┌001-a · STATUS SPEC [UX] PLAN TASKS─────┐");
    for (std::uint16_t y = 1; y < 6; ++y) EXPECT_EQ(preview_row(beyond, y), "") << y;
    EXPECT_EQ(beyond.at(99, 3).symbol, "│");
}

// The preview has to produce enough rows to reach the scroll position, not just enough to fill the
// pane from the top.
TEST(Render, PreviewScrolledFarDownShowsTheRowsThere) {
    TempDir dir;
    std::string document;
    for (int number = 0; number < 400; ++number) document += "Paragraph " + std::to_string(number) + "\n\n";
    dir.write("001-a/STATUS.md", document);
    AppState state{.items = {workstream("001-a", "open", dir.path())}};
    // Each paragraph takes its row and a blank one.
    for (std::uint16_t scroll : {0, 1, 300, 798}) {
        state.scroll = scroll;
        const Buffer buffer = draw(state, 100, 9);
        for (std::uint16_t y = 1; y < 6; ++y) {
            // The row of the document shown at y, counted from 0. The pane's first inner row is y
            // = 1, so scroll 300 puts row 300 there, which is paragraph 150.
            const std::size_t row = scroll + y - 1u;
            // Paragraphs are on the even rows. The bound of 800 is needed because at scroll 798
            // the pane also covers rows 800 and 802, which are even but past the end.
            EXPECT_EQ(preview_row(buffer, y), row % 2 == 0 && row < 800 ? "Paragraph " + std::to_string(row / 2) : "")
                << scroll << ", row " << y;
        }
    }
}

// Shows two separate reasons for an empty preview: the filter matches no item, or the selected
// item has no artifact at the current index.
TEST(Render, PlaceholdersForAnEmptyFilterAndAMissingArtifact) {
    AppState state{.items = {workstream("001-a")}};
    state.status_index = 2;
    const Buffer empty = draw(state, 100, 9);
    EXPECT_EQ(item_row(empty, 1), "No items with status `completed`.");
    EXPECT_EQ(preview_row(empty, 1), "No tracked item selected.");

    state.status_index = 1;
    // Only five artifacts exist, so index 9 matches none. The title then falls back to "Preview"
    // instead of showing the item's name.
    state.artifact_index = 9;
    const Buffer no_artifact = draw(state, 100, 9);
    EXPECT_EQ(text_at(no_artifact, 58, 0, 9), "┌Preview─");
    EXPECT_EQ(preview_row(no_artifact, 1), "No artifact available for the selected");
    EXPECT_EQ(preview_row(no_artifact, 2), "item.");
}

// One column is less than the two borders need, so nothing is left for the code block. The right
// border is what remains visible, hence the right-hand corners, and the help rows show just their
// first letters.
TEST(Render, OneColumnPreviewStillDraws) {
    TempDir dir;
    const auto file = dir.write("0001-code.md", "```\nsome code\n```\n");
    const AppState state{.items = {patch(file)}};
    EXPECT_EQ(draw(state, 1, 6).to_lines(), (std::vector<std::string>{"┐", "│", "│", "┘", "H", "T"}));
}

// Control characters are placed in all three sources of text: the file name, the summary and the
// document. Each must be replaced before it reaches a cell, because a terminal would act on it
// instead of showing it.
TEST(Render, ControlCharactersReachTheScreenOnlyAsPrintableCells) {
    TempDir dir;
    const std::string name = "0001-\x1b[2J";
    const auto file = dir.write(name + ".md", "Clear\x1b[2Jnow\ttab \x1b]0;title\x07 c1\xc2\x9b\xc2\x85 end\n");
    AppState state{.items = {TrackedItem(SharedPath(file.parent_path()), file.filename().string(), "open",
                                         "sum\x1b[31mred\x7f", "2024-01-02", {}, TrackedKind::Patch)}};
    const Buffer buffer = draw(state, 120, 30);

    // Checks all 3600 cells, so a control character would also be found in places that the text
    // comparisons below do not read.
    for (std::uint16_t y = 0; y < 30; ++y) {
        for (std::uint16_t x = 0; x < 120; ++x) {
            const std::string& symbol = buffer.at(x, y).symbol;
            for (std::size_t i = 0; i < symbol.size(); ++i) {
                const auto byte = static_cast<unsigned char>(symbol[i]);
                // In UTF-8 the C1 controls U+0080 to U+009F are the byte 0xC2 followed by a byte
                // from 0x80 to 0x9F. From 0xA0 on, the same first byte starts ordinary characters,
                // so the second byte has to be examined too.
                const bool c1 = byte == 0xc2 && i + 1 < symbol.size() &&
                                static_cast<unsigned char>(symbol[i + 1]) < 0xa0;
                EXPECT_FALSE(byte < 0x20 || byte == 0x7f || c1) << "cell " << x << "," << y;
            }
        }
    }
    // The tab becomes one space, and each other control character becomes a replacement character.
    // Only the control character itself is replaced: the rest of an escape sequence, such as
    // "[2J", stays as visible text.
    EXPECT_EQ(text_at(buffer, 59, 1, 60), "Clear\uFFFD[2Jnow tab \uFFFD]0;title\uFFFD c1\uFFFD\uFFFD end");
    EXPECT_EQ(text_at(buffer, 19, 1, 38), "> [P] 0001-\uFFFD[2J");
    EXPECT_EQ(text_at(buffer, 19, 2, 38), "  2024-01-02 | sum\uFFFD[31mred\uFFFD");
    EXPECT_EQ(text_at(buffer, 58, 0, 20), "┌0001-\uFFFD[2J · PATCH──");
}

}  // namespace
}  // namespace tavrin_workflow::tui
