#include "images/ScreenCanvas.h"

#include <algorithm>

#include "platform/framework/ScreenDevice.h"

TScreenCanvas::TScreenCanvas() { CreateHandle(); }

TScreenCanvas::~TScreenCanvas() { FreeHandle(); }

void TScreenCanvas::CreateHandle() {
    if (held_ || !fw::ScreenDeviceAvailable()) return;
    screen_ = QImage();
    RefreshFromScreen();
    if (screen_.isNull()) return;
    const TPoint origin = Origin();
    SetImage(&screen_);
    TCanvas::SetOrigin(origin);
    // The screen changes under the canvas (other programs draw), so every operation
    // starts from the screen's present pixels and puts back the area it changed.
    OnChanging = [this](TObject*) { RefreshFromScreen(); };
    OnPainted = [this](const TRect& area) { fw::WriteScreen(screen_, area); };
    held_ = true;
}

void TScreenCanvas::FreeHandle() {
    if (!held_) return;
    OnChanging = nullptr;
    OnPainted = nullptr;
    const TPoint origin = Origin();
    SetImage(nullptr);
    TCanvas::SetOrigin(origin);
    screen_ = QImage();
    held_ = false;
}

void TScreenCanvas::RefreshFromScreen() {
    const TPoint size = fw::ScreenDeviceSize();
    QImage now = fw::ReadScreen(Rect(0, 0, size.x, size.y));
    if (now.isNull()) return;
    if (screen_.isNull() || screen_.size() != now.size()) {
        screen_ = std::move(now);
        if (held_) SetImage(&screen_);  // the screen was resized
        return;
    }
    // In place: the canvas keeps drawing into the same image.
    for (int y = 0; y < now.height(); ++y)
        std::copy_n(now.constScanLine(y), now.bytesPerLine(), screen_.scanLine(y));
}

void PaintInverseRect(const TPoint& RectOrg, const TPoint& RectEnd) {
    fw::InvertScreenRect(Rect(std::min(RectOrg.x, RectEnd.x), std::min(RectOrg.y, RectEnd.y),
                              std::max(RectOrg.x, RectEnd.x), std::max(RectOrg.y, RectEnd.y)));
}

void DrawInvertFrame(const TRect& ScreenRect, int Width) {
    if (Width <= 0) return;
    TScreenCanvas canvas;
    if (!canvas.HandleAllocated()) return;
    TRect frame = ScreenRect;
    for (int i = 0; i < Width; ++i) {
        canvas.DrawFocusRect(frame);
        frame = Rect(frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1);
    }
}
