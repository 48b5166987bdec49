// Rectangles, the foreground test and the wait cursor.
#include "ux/WindowUtils.h"

#include "platform/framework/Forms.h"
#include "platform/framework/Screen.h"

namespace {
int waitCount = 0;
TCursor savedCursor = crDefault;
}  // namespace

bool PointInRect(const TPoint& P, const TRect& R) {
    return P.x >= R.Left && P.x <= R.Right && P.y >= R.Top && P.y <= R.Bottom;
}

// Both tests matter: there must be an active form, and that form must itself report being active.
bool IsForegroundTask() {
    const TCustomForm* form = Screen->ActiveForm();
    return form != nullptr && form->Active();
}

void StartWait() {
    // Only the outermost call saves the pointer; a nested one would save the hourglass. After two
    // StartWait calls the first StopWait leaves the hourglass up.
    if (waitCount == 0) {
        savedCursor = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
    }
    ++waitCount;
}

void StopWait() {
    if (waitCount == 0) return;
    if (--waitCount == 0) Screen->SetCursor(savedCursor);
}
