/*
 * Builds the type information of four enumerations, each in a function-local static, so the first
 * call makes it and later calls return the same pointer. MakeEnumTypeInfo receives names without
 * numbers, so their order is all that ties a name to its value.
 */
#include "gauges/GvPublishedTypes.h"

const TTypeInfo* GvOrientationTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TGvOrientation", {"voVertical", "voHorizontal"});
    return info;
}

const TTypeInfo* GvTextAlignmentTypeInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TGvTextAlignment", {"vtaLeft", "vtaCenter", "vtaRight", "vtaTopLeft", "vtaTop",
                                              "vtaTopRight", "vtaBottomLeft", "vtaBottom", "vtaBottomRight"});
    return info;
}

const TTypeInfo* GvImageTextLayoutTypeInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TGvImageTextLayout", {"ImageLeft", "ImageRight", "ImageTop", "ImageBottom"});
    return info;
}

const TTypeInfo* ThreadPriorityTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TThreadPriority", {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"});
    return info;
}
