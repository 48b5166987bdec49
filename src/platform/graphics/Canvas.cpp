// The canvas: its target (an image, or a device's painter), pen, brush and font, clip,
// origin and saved states, pixels and the lock; and the inside its sources share
// (CanvasPrivate.h). Figures, curves, text and copies have sources of their own.
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsErrors.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/ThreadLending.h"

namespace fw::detail {

QString ToQString(const AnsiString& text) {
    // Straight into the string's own buffer: every byte is one UTF-16 unit.
    const std::string& bytes = text.str();
    // The buffer starts uninitialized, so the loop must write exactly as many units as there are
    // bytes.
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* unit = out.data();
    for (const char c : bytes) {
        // Plain char may be signed: byte 0xE9 would then be -23, pass the test below 0x80 and miss
        // the code page lookup.
        const auto byte = static_cast<unsigned char>(c);
        *unit++ = QChar(static_cast<char16_t>(byte < 0x80 ? byte : Cp1252ToCodePoint(byte)));
    }
    return out;
}

TRect IntersectRects(const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    // Rectangles that don't meet give crossed edges: 0..10 and 20..30 across make Left 20 and
    // Right 10. They are folded to zeros so that callers get one plain empty result.
    if (r.IsEmpty()) return {0, 0, 0, 0};
    return r;
}

TRect UnionRects(const TRect& a, const TRect& b) {
    // An empty rectangle adds nothing, not even its position; taking its corners into the minimum
    // would stretch the union towards it.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

TRect NormalizedRect(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

TRect OffsetRect(const TRect& r, std::int64_t dx, std::int64_t dy) {
    return {HeldSum(r.Left, dx), HeldSum(r.Top, dy), HeldSum(r.Right, dx), HeldSum(r.Bottom, dy)};
}

TRect HeldNearClip(const TCanvas& canvas, const TRect& logical, int margin) {
    return HeldNear(logical, canvas.ClipRect(), margin);
}

// Takes one of three ways: a device without a clip is used as it stands and only adjusted, a
// device with a clip is saved here and restored by the destructor, and an image gets a painter of
// its own that lives as long as this object.
CanvasPainter::CanvasPainter(TCanvas& canvas) {
    if (QPainter* device = CanvasAccess::DevicePainter(canvas)) {
        painter_ = device;
        if (!CanvasAccess::HasClip(canvas)) {
            Establish(canvas);
            return;
        }
        saved_ = true;
        painter_->save();
        // The device's painter may still carry the translation of an earlier operation; without
        // the reset the origin would be added to it a second time.
        painter_->resetTransform();
        painter_->setClipping(false);
    } else {
        own_.emplace(CanvasAccess::Image(canvas));
        painter_ = &*own_;
    }
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, !canvas.Monochrome());
    // The clip is in device coordinates, so it must be set before the translation. Set afterwards,
    // Qt would read it as logical and shift it by the origin.
    if (CanvasAccess::HasClip(canvas)) painter_->setClipRect(ToQRect(CanvasAccess::DeviceClip(canvas)));
    const TPoint origin = canvas.Origin();
    painter_->translate(origin.x, origin.y);
}

// A device's painter (a printer's document) draws for this canvas alone. It is not
// saved and restored around each operation: a document device carries every change
// of state it is given (a PDF a state block around each text), so only what differs
// from the canvas's state is set.
void CanvasPainter::Establish(const TCanvas& canvas) {
    QPainter& p = *painter_;
    const QPainter::RenderHints wanted = canvas.Monochrome() ? QPainter::RenderHints() : QPainter::TextAntialiasing;
    const QPainter::RenderHints kept = QPainter::Antialiasing | QPainter::TextAntialiasing;
    // Only the two hints the canvas cares about are compared, so others set on the device neither
    // count as a difference nor get changed.
    if ((p.renderHints() & kept) != wanted) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, !canvas.Monochrome());
    }
    const TPoint origin = canvas.Origin();
    const QTransform at = QTransform::fromTranslate(origin.x, origin.y);
    if (p.transform() != at) p.setTransform(at);
    // Remembered because ApplyPenMode may change the mode during the operation; the destructor
    // puts this one back.
    mode_ = p.compositionMode();
}

