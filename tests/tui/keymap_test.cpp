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
KeyEvent press(char32_t c, KeyModifiers modifiers = {}) { return KeyEvent{KeyCode::character(c), modifiers}; }
constexpr KeyModifiers CONTROL{.shift = false, .control = true, .alt = false};
constexpr KeyModifiers ALT{.shift = false, .control = false, .alt = true};

TrackedItem item(std::string name, std::string status, TrackedKind kind = TrackedKind::Workstream) {
    return TrackedItem{SharedPath("/r"), name, std::move(status), "s", "d", {}, kind};
}

AppState three_open_items(Pane focus) {
    AppState state{.items = {item("a", "open"), item("b", "open"), item("c", "open")}};
    state.focus = focus;
    return state;
}

TEST(HandleKey, QuitsWithQOrEscWithoutControlFromEveryPane) {
    for (Pane pane : {Pane::Statuses, Pane::TrackedItems, Pane::Preview}) {
        auto state = three_open_items(pane);
        EXPECT_EQ(handle_key(state, press('q')), KeyAction::quit);
        EXPECT_EQ(handle_key(state, press(Key::esc)), KeyAction::quit);
        EXPECT_EQ(handle_key(state, press('q', ALT)), KeyAction::quit);
        EXPECT_EQ(handle_key(state, press('q', CONTROL)), KeyAction::none);
        EXPECT_EQ(handle_key(state, press('c', CONTROL)), KeyAction::none);
        EXPECT_EQ(handle_key(state, press('Q')), KeyAction::none);
    }
}

TEST(HandleKey, FocusKeysCycleThePanes) {
    const std::tuple<Pane, KeyEvent, Pane> cases[] = {
        {Pane::Statuses, press(Key::tab), Pane::TrackedItems},
        {Pane::TrackedItems, press(Key::tab), Pane::Preview},
        {Pane::Preview, press(Key::tab), Pane::Statuses},
        {Pane::Statuses, press(Key::back_tab), Pane::Preview},
        {Pane::Preview, press(Key::back_tab, {.shift = true}), Pane::TrackedItems},
        {Pane::TrackedItems, press(Key::back_tab), Pane::Statuses},
        {Pane::Statuses, press(Key::right), Pane::TrackedItems},
        {Pane::Statuses, press(Key::enter), Pane::TrackedItems},
        {Pane::TrackedItems, press(Key::left), Pane::Statuses},
        {Pane::TrackedItems, press('h'), Pane::Statuses},
        {Pane::TrackedItems, press(Key::right), Pane::Preview},
        {Pane::TrackedItems, press('l'), Pane::Preview},
        {Pane::TrackedItems, press(Key::enter), Pane::Preview},
        {Pane::Preview, press(Key::esc, CONTROL), Pane::TrackedItems},
        {Pane::Preview, press(Key::enter), Pane::Preview},
        {Pane::Statuses, press(Key::left), Pane::Statuses},
        {Pane::Statuses, press('l'), Pane::Statuses},
    };
    for (const auto& [from, key, to] : cases) {
        auto state = three_open_items(from);
        state.selected = 1;
        state.scroll = 3;
        EXPECT_EQ(handle_key(state, key), KeyAction::none);
        EXPECT_EQ(state.focus, to) << static_cast<int>(from);
        EXPECT_EQ(state.selected, 1u);
        EXPECT_EQ(state.scroll, 3u);
    }
}

TEST(HandleKey, StatusFilterWrapsAndResetsTheSelection) {
    auto state = three_open_items(Pane::Statuses);
    state.status_index = 0;
    state.selected = 2;
    state.artifact_index = 3;
    state.scroll = 9;
    EXPECT_EQ(handle_key(state, press(Key::up)), KeyAction::none);
    EXPECT_EQ(state.status_index, 2u);
    EXPECT_EQ(std::tie(state.selected, state.artifact_index, state.scroll), std::make_tuple(0u, 0u, 0u));
    handle_key(state, press(Key::down));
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
    handle_key(state, press(Key::down));
    EXPECT_EQ(state.selected, 0u);
    handle_key(state, press('k'));
    EXPECT_EQ(state.selected, 2u);
    EXPECT_EQ(handle_key(state, press('s')), KeyAction::cycle_status);
    EXPECT_EQ(handle_key(state, press('S')), KeyAction::none);

    for (Pane pane : {Pane::Statuses, Pane::Preview}) {
        auto other = three_open_items(pane);
        EXPECT_EQ(handle_key(other, press('s')), KeyAction::none);
    }
}

TEST(HandleKey, PreviewKeysSwitchArtifactsAndScrollWithinBounds) {
    auto state = three_open_items(Pane::Preview);
    handle_key(state, press('l'));
    EXPECT_EQ(state.artifact_index, 1u);
    handle_key(state, press(Key::left));
    handle_key(state, press('h'));
    EXPECT_EQ(state.artifact_index, 4u);

    handle_key(state, press('k'));
    EXPECT_EQ(state.scroll, 0u);
    for (int i = 0; i < 70000; ++i) handle_key(state, press('j'));
    EXPECT_EQ(state.scroll, 65535u);
    handle_key(state, press(Key::up));
    EXPECT_EQ(state.scroll, 65534u);
}

}  // namespace
}  // namespace tavrin_workflow::tui
