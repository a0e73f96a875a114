/*
 * Derives the view once from a small fixed state, then walks filter, selection and artifact
 * positions and checks that lookups through the view give the same results as the state's own.
 */
#include "tui/view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "status/status_file.h"

namespace tavrin_workflow::tui {
namespace {

using status::TrackedKind;

TrackedItem item(std::string name, std::string status, TrackedKind kind = TrackedKind::Workstream) {
    return TrackedItem{SharedPath("/repo"), name, std::move(status), "", "", {}, kind};
}

// The view stands in for the state's own scans in every key and frame, so
// it must agree with them for every filter, selection and artifact, in
// range or not.
TEST(ItemView, AgreesWithTheStatesOwnScans) {
    // "Open" and "open " differ from "open" only by case or a trailing space, and the empty status
    // is there as an edge case.
    AppState state{.items = {item("a", "open"), item("b", "Open"), item("c", "completed"), item("d", "open "),
                             item("e", "open", TrackedKind::Patch), item("f", "proposed"), item("g", "")}};
    // Built once: the loops below change only the index fields, never the items.
    const ItemView view = make_view(state);
    for (std::size_t filter = 0; filter < 3; ++filter) {
        state.status_index = filter;
        const auto visible = view.visible(state);
        // Copied into a vector so that order is compared as well as membership.
        EXPECT_EQ(std::vector<std::size_t>(visible.begin(), visible.end()), visible_indices(state)) << filter;
        // The count uses exact string equality, so "Open" is not counted as "open".
        EXPECT_EQ(view.by_status[filter].size(), static_cast<std::size_t>(std::ranges::count(
                                                     state.items, status::STATUS_VALUES[filter], &TrackedItem::status)))
            << filter;
        for (std::size_t selected = 0; selected < 4; ++selected) {
            for (std::size_t artifact = 0; artifact < 6; ++artifact) {
                state.selected = selected;
                state.artifact_index = artifact;
                // Labels a failure with its position, such as 1/3/5.
                SCOPED_TRACE(::testing::Message() << filter << "/" << selected << "/" << artifact);
                EXPECT_EQ(state.current_item_in(visible), state.current_item());
                EXPECT_EQ(state.current_artifact_in(visible), state.current_artifact());
            }
        }
    }
}

}  // namespace
}  // namespace tavrin_workflow::tui