CanvasPainter::~CanvasPainter() {
    if (own_) {
        own_->end();
    } else if (saved_) {
        painter_->restore();
    } else {
        // No state was saved on this way, so what an operation may have left behind, a composition
        // mode or a clip, is undone by hand, and only where it differs.
        if (painter_->compositionMode() != mode_) painter_->setCompositionMode(mode_);
        if (painter_->hasClipping()) painter_->setClipRect(QRect(), Qt::NoClip);
    }
}

namespace {

Qt::BrushStyle QtBrushStyle(TBrushStyle style) {
    switch (style) {
        case bsSolid: return Qt::SolidPattern;
        case bsClear: return Qt::NoBrush;
        case bsHorizontal: return Qt::HorPattern;
        case bsVertical: return Qt::VerPattern;
        case bsFDiagonal: return Qt::FDiagPattern;
        case bsBDiagonal: return Qt::BDiagPattern;
        case bsCross: return Qt::CrossPattern;
        case bsDiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

}  // namespace

// The platform's 8 x 8 hatch patterns: true where the hatch line lies.
bool HatchBit(TBrushStyle style, int x, int y) {
    // The mask also works left of and above zero: -1 & 7 is 7, where -1 % 8 would be -1 and break
    // the pattern at the axis.
    const int cx = x & 7;
    const int cy = y & 7;
    switch (style) {
        case bsHorizontal: return cy == 7;
        case bsVertical: return cx == 7;
        case bsFDiagonal: return cx == cy;
        // The line falls from right to left: row 0 has its point at column 7, row 7 at column 0.
        case bsBDiagonal: return cx == 7 - cy;
        case bsCross: return cx == 7 || cy == 7;
        case bsDiagCross: return cx == cy || cx == 7 - cy;
        // Solid and clear brushes both land here, so a caller has to rule out bsClear before
        // asking.
        default: return true;
    }
}

// R2_ code (1..16) of a pen mode.
int BinaryOpOf(TPenMode mode) {
    switch (mode) {
        case pmBlack: return 1;
        case pmNotMerge: return 2;
        case pmMaskNotPen: return 3;
        case pmNotCopy: return 4;
        case pmMaskPenNot: return 5;
        case pmNot: return 6;
        case pmXor: return 7;
        case pmNotMask: return 8;
        case pmMask: return 9;
        case pmNotXor: return 10;
        case pmNop: return 11;
        case pmMergeNotPen: return 12;
        case pmCopy: return 13;
        case pmMergePenNot: return 14;
        case pmMerge: return 15;
        case pmWhite: return 16;
    }
    // A value outside the enumeration draws as pmCopy.
    return 13;
}


// The canvas must have an image, as its pointer is used without a test. The buffer borrows the
// image's memory and is good only while that image keeps its pixels in place.
PixelBuffer CanvasAccess::Buffer(TCanvas& c) {
    PixelBuffer buf;
    QImage* image = c.image_;
    // The non-const bits() detaches a shared QImage first, so drawing doesn't reach other copies
    // of the picture.
    buf.bits = reinterpret_cast<std::uint32_t*>(image->bits());
    // The stride counts pixels, not bytes; SetImage lets in only formats of 4 bytes per pixel.
    buf.stride = static_cast<int>(image->bytesPerLine() / 4);
    buf.width = image->width();
    buf.height = image->height();
    buf.clip = c.DeviceClip();
    return buf;
}

QPen CanvasAccess::PainterPen(const TCanvas& c) {
    const TPen* pen = c.Pen();
    if (pen->Style() == psClear) return QPen(Qt::NoPen);
    const int width = std::max(1, pen->Width());
    QPen qpen(ToQColor(c.DevicePixel(pen->Color())));
    // A wide pen returns before the dash pattern is looked up, so dashed styles come out solid at
    // widths above 1.
    if (width > 1) {
        qpen.setWidth(width);
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
        return qpen;
    }
    // One device pixel (a hairline on the printer).
    qpen.setWidth(0);
    qpen.setCapStyle(Qt::FlatCap);
    qpen.setJoinStyle(Qt::MiterJoin);
    const DashPattern dash = DashPatternFor(pen->Style());
    if (dash.runs) {
        QList<qreal> runs;
        for (int i = 0; i < dash.count; ++i) runs << dash.runs[i];
        qpen.setDashPattern(runs);
    }
    return qpen;
}

QBrush CanvasAccess::PainterBrush(const TCanvas& c) {
    const TBrush* brush = c.Brush();
    return QBrush(ToQColor(c.DevicePixel(brush->Color())), QtBrushStyle(brush->Style()));
}

// Call this after the pen and brush are set on the painter, since black and white modes recolour
// the ones found there. False means that nothing is to be drawn.
bool CanvasAccess::ApplyPenMode(const TCanvas& c, QPainter& p) {
    using CM = QPainter::CompositionMode;
    CM mode = QPainter::CompositionMode_SourceOver;
    switch (c.Pen()->Mode()) {
        case pmNop: return false;
        case pmCopy:
        case pmBlack:
        case pmWhite: mode = QPainter::CompositionMode_SourceOver; break;
        case pmNot: mode = QPainter::RasterOp_NotDestination; break;
        case pmNotCopy: mode = QPainter::RasterOp_NotSource; break;
        case pmMergePenNot: mode = QPainter::RasterOp_SourceOrNotDestination; break;
        case pmMaskPenNot: mode = QPainter::RasterOp_SourceAndNotDestination; break;
        case pmMergeNotPen: mode = QPainter::RasterOp_NotSourceOrDestination; break;
        case pmMaskNotPen: mode = QPainter::RasterOp_NotSourceAndDestination; break;
        case pmMerge: mode = QPainter::RasterOp_SourceOrDestination; break;
        case pmNotMerge: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
        case pmMask: mode = QPainter::RasterOp_SourceAndDestination; break;
        case pmNotMask: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
        case pmXor: mode = QPainter::RasterOp_SourceXorDestination; break;
        case pmNotXor: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    }
    p.setCompositionMode(static_cast<CM>(mode));
    if (c.Pen()->Mode() == pmBlack || c.Pen()->Mode() == pmWhite) {
        // These two modes ignore the tools' colours: the source is painted normally, but in fixed
        // black or white. Only the colour is replaced, so an absent pen or a hatch stays as it
        // was.
        const QColor fixed = c.Pen()->Mode() == pmBlack ? QColor(Qt::black) : QColor(Qt::white);
        QPen pen = p.pen();
        pen.setColor(fixed);
        p.setPen(pen);
        QBrush brush = p.brush();
        brush.setColor(fixed);
        p.setBrush(brush);
    }
    return true;
}

void CanvasAccess::MakeOpaque(TCanvas& c, const TRect& deviceRect) {
    if (!c.image_) return;
    // Limited to the image but not to the canvas's clip, so the row writes below stay inside the
    // picture.
    const TRect r = IntersectRects(deviceRect, {0, 0, c.image_->width(), c.image_->height()});
    for (int y = r.Top; y < r.Bottom; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(c.image_->scanLine(y));
        // Sets alpha to 255 and leaves the colour alone: 0x00123456 becomes 0xFF123456.
        for (int x = r.Left; x < r.Right; ++x) row[x] |= 0xFF000000u;
    }
}

}  // namespace fw::detail

using namespace fw::detail;


// ---------------------------------------------------------------- construction

TCanvas::TCanvas()
    : pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()), font_(std::make_unique<TFont>()) {
    pen_->OnChange = [this](TObject* sender) { ToolChanged(sender); };
    brush_->OnChange = [this](TObject* sender) { ToolChanged(sender); };
    font_->OnChange = [this](TObject* sender) { ToolChanged(sender); };
    // The handlers run only on later changes, so the colours of the fresh tools are copied here
    // once.
    textColor_ = font_->Color();
    bkColor_ = brush_->Color();
}

