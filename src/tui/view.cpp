/*
 * Sorts the positions of the items into one list per status value, in a single pass that keeps
 * them ascending.
 */
#include "tui/view.h"

#include "status/status_file.h"

namespace tavrin_workflow::tui {

using status::STATUS_VALUES;

ItemView make_view(const AppState& state) {
    ItemView view;
    for (std::size_t index = 0; index < state.items.size(); ++index) {
        const std::string_view status = state.items[index].status();
        for (std::size_t value = 0; value < STATUS_VALUES.size(); ++value) {
            // An item whose status equals none of the values lands in no list, so the lists
            // together can hold fewer entries than `items`.
            if (status == STATUS_VALUES[value]) {
                view.by_status[value].push_back(index);
                break;
            }
        }
    }
    return view;
}

}  // namespace tavrin_workflow::tui
