#include "github/request.h"

namespace tavrin_workflow::github {

std::strong_ordering SyncItem::operator<=>(const SyncItem& other) const {
    if (auto order = kind <=> other.kind; order != 0) return order;
    // Path comparison goes component by component, and compares the
    // components' bytes as unsigned characters.
    return path.compare(other.path) <=> 0;
}

}  // namespace tavrin_workflow::github
