/*
 * Derives a raised image, a sunken image and a hit mask from one bitmap and runs a button on them.
 * A change of the bitmap reaches BitmapChanged, which resizes the control, rebuilds all three and
 * repaints; while a form loads it does nothing, and Loaded makes up for it. Paint chooses the
 * image by down_, while the mouse methods ask PtInMask whether the pointer is on the shape. The
 * pixel work goes through Outside, a snapshot of which pixels have the transparent colour.
 */
#include "gauges/GvShapeBtn.h"

#include <span>
#include <vector>

#include "gauges/GvUtils.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/framework/Screen.h"
#include "platform/graphics/Canvas.h"

namespace {

// A step from a shape pixel to the edge pixel it causes: {1, 0} paints the pixel to the right of
// the shape.
struct Offset {
    int dx;
    int dy;
};

// The sides of the two bevel rings around the outline, bottom-right first.
constexpr Offset kRing1BottomRight[] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
// Together with the five bottom-right offsets these make up the eight neighbours of a pixel. The
// two mixed corners, {1, -1} and {-1, 1}, belong to the bottom-right side.
constexpr Offset kRing1TopLeft[] = {{-1, 0}, {-1, -1}, {0, -1}};
constexpr Offset kRing2BottomRight[] = {{2, -2}, {2, -1}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {-1, 2}, {-2, 2}};
// With the nine offsets above, these seven complete the 16 pixels at distance two.
constexpr Offset kRing2TopLeft[] = {{-2, 1}, {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}, {0, -2}, {1, -2}};

// Which pixels of a picture have its transparent colour (row by row).
struct Outside {
    int width = 0;
    int height = 0;
    std::vector<bool> transparent;

    // The key must have its top byte clear, as KeyOf returns it, because the comparison masks that
    // byte out of each pixel.
    Outside(const TBitmap& picture, std::uint32_t key) : width(picture.Width()), height(picture.Height()) {
        transparent.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* row = picture.ScanLine(y);
            for (int x = 0; x < width; ++x) transparent[Index(x, y)] = (row[x] & 0xFFFFFFu) == key;
        }
    }
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x); }
    // Points beyond the picture count as outside, so PaintEdge can probe past the border without a
    // check of its own.
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && !transparent[Index(x, y)]; }
};

// Turns a TColor, with red in the low byte, into an opaque pixel with blue in the low byte:
// 0x0000FF (red) becomes 0xFFFF0000. ColorToRGB first resolves system colours such as clBtnShadow.
std::uint32_t Rgb32(TColor color) {
    const TColor rgb = ColorToRGB(color);
    return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// Paints Colour on the pixels of Target that are transparent in Work and covered
// by the shape moved by one of the offsets.
void PaintEdge(const Outside& shape, const Outside& work, std::span<const Offset> offsets, TColor colour, TBitmap* target) {
    // Only pixels within the picture are visited, so a shape needs a margin of two transparent
    // pixels on each side for its bevel to show in full.
    const std::uint32_t pixel = Rgb32(colour);
    for (int y = 0; y < shape.height; ++y) {
        std::uint32_t* row = target->ScanLine(y);
        for (int x = 0; x < shape.width; ++x) {
            if (!work.transparent[work.Index(x, y)]) continue;
            for (const Offset& o : offsets) {
                // The offset is subtracted to look back at the source: with offset {1, 0}, pixel
                // (11, 10) is painted if (10, 10) lies in the shape. One match is enough, hence
                // the break.
                if (shape.Inside(x - o.dx, y - o.dy)) {
                    row[x] = pixel;
                    break;
                }
            }
        }
    }
    // The rows were written directly, past the canvas, so the canvas is told which area changed.
    target->Canvas()->NotifyPainted(Rect(0, 0, shape.width, shape.height));
}

std::uint32_t KeyOf(const TBitmap& shape) {
    return Rgb32(shape.TransparentColor()) & 0xFFFFFFu;
}

}  // namespace

