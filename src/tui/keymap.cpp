/*
 * Turns one key press into changes of the application state. Tab and BackTab come first, then the
 * quit keys, so they act alike in every pane; what is left goes to the focused pane's handler.
 * Handlers edit the state in place, while quitting and cycling a status are returned as actions
 * for the caller to carry out.
 */
#include "tui/keymap.h"

#include <limits>

namespace tavrin_workflow::tui {

namespace {

using terminal::Key;
using terminal::KeyEvent;

bool is_char(const KeyEvent& key, char32_t c) { return key.code.key == Key::Character && key.code.code_point == c; }

Pane next_pane(Pane pane) {
    switch (pane) {
        case Pane::Statuses: return Pane::TrackedItems;
        case Pane::TrackedItems: return Pane::Preview;
        case Pane::Preview: return Pane::Statuses;
    }
    return Pane::Statuses;
}

// The three panes form a ring, so two steps forward equal one back: Statuses goes over
// TrackedItems to Preview.
Pane previous_pane(Pane pane) { return next_pane(next_pane(pane)); }

// A step of 2 moves up without an unsigned value going below zero: from 0, (0 + 2) % 3 gives 2.
// Selection, artifact and scroll restart because they belonged to the old filter's list.
void move_filter(AppState& state, std::size_t step) {
    state.status_index = (state.status_index + step) % 3;
    state.selected = 0;
    state.artifact_index = 0;
    state.scroll = 0;
}

void handle_statuses(AppState& state, const KeyEvent& key) {
    if (key.code.key == Key::Up || is_char(key, 'k')) {
        move_filter(state, 2);
    } else if (key.code.key == Key::Down || is_char(key, 'j')) {
        move_filter(state, 1);
    } else if (key.code.key == Key::Right || key.code.key == Key::Enter) {
        state.focus = Pane::TrackedItems;
    }
}

KeyAction handle_tracked_items(AppState& state, const KeyEvent& key) {
    if (key.code.key == Key::Up || is_char(key, 'k')) {
        state.previous_item();
    } else if (key.code.key == Key::Down || is_char(key, 'j')) {
        state.next_item();
    } else if (key.code.key == Key::Left || is_char(key, 'h')) {
        state.focus = Pane::Statuses;
    } else if (key.code.key == Key::Right || is_char(key, 'l') || key.code.key == Key::Enter) {
        state.focus = Pane::Preview;
    } else if (is_char(key, 's')) {
        return KeyAction::CycleStatus;
    }
    return KeyAction::None;
}

void handle_preview(AppState& state, const KeyEvent& key) {
    if (key.code.key == Key::Left || is_char(key, 'h')) {
        state.previous_artifact();
    } else if (key.code.key == Key::Right || is_char(key, 'l')) {
        state.next_artifact();
    } else if (key.code.key == Key::Up || is_char(key, 'k')) {
        if (state.scroll > 0) --state.scroll;
    } else if (key.code.key == Key::Down || is_char(key, 'j')) {
        // Stops at 65535; one more step would wrap a 16-bit scroll back to the top.
        if (state.scroll < std::numeric_limits<std::uint16_t>::max()) ++state.scroll;
    } else if (key.code.key == Key::Esc && key.modifiers.control) {
        // Only Esc with Control arrives here, since `handle_key` has already turned plain Esc into
        // `Quit`.
        state.focus = Pane::TrackedItems;
    }
}

}  // namespace

KeyAction handle_key(AppState& state, const KeyEvent& key) {
    if (key.code.key == Key::Tab) {
        state.focus = next_pane(state.focus);
        return KeyAction::None;
    }
    if (key.code.key == Key::BackTab) {
        state.focus = previous_pane(state.focus);
        return KeyAction::None;
    }
    if (!key.modifiers.control && (is_char(key, 'q') || key.code.key == Key::Esc)) return KeyAction::Quit;

    switch (state.focus) {
        case Pane::Statuses: handle_statuses(state, key); break;
        case Pane::TrackedItems: return handle_tracked_items(state, key);
        case Pane::Preview: handle_preview(state, key); break;
    }
    return KeyAction::None;
}

}  // namespace tavrin_workflow::tui
