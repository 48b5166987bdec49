#pragma once
// The type information of the gauge family's enumerations that several of its
// widgets publish, made once so that every widget names their values alike.
#include "platform/runtime/Published.h"

const TTypeInfo* GvOrientationTypeInfo();      // TGvOrientation: voVertical, voHorizontal
const TTypeInfo* GvTextAlignmentTypeInfo();    // TGvTextAlignment: vtaLeft, vtaCenter, ...
const TTypeInfo* GvImageTextLayoutTypeInfo();  // TGvImageTextLayout: ImageLeft, ImageRight, ...
const TTypeInfo* ThreadPriorityTypeInfo();     // TThreadPriority: tpIdle .. tpTimeCritical
