/*
 * Checks that drawing through a FrameCache gives the same screen as drawing without one. Each test
 * keeps one cache across many frames while the state, the files on disk or the screen size change,
 * and compares each frame with one drawn from scratch. Equal screens alone would not show that
 * anything was reused, so one test also follows the cache's count of preview renderings.
 */
#include "tui/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tui/keymap.h"
#include "tui/terminal/buffer.h"

namespace tavrin_workflow::tui {
namespace {

using status::TrackedKind;
using terminal::Buffer;
using terminal::Key;
using terminal::KeyCode;
using terminal::KeyEvent;
using testing::TempDir;

// The base is the temporary directory itself, so the item's documents are looked up at
// <dir>/<name>/STATUS.md. The status given here goes into the list entry and is not read from that
// file.
TrackedItem workstream(const TempDir& dir, std::string name, std::string status = "open") {
    return TrackedItem{SharedPath(dir.path()), name, std::move(status), "Summary of " + name, "2024-01-02",
                       {3}, TrackedKind::Workstream};
}

Buffer draw_fresh(const AppState& state, std::uint16_t width, std::uint16_t height) {
    Buffer buffer = Buffer::empty({0, 0, width, height});
    render(terminal::Frame{buffer.area, buffer}, state);
    return buffer;
}

// The cache belongs to the caller and must be the same object from frame to frame; with a new one
// for each call nothing could be stale.
Buffer draw_cached(const AppState& state, FrameCache& cache, std::uint16_t width, std::uint16_t height) {
    Buffer buffer = Buffer::empty({0, 0, width, height});
    render(terminal::Frame{buffer.area, buffer}, state, cache);
    return buffer;
}

/// Draws `state` at 100 by 12 through `cache` and without one: the screens must be the same.
void expect_same_frames(const AppState& state, FrameCache& cache, const std::string& what) {
    // This makes one draw through the cache, so a call raises its render count by one at most.
    EXPECT_EQ(draw_cached(state, cache, 100, 12), draw_fresh(state, 100, 12)) << what;
}

TEST(FrameCache, KeysAndFramesThroughTheCacheEqualFreshOnes) {
    TempDir dir;
    std::vector<TrackedItem> items;
    for (int number = 1; number <= 12; ++number) {
        // Gives "011-item" to "022-item", all of one length. Twelve items on a screen twelve rows
        // high do not all fit beside the rest of the frame.
        const std::string name = "0" + std::to_string(10 + number) + "-item";
        dir.write(name + "/STATUS.md", "# " + name + "\n\nAlpha beta gamma delta epsilon zeta eta theta.\n");
        dir.write(name + "/plan.md", "# Plan of " + name + "\n\n- one\n- two\n");
        items.push_back(workstream(dir, name, number % 3 == 0 ? "completed" : "open"));
    }
    AppState state{.items = std::move(items)};
    FrameCache cache;
    expect_same_frames(state, cache, "first frame");

    const auto press = [](char32_t c) { return KeyEvent{KeyCode::character(c)}; };
    const KeyEvent tab{KeyCode::of(Key::Tab)};
    // Through the items, the artifacts and the preview's scroll, then the filter.
    const std::pair<const char*, KeyEvent> keys[] = {
        {"j", press('j')}, {"j", press('j')}, {"k", press('k')},    {"l", press('l')},   {"l", press('l')},
        {"l", press('l')}, {"j", press('j')}, {"k", press('k')},    {"tab", tab},        {"j", press('j')},
        {"j", press('j')}, {"tab", tab},      {"j", press('j')},
    };
    for (const auto& [name, key] : keys) {
        (void)handle_key(state, key);
        // Compared after each key and not just at the end, since a stale part could be painted
        // over by a later frame.
        expect_same_frames(state, cache, name);
    }
}

TEST(FrameCache, RendersTheDocumentAgainOnlyWhenItsBytesOrThePaneChange) {
    TempDir dir;
    const auto file = dir.write("001-a/STATUS.md", "# First\n\nversion one\n");
    AppState state{.items = {workstream(dir, "001-a")}};
    FrameCache cache;

    expect_same_frames(state, cache, "first");
    expect_same_frames(state, cache, "unchanged");
    // Two frames have been drawn but the document was rendered once, so the second frame reused
    // it.
    EXPECT_EQ(cache.preview.renders(), 1u);

    // Same length, other bytes: only a comparison of the content sees it.
    dir.write("001-a/STATUS.md", "# First\n\nversion two\n");
    // Nothing in the state changed, so the new text can only appear if the file is read again for
    // this frame.
    expect_same_frames(state, cache, "edited");
    EXPECT_EQ(cache.preview.renders(), 2u);

    EXPECT_EQ(draw_cached(state, cache, 120, 12), draw_fresh(state, 120, 12)) << "wider";
    EXPECT_EQ(cache.preview.renders(), 3u);

    // A scroll shows other rows of the same rendering, down past its end.
    for (const std::uint16_t scroll : {1, 2, 1, 40}) {
        // At 40 the scroll is far beyond this short document, and both ways of drawing must treat
        // that alike. The count stays at 3 through all four positions.
        state.scroll = scroll;
        EXPECT_EQ(draw_cached(state, cache, 120, 12), draw_fresh(state, 120, 12)) << "scrolled to " << scroll;
    }
    EXPECT_EQ(cache.preview.renders(), 3u);
    state.scroll = 0;

    // The width stays at 120, so the greater height alone must cause the fourth rendering.
    EXPECT_EQ(draw_cached(state, cache, 120, 14), draw_fresh(state, 120, 14)) << "taller";
    EXPECT_EQ(cache.preview.renders(), 4u);

    std::filesystem::remove(file);
    expect_same_frames(state, cache, "removed");
    // The fallback text for the missing file counts as new content and is rendered once; the next
    // frame finds it unchanged, and the count stays at 5.
    EXPECT_EQ(cache.preview.renders(), 5u);
    expect_same_frames(state, cache, "still removed");
    EXPECT_EQ(cache.preview.renders(), 5u);
}

TEST(FrameCache, AStatusChangeShowsItsMessageAndTheReloadedItems) {
    TempDir dir;
    // The same document in both, so that only the list tells the reload.
    dir.write("001-a/STATUS.md", "# Status\n");
    dir.write("002-b/STATUS.md", "# Status\n");
    AppState state{.items = {workstream(dir, "001-a"), workstream(dir, "002-b")}};
    FrameCache cache;
    expect_same_frames(state, cache, "first");

    // What the status key does: the message, then a reload.
    state.message = "Updated workstream 001-a to completed";
    expect_same_frames(state, cache, "message");
    std::vector<TrackedItem> reloaded{workstream(dir, "001-a", "completed"), workstream(dir, "002-b")};
    // Rebuilt by hand because workstream() derives the summary from the name. The first item thus
    // changes in its status and the second in its summary alone, so a list row reused by name
    // would show old text.
    reloaded[1] = TrackedItem(reloaded[1].base(), "002-b", "open", "Another summary", "2024-01-02", {3},
                              TrackedKind::Workstream);
    state.refresh(std::move(reloaded));
    expect_same_frames(state, cache, "reloaded");
    // The message line must disappear as well, so a cached frame may not keep it from the one
    // before.
    state.message.reset();
    expect_same_frames(state, cache, "message gone");
}

}  // namespace
}  // namespace tavrin_workflow::tui
