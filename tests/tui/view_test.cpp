#include "tui/view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "status/status_file.h"

namespace tavrin_workflow::tui {
namespace {

using status::TrackedKind;

TrackedItem item(std::string name, std::string status, TrackedKind kind = TrackedKind::Workstream) {
    return TrackedItem{"/repo/" + name, std::move(name), std::move(status), "", "", {}, kind};
}

// The view stands in for the state's own scans in every frame, so it must
// agree with them for every filter, selection and artifact, in range or not.
TEST(ItemView, AgreesWithTheStatesOwnScans) {
    AppState state{.items = {item("a", "open"), item("b", "Open"), item("c", "completed"), item("d", "open "),
                             item("e", "open", TrackedKind::Patch), item("f", "proposed"), item("g", "")}};
    for (std::size_t filter = 0; filter < 3; ++filter) {
        state.status_index = filter;
        const ItemView view = make_view(state);
        EXPECT_EQ(view.visible, visible_indices(state)) << filter;
        for (std::size_t value = 0; value < 3; ++value) {
            EXPECT_EQ(view.counts[value], static_cast<std::size_t>(std::ranges::count(
                                              state.items, status::STATUS_VALUES[value], &TrackedItem::status)))
                << value;
        }
        for (std::size_t selected = 0; selected < 4; ++selected) {
            for (std::size_t artifact = 0; artifact < 6; ++artifact) {
                state.selected = selected;
                state.artifact_index = artifact;
                SCOPED_TRACE(::testing::Message() << filter << "/" << selected << "/" << artifact);
                EXPECT_EQ(view.current_item(state), state.current_item());
                EXPECT_EQ(view.current_artifact(state), state.current_artifact());
            }
        }
    }
}

}  // namespace
}  // namespace tavrin_workflow::tui
