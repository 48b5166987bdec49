// TImage: shows its picture on the parent's surface. Drawing on the picture's bitmap
// shows at once: the drawn area of the image (and of whatever lies above it) is
// repainted on the parent's surface right after each drawing operation.
#include "platform/framework/Image.h"

#include <algorithm>

#include "platform/framework/QtBridge.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Picture.h"

using namespace fw::detail;

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>()) {
    SetControlStyle(ControlStyle() << csReplicatable);
    SetBounds(0, 0, 105, 105);
    picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(watched_); bitmap && picture_->Graphic() == bitmap) {
        // Both handlers capture this image, so they are cleared before it goes away.
        bitmap->Canvas()->OnPainted = nullptr;
        bitmap->Canvas()->OnChanging = nullptr;
    }
}

void TImage::SetPicture(TPicture* value) { picture_->Assign(value); }

// Hides the inherited Canvas: callers get the bitmap's canvas, not the one on the parent's
// surface. The handlers are attached before it is returned, so the very first drawing is already
// followed.
TCanvas* TImage::Canvas() {
    TGraphic* graphic = picture_->Graphic();
    if (graphic && !dynamic_cast<TBitmap*>(graphic))
        throw EInvalidOperation("Can only modify an image if it contains a bitmap");
    if (!graphic) {
        TBitmap* bitmap = picture_->Bitmap();
        bitmap->SetSize(Width(), Height());
    }
    WatchBitmap();
    return picture_->Bitmap()->Canvas();
}

void TImage::WatchBitmap() {
    TGraphic* graphic = picture_->Graphic();
    if (graphic == watched_) return;
    watched_ = graphic;
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
        // One drawing operation passes through two handlers: OnChanging sets drawing_, which makes
        // the next PictureChanged return early, and OnPainted repaints just the drawn area.
        bitmap->Canvas()->OnChanging = [this](TObject*) { drawing_ = true; };
        bitmap->Canvas()->OnPainted = [this](const TRect& area) { PictureDrawn(area); };
    }
}

// Stretching wins over centring. A centred picture larger than the control gets a negative offset:
// 140 pixels in a width of 100 start at -20, cutting both sides equally.
TRect TImage::DestRect() const {
    const int w = picture_->Width();
    const int h = picture_->Height();
    if (stretch_) return Rect(0, 0, Width(), Height());
    if (center_) {
        const int x = (Width() - w) / 2;
        const int y = (Height() - h) / 2;
        return Rect(x, y, x + w, y + h);
    }
    return Rect(0, 0, w, h);
}

void TImage::PictureDrawn(const TRect& area) {
    if (!Visible() || !Parent() || !Parent()->Showing()) return;
    TGraphic* graphic = picture_->Graphic();
    if (!graphic || graphic->Transparent()) return;  // repainted with the parent when the loop runs
    // The drawn area in control coordinates (scaled when the picture is stretched).
    const TRect dest = DestRect();
    TRect part = area;
    if (graphic->Width() > 0 && graphic->Height() > 0) {
        const double sx = static_cast<double>(dest.Width()) / graphic->Width();
        const double sy = static_cast<double>(dest.Height()) / graphic->Height();
        // The left and top edges round down and the right and bottom edges round up, so no partly
        // touched pixel is missed. At a scale of 0.5, columns 11 to 21 map to 5.5 and 10.5 and
        // become 5 to 11.
        part = Rect(dest.Left + static_cast<int>(area.Left * sx), dest.Top + static_cast<int>(area.Top * sy),
                    dest.Left + static_cast<int>(area.Right * sx + 0.999999),
                    dest.Top + static_cast<int>(area.Bottom * sy + 0.999999));
    }
    // RepaintOpaquePart expects the parent's coordinates, hence the shift by the control's
    // position.
    RepaintOpaquePart(Offset(part, Left(), Top()));
}

void TImage::PictureChanged() {
    // The flag is used up by one notification, so the next change that is not a drawing runs the
    // full update below.
    if (drawing_) {  // a drawing operation on the bitmap: shown by PictureDrawn
        drawing_ = false;
        return;
    }
    WatchBitmap();
    TGraphic* graphic = picture_->Graphic();
    if (AutoSize() && picture_->Width() > 0 && picture_->Height() > 0)
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    if (graphic) {
        if (!dynamic_cast<TIcon*>(graphic) && graphic->Transparent() != transparent_)
            graphic->SetTransparent(transparent_);
        // csOpaque is claimed only if the picture hides everything behind it. A 50 by 50 picture
        // in a control of 105 by 105, not stretched, leaves a border where the parent must show,
        // so the style is removed.
        const bool covers = stretch_ || (graphic->Width() >= Width() && graphic->Height() >= Height());
        SetControlStyle(!graphic->Transparent() && covers ? ControlStyle() << csOpaque
                                                          : ControlStyle() >> csOpaque);
    } else {
        SetControlStyle(ControlStyle() >> csOpaque);
    }
    Invalidate();
}

void TImage::SetStretch(bool value) {
    if (stretch_ == value) return;
    stretch_ = value;
    // Stretching decides whether the picture covers the control, so csOpaque has to be worked out
    // again; a plain Invalidate would leave it stale.
    PictureChanged();
}

void TImage::SetCenter(bool value) {
    if (center_ == value) return;
    center_ = value;
    PictureChanged();
}

void TImage::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    PictureChanged();
}

void TImage::SetAutoSize(bool value) {
    TGraphicControl::SetAutoSize(value);
    // The resizing itself happens in PictureChanged; turning the option off keeps the present
    // size.
    if (value) PictureChanged();
}

void TImage::Paint() {
    TGraphic* graphic = picture_->Graphic();
    if (!graphic || graphic->Empty()) return;
    // The qualified call is essential: this class's own Canvas would return the bitmap's canvas
    // and the picture would be drawn onto itself.
    TGraphicControl::Canvas()->StretchDraw(DestRect(), graphic);
}
