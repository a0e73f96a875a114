/*
 * Checks the order in which SyncItemSet yields its items: workstreams before patches, then by
 * path, component by component.
 */
#include "github/request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin_workflow::github {
namespace {

using status::TrackedKind;

TEST(SyncItemSet, OrdersWorkstreamsFirstThenByPathBytes) {
    const std::filesystem::path ws = "/r/workflow/workstreams";
    const std::filesystem::path patches = "/r/workflow/patches";
    SyncItemSet items;
    // Eight items go in out of order, with 10-billing twice, and seven must come out.
    for (const auto& item : std::vector<SyncItem>{
             {TrackedKind::Patch, patches / "0001-x.md"},
             {TrackedKind::Workstream, ws / "9-search"},
             {TrackedKind::Workstream, ws / "\xc3\xa9-accent"},
             {TrackedKind::Workstream, ws / "10-billing"},
             {TrackedKind::Workstream, ws / "10-billing"},
             {TrackedKind::Workstream, ws / "Zeta"},
             {TrackedKind::Workstream, ws / "10"},
             {TrackedKind::Patch, patches / "0000-a.md"},
         }) {
        items.insert(item);
    }
    std::vector<std::string> order;
    for (const auto& item : items) order.push_back(item.path.filename().string());
    // Names compare as bytes, not as numbers, so "10-billing" precedes "9-search". The accented
    // name starts with 0xC3 and comes after "Zeta" only if bytes count as unsigned.
    EXPECT_EQ(order, (std::vector<std::string>{"10", "10-billing", "9-search", "Zeta", "\xc3\xa9-accent", "0000-a.md",
                                               "0001-x.md"}));
}

TEST(SyncItemSet, ComparesComponentByComponent) {
    // As whole texts "a-b/c" sorts before "a/b"; component by component "a" is a prefix of "a-b".
    const SyncItem shorter{TrackedKind::Workstream, "r/a/b"};
    // The whole texts would sort the other way because '-' (0x2D) is below '/' (0x2F).
    const SyncItem longer{TrackedKind::Workstream, "r/a-b/c"};
    EXPECT_LT(shorter, longer);
    EXPECT_LT((SyncItem{TrackedKind::Workstream, "r/a"}), (SyncItem{TrackedKind::Workstream, "r/a/b"}));
    // Kind outranks path, so "z" precedes "a" here.
    EXPECT_LT((SyncItem{TrackedKind::Workstream, "z"}), (SyncItem{TrackedKind::Patch, "a"}));
}

}  // namespace
}  // namespace tavrin_workflow::github