TCanvas::TCanvas(QImage* image) : TCanvas() { SetImage(image); }

TCanvas::~TCanvas() = default;

// Text and background values are copies kept beside the tools, and a change of font or brush
// overwrites them. The pen needs no branch, as nothing is copied from it here.
void TCanvas::ToolChanged(TObject* sender) {
    if (sender == font_.get()) {
        textColor_ = font_->Color();
        // A change that leaves the font's shape equal keeps the cache, so it is rebuilt only when
        // the shape differs.
        if (textCache_ && !(textCache_->shape == FontShape(*font_))) textCache_.reset();
    } else if (sender == brush_.get()) {
        bkColor_ = brush_->Color();
        // Only a solid brush paints the background; clear and hatched ones leave it transparent.
        bkMode_ = brush_->Style() == bsSolid ? OPAQUE : TRANSPARENT;
    }
}

void TCanvas::SetImage(QImage* image) {
    // Tested before any member is touched, so a refused image leaves the canvas on its former
    // target. A null pointer passes and leaves the canvas with no target and a size of 0 x 0.
    if (image && !image->isNull() && image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
        throw EInvalidGraphicOperation("A canvas draws only into 32-bit images");
    painter_ = nullptr;
    printer_ = false;
    image_ = image;
    deviceWidth_ = image ? image->width() : 0;
    deviceHeight_ = image ? image->height() : 0;
    // A device may have left its own resolution behind. The font is told only when it differs,
    // which spares it a needless change.
    if (dpiY_ != ScreenPixelsPerInch) {
        dpiX_ = dpiY_ = ScreenPixelsPerInch;
        font_->SetPixelsPerInch(ScreenPixelsPerInch);
    }
    // Clip, origin and saved states belong to the former target and mean nothing on the new one.
    hasClip_ = false;
    origin_ = {0, 0};
    saved_.clear();
}

void TCanvas::AttachDevice(QPainter* painter, int width, int height, int dpiX, int dpiY, bool printer) {
    image_ = nullptr;
    painter_ = painter;
    printer_ = printer;
    deviceWidth_ = width;
    deviceHeight_ = height;
    dpiX_ = dpiX > 0 ? dpiX : ScreenPixelsPerInch;
    dpiY_ = dpiY > 0 ? dpiY : ScreenPixelsPerInch;
    // The font follows the vertical resolution, which may differ from the horizontal one.
    font_->SetPixelsPerInch(dpiY_);
    hasClip_ = false;
    origin_ = {0, 0};
    saved_.clear();
    penPos_ = {0, 0};
    dashPosition_ = 0;
}

// Forgets the painter without ending or deleting it. The resolution stays until the next SetImage
// or AttachDevice.
void TCanvas::DetachDevice() {
    painter_ = nullptr;
    deviceWidth_ = deviceHeight_ = 0;
}

int TCanvas::DeviceWidth() const { return deviceWidth_; }
int TCanvas::DeviceHeight() const { return deviceHeight_; }

void TCanvas::RequireTarget() const {
    if (!HandleAllocated()) throw EInvalidGraphicOperation("Canvas does not allow drawing");
}

void TCanvas::Changing() {
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

void TCanvas::Painted(TRect deviceRect) {
    // Painted areas are reported for images only; a device has no picture here to refresh from.
    if (!image_ || !OnPainted) return;
    // Clamped by hand to the surface: {-5, 0, 20, 10} on an image 16 wide is reported as {0, 0,
    // 16, 10}, and an area wholly outside is not reported.
    if (deviceRect.Left < 0) deviceRect.Left = 0;
    if (deviceRect.Top < 0) deviceRect.Top = 0;
    if (deviceRect.Right > deviceWidth_) deviceRect.Right = deviceWidth_;
    if (deviceRect.Bottom > deviceHeight_) deviceRect.Bottom = deviceHeight_;
    if (deviceRect.IsEmpty()) return;
    OnPainted(deviceRect);
}

void TCanvas::NotifyPainted(const TRect& deviceRect) {
    // The area goes out before the general change, so a listener to both knows what was painted
    // when OnChange arrives. OnChange comes even if the area was empty.
    Painted(deviceRect);
    Changed();
}

TPoint TCanvas::ToDevice(int x, int y) const { return {HeldSum(x, origin_.x), HeldSum(y, origin_.y)}; }

TRect TCanvas::DeviceClip() const {
    const TRect surface{0, 0, deviceWidth_, deviceHeight_};
    // clip_ may reach beyond the surface, as the setters don't trim it; every use has to go
    // through here or test the surface too.
    return hasClip_ ? IntersectRects(surface, clip_) : surface;
}

std::uint32_t TCanvas::DevicePixel(TColor color) const {
    const std::uint32_t pixel = PixelOf(color);
    return monochrome_ ? MonochromePixel(pixel) : pixel;
}

void TCanvas::SetPenPos(TPoint value) {
    penPos_ = value;
    // Moving the pen starts the dash pattern afresh, so the next line doesn't continue the former
    // one's dashes.
    dashPosition_ = 0;
}

// ---------------------------------------------------------------- clip and state

TRect TCanvas::ClipRect() const {
    if (!HandleAllocated()) return {0, 0, 0, 0};
    // Widened to 64 bits before the sign is turned, because negating the smallest int would
    // overflow.
    return OffsetRect(DeviceClip(), -std::int64_t{origin_.x}, -std::int64_t{origin_.y});
}

void TCanvas::SetClipRect(const TRect& rect) {
    // Stored in device coordinates, so a later move of the origin leaves the clip where it is.
    clip_ = OffsetRect(rect, origin_.x, origin_.y);
    hasClip_ = true;
}

void TCanvas::IntersectClipRect(const TRect& rect) {
    const TRect device = OffsetRect(rect, origin_.x, origin_.y);
    clip_ = hasClip_ ? IntersectRects(clip_, device) : device;
    hasClip_ = true;
}

void TCanvas::ResetClipRect() { hasClip_ = false; }

int TCanvas::SaveState() {
    auto pen = std::make_shared<TPen>();
    // The tools are copied, not shared, so later changes to the canvas's pen, brush or font don't
    // reach the saved state.
    pen->Assign(pen_.get());
    auto brush = std::make_shared<TBrush>();
    brush->Assign(brush_.get());
    auto font = std::make_shared<TFont>();
    font->SetPixelsPerInch(font_->PixelsPerInch());  // no rescaling on the way back
    font->Assign(font_.get());
    saved_.push_back({hasClip_, clip_, origin_, textColor_, bkColor_, bkMode_, textAlign_, polyFillMode_, penPos_,
                      std::move(pen), std::move(brush), std::move(font)});
    // The number is the depth after saving, so the first state is 1, and 0 never names one.
    return static_cast<int>(saved_.size());
}

bool TCanvas::RestoreState(int id) {
    const int count = static_cast<int>(saved_.size());
    // A positive number names a state, a negative one counts back from the latest: with three
    // saved, 2 gives index 1 and -1 gives index 2. With 0 the index is -1 and the call fails
    // without changing anything.
    const int index = id < 0 ? count + id : id - 1;
    if (index < 0 || index >= count) return false;
    // Moved out first, since the resize destroys this entry together with all states saved after
    // it.
    const SavedState s = std::move(saved_[static_cast<std::size_t>(index)]);
    saved_.resize(static_cast<std::size_t>(index));
    // The tools first: taking them back sets the text and background colours and the
    // background mode from them, which the saved device values then override (they
    // may have been set apart from the tools).
    pen_->Assign(s.pen.get());
    brush_->Assign(s.brush.get());
    font_->Assign(s.font.get());
    hasClip_ = s.hasClip;
    clip_ = s.clip;
    origin_ = s.origin;
    textColor_ = s.textColor;
    bkColor_ = s.bkColor;
    bkMode_ = s.bkMode;
    textAlign_ = s.textAlign;
    polyFillMode_ = s.polyFillMode;
    penPos_ = s.penPos;
    return true;
}

// ---------------------------------------------------------------- pixels

TColor TCanvas::Pixels(int x, int y) const {
    // A device's painter can't be read back, so it answers -1, as does a point outside the clip.
    if (!image_) return -1;
    const TPoint d = ToDevice(x, y);
    if (!DeviceClip().Contains(d)) return -1;
    const auto* row = reinterpret_cast<const std::uint32_t*>(image_->constScanLine(d.y));
    return ColorOfPixel(row[d.x]);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    RequireTarget();
    Changing();
    const TPoint d = ToDevice(x, y);
    if (image_) {
        if (d.x >= 0 && d.y >= 0 && d.x < deviceWidth_ && d.y < deviceHeight_ &&
            (!hasClip_ || clip_.Contains(d))) {
            reinterpret_cast<std::uint32_t*>(image_->scanLine(d.y))[d.x] = DevicePixel(color);
            // Right and bottom are exclusive, so this is one pixel. It is known to lie inside the
            // surface and needs no clamping by Painted.
            if (OnPainted) OnPainted({d.x, d.y, d.x + 1, d.y + 1});
        }
    } else if (DeviceClip().Contains(d)) {  // (a pixel off the page is not handed on)
        CanvasPainter p(*this);
        // Uses the logical x and y, not d: the painter already translates by the origin, which
        // would otherwise count twice.
        p->fillRect(QRect(QPoint(x, y), QPoint(x, y)), ToQColor(DevicePixel(color)));
    }
    Changed();
}

// ---------------------------------------------------------------- locking

bool TCanvas::LentToThisThread() const {
    const std::thread::id lender = fw::LendingThread();
    // An empty id means no lender. Without that test it would equal the empty owner_ of an
    // unlocked canvas and pass for a loan.
    return lender != std::thread::id() && owner_.load() == lender;
}

void TCanvas::Lock() {
    if (!lock_.try_lock()) {
        // The thread that lent itself to this one holds the lock, so waiting for it could block
        // both. The loan is only counted, and lock_ stays with the lender.
        if (LentToThisThread()) {
            ++lent_;
            ++lockCount_;
            return;
        }
        lock_.lock();
    }
    // Nested locks of the owner only raise the depth; the owner's id is stored with the first.
    if (ownDepth_++ == 0) owner_.store(std::this_thread::get_id());
    ++lockCount_;
}

bool TCanvas::TryLock() {
    if (!lock_.try_lock()) {
        if (!LentToThisThread()) return false;
        ++lent_;
        ++lockCount_;
        return true;
    }
    if (ownDepth_++ == 0) owner_.store(std::this_thread::get_id());
    ++lockCount_;
    return true;
}

void TCanvas::Unlock() {
    // A borrowing thread isn't the owner and never took lock_, so it gives back only its count. If
    // the lender locked once and the borrower once, lockCount_ falls from 2 to 1 and the lender
    // still holds the lock.
    if (owner_.load() != std::this_thread::get_id() && lent_ > 0) {
        --lent_;
        --lockCount_;
        return;
    }
    --lockCount_;
    // The owner is cleared while the lock is still held; after unlock another thread may already
    // have stored its own id, which this would wipe out.
    if (--ownDepth_ == 0) owner_.store(std::thread::id());
    lock_.unlock();
}
