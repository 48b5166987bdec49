// The image library's settings objects list their published properties in their
// order (see support/PublishedOrder.h).
#include <gtest/gtest.h>

#include "images/UxGraph.h"
#include "support/PublishedOrder.h"

namespace {

// clang-format off
const std::vector<PublishedOrderRow>& Table() {
    static const std::vector<PublishedOrderRow> table = {
        {"TUxGradient", Maker<TUxGradient>(),
         {"Direction", "EndColor", "StartColor", "StepCount", "Visible"}},
    };
    return table;
}
// clang-format on

TEST(PublishedOrder, EverySettingsObjectListsItsPropertiesInItsOrder) { ExpectPublishedInOrder(Table()); }

}  // namespace
