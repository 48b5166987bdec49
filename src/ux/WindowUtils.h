#pragma once
// Window and rectangle routines of the component library: the inclusive point test, whether the program holds the active window,
// and the nested wait cursor.
#include "platform/runtime/Types.h"

// The point lies in the rectangle, its right and bottom edges included.
bool PointInRect(const TPoint& P, const TRect& R);
// One of the program's windows is the active window of the desktop.
bool IsForegroundTask();

// Shows the hourglass while work goes on; calls nest, and the last StopWait puts back
// the pointer that was shown when the first StartWait came. A StopWait without a
// StartWait does nothing.
void StartWait();
void StopWait();
