// TGraphicControl: a control that paints on its parent's surface through a canvas
// whose origin is the control's top-left corner and whose clip is its bounds.
#include "platform/framework/QtBridge.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/graphics/Canvas.h"

using namespace fw::detail;

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() {
    // Leave the parent while the canvas still exists, so no repaint reaches it.
    if (Parent()) Parent()->RemoveControl(this);
}

// The canvas is created on first use and then kept. Each call checks that it still points at the
// parent's present surface, so callers should ask for it again instead of holding the pointer
// across a change of parent or surface.
TCanvas* TGraphicControl::Canvas() {
    TWinControl* parent = Parent();
    if (!parent || !parent->surface_)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    ControlAccess::ReadySurface(parent);
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>();
        // The font is copied only here, at creation; CMFontChanged copies later changes.
        canvas_->Font()->Assign(Font());
    }
    // A new generation number means the image the canvas was aimed at may be out of date, even
    // under the same parent.
    if (viewParent_ != parent || viewGeneration_ != parent->surface_->Generation()) RetargetCanvas();
    parent->RegenerateHiddenInvalid(BoundsRect());
    return canvas_.get();
}

// Without a parent surface the canvas is detached from both image and callback, and the cleared
// viewParent_ makes the next Canvas call aim it afresh.
void TGraphicControl::RetargetCanvas() {
    TWinControl* parent = Parent();
    if (!canvas_) return;
    if (!parent || !parent->surface_) {
        canvas_->OnPainted = nullptr;
        canvas_->SetImage(nullptr);
        viewParent_ = nullptr;
        return;
    }
    SurfaceWidget* surface = parent->surface_;
    canvas_->SetImage(&surface->Surface());
    canvas_->SetOrigin(Point(Left(), Top()));
    canvas_->SetClipRect(Rect(0, 0, Width(), Height()));
    canvas_->OnPainted = [surface](const TRect& r) {
        Flusher::Drawn(surface, QRectOf(r));
    };
    viewParent_ = parent;
    viewGeneration_ = surface->Generation();
}

void TGraphicControl::Paint() {}

// The area arrives in the parent's coordinates. For a control at (10, 20), the area (15, 25, 40,
// 50) becomes the clip (5, 5, 30, 30).
void TGraphicControl::PaintOn(const TRect& area) {
    TCanvas* c = Canvas();
    const int saved = c->SaveState();
    c->IntersectClipRect(Offset(area, -Left(), -Top()));
    Guarded(this, [&] { Paint(); });
    c->RestoreState(saved);
}

void TGraphicControl::RepaintOpaquePart(const TRect& area) {
    TWinControl* parent = Parent();
    if (!parent || !Visible() || !parent->Showing()) return;
    const TRect part = Intersection(area, BoundsRect());
    if (!part.IsEmpty()) parent->PaintControls(part, this);
}

void TGraphicControl::BoundsChanged(const TRect& old) {
    if (TWinControl* parent = Parent(); parent && Visible()) {
        // Both rectangles are needed: the old one uncovers what lay beneath, the new one shows the
        // control in its new place.
        parent->InvalidateRect(old);
        parent->InvalidateRect(BoundsRect());
    }
    if (TWinControl* parent = Parent())
        if (auto* surface = dynamic_cast<SurfaceWidget*>(parent->Widget())) surface->GraphicChildMoved();
    // Origin and clip were taken from the old bounds, and the check in Canvas compares only parent
    // and generation, so a move must retarget here.
    if (canvas_ && viewParent_) RetargetCanvas();
}

void TGraphicControl::CMFontChanged() {
    if (canvas_) canvas_->Font()->Assign(Font());
    TControl::CMFontChanged();
}

void CopyParentSurface(const TControl* Control, TCanvas* Dest) {
    if (!Control || !Dest || !Control->Parent()) return;
    TCanvas* surface = fw::detail::ControlAccess::Surface(Control->Parent());
    if (!surface) return;
    const TRect bounds = Control->BoundsRect();
    // The source is in the parent's coordinates, the target starts at zero: a 30 by 40 control at
    // (10, 20) copies (10, 20, 40, 60) to (0, 0, 30, 40).
    Dest->CopyRectRop({0, 0, bounds.Right - bounds.Left, bounds.Bottom - bounds.Top}, surface, bounds, SRCCOPY);
}