namespace {

const bool kShapeBtnPublished = fw::PublishOnFirstUse([] {
    using B = TGvShapeBtn;
    fw::Publish<B, TControl>("TGvShapeBtn")
        .Object("Bitmap", BitmapClassInfo(), &B::Bitmap, &B::SetBitmap)
        .Boolean("Transparent", &B::Transparent, &B::SetTransparent, false)
        .String("Caption", &B::Caption, &B::SetCaption)
        .InOrder({"Bitmap", "Transparent", "Anchors", "Constraints", "Caption", "Color", "DragCursor", "DragKind",
                  "DragMode", "Enabled", "Font", "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu",
                  "ShowHint", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TGvShapeBtn::TGvShapeBtn(TComponent* AOwner)
    : TGvGraphicImageControl(AOwner), bitmap_(std::make_unique<TBitmap>()), bitmapUp_(std::make_unique<TBitmap>()),
      bitmapDown_(std::make_unique<TBitmap>()), maskBitmap_(std::make_unique<TBitmap>()) {
    SetBounds(Left(), Top(), 50, 50);
    SetControlStyle(ControlStyle() << csCaptureMouse << csOpaque >> csDoubleClicks);
    SetColor(clBtnFace);
    SetParentColor(false);
    SetParentFont(true);
    bitmap_->OnChange = [this](TObject*) { BitmapChanged(); };
}

TGvShapeBtn::~TGvShapeBtn() { bitmap_->OnChange = nullptr; }

// A null or empty Shape leaves Target as it was. For a 5 by 5 picture whose only shape pixel is
// (2, 2), the up state paints five dark and three light pixels around it and then 16 black ones;
// the down state swaps light and dark and blackens only the seven at the top left.
void TGvShapeBtn::Create3DBitmap(const TBitmap* Shape, bool Down, TBitmap* Target) {
    if (!Shape || !Target || Shape->Empty()) return;
    Target->Assign(const_cast<TBitmap*>(Shape));
    Target->SetTransparentMode(tmAuto);
    const std::uint32_t key = KeyOf(*Shape);
    const Outside shape(*Shape, key);
    const TColor light = Down ? clBtnShadow : clBtnHighlight;
    const TColor dark = Down ? clBtnHighlight : clBtnShadow;
    {
        // Both sides of the first ring test this one snapshot, so where they overlap, in notches
        // of the shape, the light side painted second wins.
        const Outside work(*Target, key);
        PaintEdge(shape, work, kRing1BottomRight, dark, Target);
        PaintEdge(shape, work, kRing1TopLeft, light, Target);
    }
    // A new snapshot, in which the first ring normally no longer counts as transparent; with the
    // old one the black ring would paint over it.
    const Outside work(*Target, key);
    if (!Down) PaintEdge(shape, work, kRing2BottomRight, clBlack, Target);
    PaintEdge(shape, work, kRing2TopLeft, clBlack, Target);
}

// Shape pixels become black, the others white, and PtInMask relies on that black. The mask comes
// from the original bitmap, so the bevel around the shape does not react to the mouse.
void TGvShapeBtn::CreateMaskBitmap() {
    if (bitmap_->Empty()) return;
    const Outside shape(*bitmap_, KeyOf(*bitmap_));
    maskBitmap_->SetSize(shape.width, shape.height);
    for (int y = 0; y < shape.height; ++y) {
        std::uint32_t* row = maskBitmap_->ScanLine(y);
        for (int x = 0; x < shape.width; ++x) row[x] = shape.Inside(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
    }
    maskBitmap_->Canvas()->NotifyPainted(Rect(0, 0, shape.width, shape.height));
}

void TGvShapeBtn::BitmapChanged() {
    // Images read from the form must not be rebuilt halfway through loading; Loaded decides
    // afterwards what is still needed.
    if (ComponentState().Contains(csReading) || Loading()) return;
    if (!bitmap_->Empty()) {
        SetBounds(Left(), Top(), bitmap_->Width(), bitmap_->Height());
        const TCursor cursor = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
        Create3DBitmap(bitmap_.get(), false, bitmapUp_.get());
        Create3DBitmap(bitmap_.get(), true, bitmapDown_.get());
        CreateMaskBitmap();
        Screen->SetCursor(cursor);
    } else {
        bitmapUp_->Assign(nullptr);
        bitmapDown_->Assign(nullptr);
        maskBitmap_->Assign(nullptr);
    }
    UpdateControlCanvas();
}

// The mask is not stored with the form, so it is built here even when both bevelled images were
// read.
void TGvShapeBtn::Loaded() {
    TGvGraphicImageControl::Loaded();
    // A form that stored no bevelled images (one built in code) gets them made now.
    if (!bitmap_->Empty() && (bitmapUp_->Empty() || bitmapDown_->Empty())) BitmapChanged();
    else CreateMaskBitmap();
}

// The images follow each other in one stream, so the order must match WriteBitmapData.
void TGvShapeBtn::ReadBitmapData(TStream* Stream) {
    bitmapUp_->LoadFromStream(Stream);
    bitmapDown_->LoadFromStream(Stream);
}

void TGvShapeBtn::WriteBitmapData(TStream* Stream) const {
    bitmapUp_->SaveToStream(Stream);
    bitmapDown_->SaveToStream(Stream);
}

void TGvShapeBtn::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // A shape dictates the size: with a 40 by 20 bitmap, a request for 100 by 100 still gives 40
    // by 20. During loading the requested size is passed on.
    if (bitmap_ && !bitmap_->Empty() && !Loading()) {
        AWidth = bitmap_->Width();
        AHeight = bitmap_->Height();
    }
    TGvGraphicImageControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TGvShapeBtn::Paint() {
    ClearBitmapCanvas();
    TCanvas* b = BitmapCanvas();
    TBitmap* image = down_ ? bitmapDown_.get() : bitmapUp_.get();
    const int shift = down_ ? 1 : 0;
    if (!image->Empty()) {
        b->Brush()->SetColor(Color());
        b->Brush()->SetStyle(Transparent() ? bsClear : bsSolid);
        // The target moves one pixel right and down when pressed but keeps its size, so the image
        // is shifted and not stretched. The caption below moves by the same amount.
        b->BrushCopy(Rect(shift, shift, Width() + shift, Height() + shift), image, BitmapRect(image), Color());
    }
    if (!Caption().IsEmpty()) {
        b->Font()->Assign(Font());
        b->Brush()->SetStyle(bsClear);
        TRect r = gv::detail::MovedRect(ClientRect(), shift, shift);
        b->DrawText(Caption(), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ShowDesignFrame(b);
    TGvGraphicImageControl::Paint();
}

bool TGvShapeBtn::PtInMask(int X, int Y) const {
    if (maskBitmap_->Empty()) return true;
    return maskBitmap_->Canvas()->Pixels(X, Y) == clBlack;
}

void TGvShapeBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && Enabled() && PtInMask(X, Y)) {
        // Set before the inherited call, so Down() is already true when that call runs.
        pressed_ = down_ = true;
        UpdateControlCanvas();
    }
    TGvGraphicImageControl::MouseDown(Button, Shift, X, Y);
}

void TGvShapeBtn::MouseMove(TShiftState Shift, int X, int Y) {
    // Leaving the shape raises the button but keeps pressed_, so returning to the shape lowers it
    // again.
    if (pressed_ && gv::detail::StoreChanged(down_, PtInMask(X, Y))) UpdateControlCanvas();
    TGvGraphicImageControl::MouseMove(Shift, X, Y);
}

void TGvShapeBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    bool clicked = false;
    if (pressed_) {
        // The release point itself decides the click, tested against the mask.
        clicked = PtInMask(X, Y);
        pressed_ = down_ = false;
        UpdateControlCanvas();
    }
    TGvGraphicImageControl::MouseUp(Button, Shift, X, Y);
    // Calls the base version by name because this class overrides Click with an empty body.
    if (clicked) TControl::Click();
}

bool TGvShapeBtn::CMDialogChar(char CharCode) { return gv::detail::ClickOnAccelerator(this, CharCode); }

void TGvShapeBtn::SetParent(TWinControl* AParent) {
    TGvGraphicImageControl::SetParent(AParent);
    accelerator_.Follow(this, [this](char key) { CMDialogChar(key); });
}

void TGvShapeBtn::CMSysColorChange() {
    TGvGraphicImageControl::CMSysColorChange();
    // The bevels hold system colours already resolved to pixel values, so a repaint alone would
    // keep the old ones.
    BitmapChanged();
}

void TGvShapeBtn::CMTextChanged() {
    TGvGraphicImageControl::CMTextChanged();
    accelerator_.Follow(this, [this](char key) { CMDialogChar(key); });
    UpdateControlCanvas();
}

void TGvShapeBtn::CMFontChanged() {
    TGvGraphicImageControl::CMFontChanged();
    UpdateControlCanvas();
}
