// Animated pointers: a shape whose frames a timer turns. Each turn the new frame goes
// wherever the old one is shown - the application's override pointer and every widget
// that has the pointer as its own - so a pointer set before the turn moves on with it.
#include <algorithm>

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include "platform/framework/CursorShapes.h"
#include "platform/framework/Screen.h"
#include "platform/framework/Timer.h"
#include "platform/graphics/Icon.h"

namespace {

qint64 PictureKey(const QCursor& cursor) { return cursor.pixmap().cacheKey(); }

// The pointer showing `before` shows `now` from here on.
void ShowInstead(qint64 before, const QCursor& now) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (const QCursor* shown = QApplication::overrideCursor(); shown && PictureKey(*shown) == before)
        QApplication::changeOverrideCursor(now);
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->testAttribute(Qt::WA_SetCursor) && PictureKey(widget->cursor()) == before) widget->setCursor(now);
}

void Turn(TCursorShape& shape) {
    const qint64 before = PictureKey(shape.cursor);
    shape.current = (shape.current + 1) % shape.frames.size();
    shape.cursor = shape.frames[shape.current];
    shape.timer->SetInterval(shape.milliseconds[shape.current]);
    ShowInstead(before, shape.cursor);
}

}  // namespace

HCURSOR CreateAnimatedCursor(const std::vector<TCursorFrame>& Frames) {
    TCursorShape shape;
    for (const TCursorFrame& frame : Frames) {
        if (frame.Icon == nullptr || frame.Icon->Empty() || frame.Icon->Image() == nullptr) continue;
        // A picture of its own per frame, so that each frame is told apart where it shows.
        shape.frames.emplace_back(QPixmap::fromImage(*frame.Icon->Image()), frame.HotX, frame.HotY);
        shape.milliseconds.push_back(std::max(frame.Milliseconds, MinCursorFrameMilliseconds));
    }
    if (shape.frames.empty()) return nullptr;
    shape.cursor = shape.frames.front();
    TCursorShape* kept = fw::detail::KeepCursorShape(std::move(shape));
    if (kept->frames.size() > 1) {
        kept->timer = new TTimer(nullptr);  // lives with the shape, to the program's end
        kept->timer->SetInterval(kept->milliseconds.front());
        kept->timer->OnTimer = [kept](TObject*) { Turn(*kept); };
    }
    return kept;
}

int CursorFrameCount(HCURSOR Cursor) {
    if (Cursor == nullptr) return 0;
    return Cursor->frames.empty() ? 1 : static_cast<int>(Cursor->frames.size());
}

int CurrentCursorFrame(HCURSOR Cursor) { return Cursor == nullptr ? 0 : static_cast<int>(Cursor->current); }
