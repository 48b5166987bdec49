/*
 * Supplies the type information of the published enumerations, the progress counter and the byte
 * logic. The type information is built on the first call and kept in a function-local static, so
 * later calls return the same pointer.
 */
#include "numerics/ZelTypes.h"

#include "platform/runtime/Published.h"

std::int32_t ProcStat = 0;
std::function<void(std::int32_t)> MathFeedBackProc;

namespace zel {

const TTypeInfo* BoundingBoxTypeInfo() {
    // The names repeat TBoundingBox and kBoundingBoxNames in the same order; a new member has to
    // be added in all three places.
    static const TTypeInfo* info = MakeEnumTypeInfo("TBoundingBox", {"bbNone", "bbFrame", "bbFaces"});
    return info;
}

const TTypeInfo* ColorSchemeTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TColorScheme", {"csBWG", "csSystem"});
    return info;
}

const TTypeInfo* FigTypeTypeInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TFigType", {"ftNoFigs", "ftNum", "ftTime", "ftDateTime", "ftUserText"});
    return info;
}

const TTypeInfo* FrameStyleTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TFrameStyle", {"fsNone", "fsSimple", "fsLowered", "fsRaised", "fsEmbossed", "fsEngraved"});
    return info;
}

const TTypeInfo* MouseActModeTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TMouseActMode", {"maNone", "maPan", "maPanHoriz", "maPanVert", "maRubberBand", "maZoom", "maZoomWind",
                          "maZoomWindPos", "maZoomDrag", "maDragCrossH", "maDragLabel", "maRotate", "maRotAndZoom",
                          "maRotXOnly", "maRotZOnly"});
    return info;
}

void ReportProgress() {
    ++ProcStat;
    // Calling an empty std::function throws bad_function_call, hence the test.
    if (MathFeedBackProc) MathFeedBackProc(ProcStat);
}

}  // namespace zel

std::uint8_t CombineBytes(std::uint8_t a, std::uint8_t b, TLogicOp Op) {
    switch (Op) {
    case loAND: return a & b;
    case loOR: return a | b;
    case loXOR: return a ^ b;
    // ~b is computed as an int, and the cast cuts it back to a byte: with a = 0x3C and b = 0x0F it
    // is 0xF0, and the result 0x30.
    case loANDNot: return a & static_cast<std::uint8_t>(~b);
    case loORNot: return a | static_cast<std::uint8_t>(~b);
    case loXORNot: return a ^ static_cast<std::uint8_t>(~b);
    }
    // Reached only for an Op outside the enumerators; the receiver byte then stays unchanged.
    return a;
}
