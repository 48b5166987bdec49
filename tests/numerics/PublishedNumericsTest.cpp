// The vectors' and matrices' published properties: read and written by name, and
// the components created by their class names.
#include <memory>

#include <gtest/gtest.h>

#include "platform/runtime/Published.h"
#include "numerics/IntMatrix.h"
#include "numerics/IntVector.h"
#include "numerics/Mat3D.h"
#include "numerics/Matrix.h"
#include "numerics/Vector.h"

namespace published_numerics_test {

// Each class name is looked up in the class registry and turned into an object, whose size is then
// set and read back through the property layer, so the whole path by name is covered without
// naming the C++ type. A matrix row count set to -4 must read 1. The two objects built directly
// then show that DataID is published while the matrix has no NrOfElem.
TEST(PublishedNumerics, SizesAndIdentificationByName) {
    struct {
        const char* className;
        const char* size;
        int asked, got;  // a size below 1 becomes 1
    } const cases[] = {
        {"TVector", "NrOfElem", 4, 4},       {"TVector", "NrOfElem", 0, 1},      {"TIntVector", "NrOfElem", 3, 3},
        {"TMatrix", "NrOfColumns", 5, 5},    {"TMatrix", "NrOfRows", -4, 1},     {"TIntMatrix", "NrOfRows", 6, 6},
        {"TMat3D", "NrOfLayers", -3, 1},     {"TMat3D", "NrOfColumns", 2, 2},
    };
    for (const auto& c : cases) {
        const TClassInfo* info = GetClass(c.className);
        ASSERT_NE(info, nullptr) << c.className;
        // Created with a null owner, so the unique_ptr alone deletes the object at the end of each
        // turn.
        std::unique_ptr<TComponent> object(info->Create(nullptr));
        ASSERT_NE(object, nullptr);
        SetPropValue(object.get(), c.size, Variant(c.asked));
        EXPECT_EQ(GetPropValue(object.get(), c.size).AsInteger(), c.got) << c.className << "." << c.size;
    }
    TMatrix m(nullptr);
    SetPropValue(&m, "DataID", Variant("z values"));
    EXPECT_EQ(m.DataID(), AnsiString("z values"));
    EXPECT_FALSE(IsPublishedProp(&m, "NrOfElem"));
    TMat3D cube(nullptr);
    EXPECT_TRUE(IsPublishedProp(&cube, "DataID"));
}

}  // namespace published_numerics_test
