#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "tui/data.h"

namespace tavrin_workflow::tui {

/// Positions in an `ItemList`, ascending.
using VisibleList = std::span<const std::size_t>;

/// The loaded items in display order, and for every status filter at once
/// the positions of the items it shows. Scanning every item is the one part
/// of a key or a frame that grows with the repository, so it is done once
/// per load, not per key or per frame. Copies share one load, so copying
/// a whole state costs what its other fields do.
class ItemList {
public:
    ItemList() : ItemList(std::vector<TrackedItem>{}) {}
    /// Takes a load; implicit, since a load becomes a state's items.
    ItemList(std::vector<TrackedItem> items);
    ItemList(std::initializer_list<TrackedItem> items) : ItemList(std::vector<TrackedItem>(items)) {}

    [[nodiscard]] std::size_t size() const { return data_->items.size(); }
    [[nodiscard]] bool empty() const { return data_->items.empty(); }
    [[nodiscard]] const TrackedItem& operator[](std::size_t position) const { return data_->items[position]; }
    [[nodiscard]] auto begin() const { return data_->items.cbegin(); }
    [[nodiscard]] auto end() const { return data_->items.cend(); }

    /// The positions of the items whose status is exactly `STATUS_VALUES[value]`.
    [[nodiscard]] VisibleList with_status(std::size_t value) const { return data_->by_status[value]; }

    /// The same items in the same order; copies of one load compare at once.
    bool operator==(const ItemList& other) const { return data_ == other.data_ || data_->items == other.data_->items; }

private:
    struct Data {
        std::vector<TrackedItem> items;
        std::array<std::vector<std::size_t>, 3> by_status;
    };
    std::shared_ptr<const Data> data_;
};

}  // namespace tavrin_workflow::tui
