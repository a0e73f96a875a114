/*
 * Pins down how AppState filters items by status, moves its selection and artifact, and carries
 * both over when the item list is replaced. Each test builds a state from literal items, sets the
 * indices directly, performs a move or refresh and reads the result back. The rule behind most
 * cases is that selected counts positions in the filtered list, not in items, so the helpers go
 * through visible_indices and current_item to name what is selected. Out-of-range indices are set
 * on purpose, because the state has to answer them with an empty result.
 */
#include "tui/state.h"

#include <gtest/gtest.h>

namespace tavrin_workflow::tui {
namespace {

using status::TrackedKind;

// Items differ only in name, status and kind; they share one root path, and the remaining fields
// stay empty because no test here reads them.
TrackedItem item(std::string name, std::string status, TrackedKind kind = TrackedKind::Workstream) {
    return TrackedItem{SharedPath("/repo"), name, std::move(status), "", "", {}, kind};
}

// Copies the visible list into a plain vector so that a test can compare it with a literal list of
// indices into items.
std::vector<std::size_t> positions(const AppState& state) {
    const VisibleList visible = visible_indices(state);
    return {visible.begin(), visible.end()};
}

std::string current_name(const AppState& state) {
    const TrackedItem* current = state.current_item();
    return current ? std::string(current->display_name()) : "<none>";
}

/// alpha (open), beta (completed), gamma (open), filtered on "open".
AppState three_items() {
    // With the default filter the visible indices are {0, 2}: selected 0 means alpha and selected
    // 1 means gamma.
    return AppState{.items = {item("alpha", "open"), item("beta", "completed"), item("gamma", "open")}};
}

TEST(AppState, StartsOnTheOpenFilterWithTheItemPaneFocused) {
    const AppState state{.items = {item("alpha", "open")}};
    EXPECT_EQ(state.message, std::nullopt);
    EXPECT_EQ(state.status_index, 1u);
    EXPECT_EQ(state.selected, 0u);
    EXPECT_EQ(state.artifact_index, 0u);
    EXPECT_EQ(state.scroll, 0u);
    EXPECT_EQ(state.focus, Pane::TrackedItems);
}

TEST(AppState, VisibleListMatchesTheFilterExactly) {
    // "Open" and "open " differ from "open" by case and by a trailing space, so neither appears
    // under any of the three filters tried below.
    AppState state{.items = {item("a", "open"), item("b", "Open"), item("c", "completed"), item("d", "open "),
                             item("e", "open"), item("f", "proposed")}};
    EXPECT_EQ(positions(state), (std::vector<std::size_t>{0, 4}));
    state.status_index = 0;
    EXPECT_EQ(positions(state), std::vector<std::size_t>{5});
    state.status_index = 2;
    EXPECT_EQ(positions(state), std::vector<std::size_t>{2});
}

TEST(AppState, CurrentItemIsThePositionInTheVisibleList) {
    AppState state = three_items();
    state.selected = 1;
    EXPECT_EQ(current_name(state), "gamma");
    // Two items are visible, so position 2 is one past the end although items has a third entry.
    // The lookup must give null rather than clamp.
    state.selected = 2;
    EXPECT_EQ(state.current_item(), nullptr);
    EXPECT_EQ(state.current_artifact(), std::nullopt);
}

TEST(AppState, CurrentArtifactIsNoneOutsideTheItemsArtifacts) {
    AppState state{.items = {item("001-a", "open"), item("0002-b", "open", TrackedKind::Patch)}};
    // A workstream offers five artifacts, so index 4 is its last and 5 is outside. The patch
    // offers one, which makes index 1 already too far.
    state.artifact_index = 4;
    EXPECT_EQ(state.current_artifact(), ArtifactKind::Tasks);
    state.artifact_index = 5;
    EXPECT_EQ(state.current_artifact(), std::nullopt);
    state.selected = 1;
    state.artifact_index = 0;
    EXPECT_EQ(state.current_artifact(), ArtifactKind::Patch);
    state.artifact_index = 1;
    EXPECT_EQ(state.current_artifact(), std::nullopt);
}

TEST(AppState, ItemSelectionWrapsAndResetsArtifactAndScroll) {
    AppState state = three_items();
    // Starts on gamma, the last visible item, so that the next step has to wrap to alpha. Non-zero
    // artifact and scroll values make their reset observable.
    state.selected = 1;
    state.artifact_index = 3;
    state.scroll = 7;
    state.next_item();
    EXPECT_EQ(current_name(state), "alpha");
    EXPECT_EQ(state.artifact_index, 0u);
    EXPECT_EQ(state.scroll, 0u);

    state.artifact_index = 2;
    state.scroll = 4;
    state.previous_item();
    EXPECT_EQ(current_name(state), "gamma");
    EXPECT_EQ(state.artifact_index, 0u);
    EXPECT_EQ(state.scroll, 0u);
    state.previous_item();
    EXPECT_EQ(current_name(state), "alpha");
}

TEST(AppState, WithNothingVisibleMovesOnlyResetTheirOwnIndex) {
    struct Case {
        const char* name;
        void (AppState::*move)();
        std::size_t selected;
        std::size_t artifact_index;
    };
    // The expected numbers show which index each move touches: item moves zero selected and leave
    // artifact 3, while artifact moves zero the artifact and leave selected 2.
    const Case cases[] = {
        {"next_item", &AppState::next_item, 0, 3},
        {"previous_item", &AppState::previous_item, 0, 3},
        {"next_artifact", &AppState::next_artifact, 2, 0},
        {"previous_artifact", &AppState::previous_artifact, 2, 0},
    };
    for (const auto& c : cases) {
        // The only item is completed and the filter is "open", so the visible list is empty while
        // items is not.
        AppState state{.items = {item("beta", "completed")}};
        state.selected = 2;
        state.artifact_index = 3;
        state.scroll = 9;
        (state.*c.move)();
        EXPECT_EQ(state.selected, c.selected) << c.name;
        EXPECT_EQ(state.artifact_index, c.artifact_index) << c.name;
        EXPECT_EQ(state.scroll, 9u) << c.name;
    }
}

TEST(AppState, ArtifactsCycleThroughTheCurrentItemsOwn) {
    AppState state{.items = {item("001-a", "open"), item("0002-b", "open", TrackedKind::Patch)}};
    std::vector<ArtifactKind> seen;
    // Six steps over five artifacts make the last recorded entry Status again, which proves the
    // wrap. The index must stay in range throughout, since the optional is dereferenced without a
    // check.
    for (int step = 0; step < 6; ++step) {
        seen.push_back(*state.current_artifact());
        state.scroll = 3;
        state.next_artifact();
        EXPECT_EQ(state.scroll, 0u);
    }
    EXPECT_EQ(seen, (std::vector<ArtifactKind>{ArtifactKind::Status, ArtifactKind::Spec, ArtifactKind::Ux,
                                               ArtifactKind::Plan, ArtifactKind::Tasks, ArtifactKind::Status}));
    state.artifact_index = 0;
    state.previous_artifact();
    EXPECT_EQ(state.current_artifact(), ArtifactKind::Tasks);

    state.selected = 1;
    state.artifact_index = 0;
    // With a single artifact both directions come back to it, yet the scroll is still reset.
    for (auto move : {&AppState::next_artifact, &AppState::previous_artifact}) {
        state.scroll = 5;
        (state.*move)();
        EXPECT_EQ(state.current_artifact(), ArtifactKind::Patch);
        EXPECT_EQ(state.scroll, 0u);
    }
}

TEST(AppState, RefreshFollowsTheCurrentItemByName) {
    AppState state = three_items();
    state.selected = 1;  // gamma
    state.artifact_index = 2;
    state.scroll = 6;
    state.message = "Updated workstream beta to open";
    state.focus = Pane::Preview;
    // Gamma was at visible position 1 and is at 0 in the new list, so selected has to change for
    // the same item to stay current. The scroll is dropped even though the item and its artifact
    // are kept.
    state.refresh({item("gamma", "open"), item("alpha", "open"), item("delta", "open")});
    EXPECT_EQ(state.selected, 0u);
    EXPECT_EQ(current_name(state), "gamma");
    EXPECT_EQ(state.artifact_index, 2u);
    EXPECT_EQ(state.scroll, 0u);
    EXPECT_EQ(state.status_index, 1u);
    EXPECT_EQ(state.message, "Updated workstream beta to open");
    EXPECT_EQ(state.focus, Pane::Preview);
}

TEST(AppState, RefreshWithoutTheCurrentItemKeepsOrClampsThePosition) {
    struct Case {
        const char* what;
        std::size_t selected;
        std::vector<TrackedItem> reloaded;
        std::size_t expected;
    };
    // In the first case alpha leaves the filter and position 0 now holds gamma. In the second only
    // alpha is visible, so position 1 is clamped to 0. In the third position 5 names no item, and
    // two visible entries clamp it to 1.
    const Case cases[] = {
        {"same position", 0,
         {item("alpha", "completed"), item("beta", "completed"), item("gamma", "open"), item("delta", "open")}, 0},
        {"clamped to the last", 1, {item("alpha", "open"), item("beta", "completed"), item("gamma", "completed")}, 0},
        {"no current item before", 5, {item("alpha", "open"), item("gamma", "open")}, 1},
    };
    for (const auto& c : cases) {
        AppState state = three_items();
        state.selected = c.selected;
        state.refresh(c.reloaded);
        EXPECT_EQ(state.selected, c.expected) << c.what;
    }
}

TEST(AppState, RefreshWithNothingVisibleResetsSelectionArtifactAndScroll) {
    AppState state = three_items();
    state.selected = 1;
    state.artifact_index = 3;
    state.scroll = 2;
    // Gamma is still in the new list, but as proposed it fails the "open" filter, so being present
    // by name is not enough to keep it selected.
    state.refresh({item("alpha", "completed"), item("gamma", "proposed")});
    EXPECT_EQ(state.selected, 0u);
    EXPECT_EQ(state.artifact_index, 0u);
    EXPECT_EQ(state.scroll, 0u);
}

TEST(AppState, RefreshPicksTheFirstOfTwoItemsSharingTheName) {
    AppState state{.items = {item("004-x", "open"), item("004-x", "open", TrackedKind::Patch)}};
    // Selects the patch. Since refresh matches by name alone, the selection moves to the
    // workstream that comes first, even though the kind differs.
    state.selected = 1;
    state.refresh(state.items);
    EXPECT_EQ(state.selected, 0u);
    EXPECT_EQ(state.current_item()->kind(), TrackedKind::Workstream);
}

TEST(AppState, RefreshKeepsTheArtifactOnlyWhenTheNewItemOffersIt) {
    AppState state{.items = {item("001-a", "open")}};
    state.artifact_index = 3;  // Plan
    // The current item is replaced by another name, but index 3 also exists for the new
    // workstream, so Plan stays selected.
    state.refresh({item("002-b", "open")});
    EXPECT_EQ(state.current_artifact(), ArtifactKind::Plan);

    state.artifact_index = 4;  // Tasks
    // A patch has only index 0, so index 4 cannot be carried over and falls back to the start.
    state.refresh({item("0003-c", "open", TrackedKind::Patch)});
    EXPECT_EQ(state.artifact_index, 0u);
    EXPECT_EQ(state.current_artifact(), ArtifactKind::Patch);
}

TEST(NextStatusValue, CyclesTheVocabularyAndSendsAnythingElseToOpen) {
    // The match is exact: wrong case, an empty value and a trailing space all count as unknown and
    // lead to "open".
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"proposed", "open"}, {"open", "completed"}, {"completed", "proposed"},
        {"Open", "open"},     {"", "open"},          {"completed ", "open"},
    };
    for (const auto& [status, expected] : cases) {
        EXPECT_EQ(next_status_value(status), expected) << status;
    }
}

}  // namespace
}  // namespace tavrin_workflow::tui
