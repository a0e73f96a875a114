#include "tui/keymap.h"

#include <limits>

namespace tavrin_workflow::tui {

namespace {

using terminal::Key;
using terminal::KeyEvent;

bool is_char(const KeyEvent& key, char32_t c) { return key.code.key == Key::character && key.code.code_point == c; }

Pane next_pane(Pane pane) {
    switch (pane) {
        case Pane::Statuses: return Pane::TrackedItems;
        case Pane::TrackedItems: return Pane::Preview;
        case Pane::Preview: return Pane::Statuses;
    }
    return Pane::Statuses;
}

Pane previous_pane(Pane pane) { return next_pane(next_pane(pane)); }

void move_filter(AppState& state, std::size_t step) {
    state.status_index = (state.status_index + step) % 3;
    state.selected = 0;
    state.artifact_index = 0;
    state.scroll = 0;
}

void handle_statuses(AppState& state, const KeyEvent& key) {
    if (key.code.key == Key::up || is_char(key, 'k')) {
        move_filter(state, 2);
    } else if (key.code.key == Key::down || is_char(key, 'j')) {
        move_filter(state, 1);
    } else if (key.code.key == Key::right || key.code.key == Key::enter) {
        state.focus = Pane::TrackedItems;
    }
}

KeyAction handle_tracked_items(AppState& state, const KeyEvent& key) {
    if (key.code.key == Key::up || is_char(key, 'k')) {
        state.previous_item();
    } else if (key.code.key == Key::down || is_char(key, 'j')) {
        state.next_item();
    } else if (key.code.key == Key::left || is_char(key, 'h')) {
        state.focus = Pane::Statuses;
    } else if (key.code.key == Key::right || is_char(key, 'l') || key.code.key == Key::enter) {
        state.focus = Pane::Preview;
    } else if (is_char(key, 's')) {
        return KeyAction::cycle_status;
    }
    return KeyAction::none;
}

void handle_preview(AppState& state, const KeyEvent& key) {
    if (key.code.key == Key::left || is_char(key, 'h')) {
        state.previous_artifact();
    } else if (key.code.key == Key::right || is_char(key, 'l')) {
        state.next_artifact();
    } else if (key.code.key == Key::up || is_char(key, 'k')) {
        if (state.scroll > 0) --state.scroll;
    } else if (key.code.key == Key::down || is_char(key, 'j')) {
        if (state.scroll < std::numeric_limits<std::uint16_t>::max()) ++state.scroll;
    } else if (key.code.key == Key::esc && key.modifiers.control) {
        state.focus = Pane::TrackedItems;
    }
}

}  // namespace

KeyAction handle_key(AppState& state, const KeyEvent& key) {
    if (key.code.key == Key::tab) {
        state.focus = next_pane(state.focus);
        return KeyAction::none;
    }
    if (key.code.key == Key::back_tab) {
        state.focus = previous_pane(state.focus);
        return KeyAction::none;
    }
    if (!key.modifiers.control && (is_char(key, 'q') || key.code.key == Key::esc)) return KeyAction::quit;

    switch (state.focus) {
        case Pane::Statuses: handle_statuses(state, key); break;
        case Pane::TrackedItems: return handle_tracked_items(state, key);
        case Pane::Preview: handle_preview(state, key); break;
    }
    return KeyAction::none;
}

}  // namespace tavrin_workflow::tui
