/*
 * Checks handle_key by building an AppState with three open items, sending it key events and
 * reading two results: the returned KeyAction and the state it changed in place. Quitting and the
 * request for a status cycle come back as actions, while focus, filter, selection, artifact and
 * scroll are written straight to the state. What a key does depends on the focused pane, so a
 * state is built with its focus already set. The filter, item and preview tests send their keys in
 * sequence to one state, so each expectation there builds on the keys before it.
 */
#include "tui/keymap.h"

#include <gtest/gtest.h>

namespace tavrin_workflow::tui {
namespace {

using terminal::Key;
using terminal::KeyCode;
using terminal::KeyEvent;
using terminal::KeyModifiers;
using status::TrackedKind;

KeyEvent press(Key key, KeyModifiers modifiers = {}) { return KeyEvent{KeyCode::of(key), modifiers}; }
// The character form keeps letter case, so 'q' and 'Q' are different events. A plain char literal
// converts to char32_t and so picks this overload over the one for named keys.
KeyEvent press(char32_t c, KeyModifiers modifiers = {}) { return KeyEvent{KeyCode::character(c), modifiers}; }
constexpr KeyModifiers CONTROL{.shift = false, .control = true, .alt = false};
constexpr KeyModifiers ALT{.shift = false, .control = false, .alt = true};

TrackedItem item(std::string name, std::string status, TrackedKind kind = TrackedKind::Workstream) {
    return TrackedItem{SharedPath("/r"), name, std::move(status), "s", "d", {}, kind};
}

// The status filter is left at its default. The expectations below need all three items to be
// visible under it, since selection wraps at 2.
AppState three_open_items(Pane focus) {
    AppState state{.items = {item("a", "open"), item("b", "open"), item("c", "open")}};
    state.focus = focus;
    return state;
}

// Control is the one modifier that stops q from quitting: Alt+q still quits, Control+q does
// nothing. Control+c gives no action either.
TEST(HandleKey, QuitsWithQOrEscWithoutControlFromEveryPane) {
    for (Pane pane : {Pane::Statuses, Pane::TrackedItems, Pane::Preview}) {
        auto state = three_open_items(pane);
        EXPECT_EQ(handle_key(state, press('q')), KeyAction::Quit);
        EXPECT_EQ(handle_key(state, press(Key::Esc)), KeyAction::Quit);
        EXPECT_EQ(handle_key(state, press('q', ALT)), KeyAction::Quit);
        EXPECT_EQ(handle_key(state, press('q', CONTROL)), KeyAction::None);
        EXPECT_EQ(handle_key(state, press('c', CONTROL)), KeyAction::None);
        EXPECT_EQ(handle_key(state, press('Q')), KeyAction::None);
    }
}

// Tab and BackTab wrap around the three panes, but the arrows and Enter stop at the ends: Left
// stays in Statuses and Enter stays in Preview. Control+Esc steps back from Preview instead of
// quitting. BackTab works whether or not the shift flag comes with it.
TEST(HandleKey, FocusKeysCycleThePanes) {
    const std::tuple<Pane, KeyEvent, Pane> cases[] = {
        {Pane::Statuses, press(Key::Tab), Pane::TrackedItems},
        {Pane::TrackedItems, press(Key::Tab), Pane::Preview},
        {Pane::Preview, press(Key::Tab), Pane::Statuses},
        {Pane::Statuses, press(Key::BackTab), Pane::Preview},
        {Pane::Preview, press(Key::BackTab, {.shift = true}), Pane::TrackedItems},
        {Pane::TrackedItems, press(Key::BackTab), Pane::Statuses},
        {Pane::Statuses, press(Key::Right), Pane::TrackedItems},
        {Pane::Statuses, press(Key::Enter), Pane::TrackedItems},
        {Pane::TrackedItems, press(Key::Left), Pane::Statuses},
        {Pane::TrackedItems, press('h'), Pane::Statuses},
        {Pane::TrackedItems, press(Key::Right), Pane::Preview},
        {Pane::TrackedItems, press('l'), Pane::Preview},
        {Pane::TrackedItems, press(Key::Enter), Pane::Preview},
        {Pane::Preview, press(Key::Esc, CONTROL), Pane::TrackedItems},
        {Pane::Preview, press(Key::Enter), Pane::Preview},
        {Pane::Statuses, press(Key::Left), Pane::Statuses},
        {Pane::Statuses, press('l'), Pane::Statuses},
    };
    for (const auto& [from, key, to] : cases) {
        auto state = three_open_items(from);
        // Nonzero values make an unwanted reset visible, because a focus change must keep both the
        // selected item and the scroll position.
        state.selected = 1;
        state.scroll = 3;
        EXPECT_EQ(handle_key(state, key), KeyAction::None);
        EXPECT_EQ(state.focus, to) << static_cast<int>(from);
        EXPECT_EQ(state.selected, 1u);
        EXPECT_EQ(state.scroll, 3u);
    }
}

TEST(HandleKey, StatusFilterWrapsAndResetsTheSelection) {
    auto state = three_open_items(Pane::Statuses);
    state.status_index = 0;
    // All three positions start away from zero so that the reset caused by a filter change can be
    // seen in each of them. Up from index 0 wraps to 2, the last of the three statuses.
    state.selected = 2;
    state.artifact_index = 3;
    state.scroll = 9;
    EXPECT_EQ(handle_key(state, press(Key::Up)), KeyAction::None);
    EXPECT_EQ(state.status_index, 2u);
    EXPECT_EQ(std::tie(state.selected, state.artifact_index, state.scroll), std::make_tuple(0u, 0u, 0u));
    handle_key(state, press(Key::Down));
    EXPECT_EQ(state.status_index, 0u);
    handle_key(state, press('j'));
    handle_key(state, press('j'));
    EXPECT_EQ(state.status_index, 2u);
    handle_key(state, press('k'));
    EXPECT_EQ(state.status_index, 1u);
}

TEST(HandleKey, ItemKeysMoveTheSelectionAndSAsksForTheStatusCycle) {
    auto state = three_open_items(Pane::TrackedItems);
    handle_key(state, press('j'));
    EXPECT_EQ(state.selected, 1u);
    // In raw mode the line feed byte arrives as Control+j and acts like j.
    handle_key(state, press('j', CONTROL));
    EXPECT_EQ(state.selected, 2u);
    handle_key(state, press(Key::Down));
    EXPECT_EQ(state.selected, 0u);
    handle_key(state, press('k'));
    EXPECT_EQ(state.selected, 2u);
    EXPECT_EQ(handle_key(state, press('s')), KeyAction::CycleStatus);
    EXPECT_EQ(handle_key(state, press('S')), KeyAction::None);

    // The request for a status cycle belongs to the item list alone, so the same key gives no
    // action in the other two panes.
    for (Pane pane : {Pane::Statuses, Pane::Preview}) {
        auto other = three_open_items(pane);
        EXPECT_EQ(handle_key(other, press('s')), KeyAction::None);
    }
}

TEST(HandleKey, PreviewKeysSwitchArtifactsAndScrollWithinBounds) {
    auto state = three_open_items(Pane::Preview);
    handle_key(state, press('l'));
    EXPECT_EQ(state.artifact_index, 1u);
    // Left goes from artifact 1 back to 0, and h then wraps from 0 to 4, the last of five
    // artifacts.
    handle_key(state, press(Key::Left));
    handle_key(state, press('h'));
    EXPECT_EQ(state.artifact_index, 4u);

    handle_key(state, press('k'));
    EXPECT_EQ(state.scroll, 0u);
    // More presses than a 16-bit value can count. Scroll has to stop at 65535, since wrapping
    // would bring it back near the top, to 4464.
    for (int i = 0; i < 70000; ++i) handle_key(state, press('j'));
    EXPECT_EQ(state.scroll, 65535u);
    handle_key(state, press(Key::Up));
    EXPECT_EQ(state.scroll, 65534u);
}

}  // namespace
}  // namespace tavrin_workflow::tui
