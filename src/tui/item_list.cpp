/*
 * Groups the positions of a load's items by status in one pass; appending in index order keeps
 * each group ascending.
 */
#include "tui/item_list.h"

#include <utility>

#include "status/status_file.h"

namespace tavrin_workflow::tui {

using status::STATUS_VALUES;

ItemList::ItemList(std::vector<TrackedItem> items) {
    auto data = std::make_shared<Data>();
    data->items = std::move(items);
    for (std::size_t index = 0; index < data->items.size(); ++index) {
        const std::string_view status = data->items[index].status();
        for (std::size_t value = 0; value < STATUS_VALUES.size(); ++value) {
            // An item whose status equals none of the values joins no group, so no filter shows
            // it.
            if (status == STATUS_VALUES[value]) {
                data->by_status[value].push_back(index);
                break;
            }
        }
    }
    data_ = std::move(data);
}

}  // namespace tavrin_workflow::tui
