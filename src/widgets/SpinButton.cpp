/*
 * Draws a two-way step button and turns mouse presses on it into click events that repeat. Mouse
 * events and timer ticks change down_, the half shown pressed, and Paint copies the cached picture
 * that matches it. The pictures are redrawn when the size changes or picturesStale_ is set.
 * startHalf_ remembers where a press began, and dragging_ tells whether moves and the release
 * still matter. Click handlers may destroy the button, so the code that runs them keeps its own
 * copy of alive_ and checks it before touching a member.
 */
#include "widgets/SpinButton.h"

#include <QApplication>
#include <QStyle>

#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Published.h"
#include "utilities/RepeatTimer.h"

namespace {

constexpr unsigned kFirstRepeatDelay = 400;
constexpr unsigned kRepeatInterval = 100;

// The built-in arrows: 6 x 6 monochrome, black on white (white shows the face).
void DrawBuiltInArrow(TBitmap* glyph, bool up) {
    static const char* const kUp[6] = {"......", "..##..", ".####.", "######", "......", "......"};
    static const char* const kDown[6] = {"......", "......", "######", ".####.", "..##..", "......"};
    const char* const* rows = up ? kUp : kDown;
    glyph->Assign(nullptr);
    glyph->SetMonochrome(false);
    glyph->SetSize(6, 6);
    TCanvas* c = glyph->Canvas();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) c->SetPixels(x, y, rows[y][x] == '#' ? clBlack : clWhite);
    glyph->SetMonochrome(true);
    glyph->SetTransparentColor(clDefault);
}

// The two arrows and the control a press focuses (a reference to another control).
const bool kSpinButtonPublished = fw::PublishOnFirstUse([] {
    using B = TUxSpinButton;
    fw::Publish<B, TControl>("TUxSpinButton")
        .Object("DownGlyph", BitmapClassInfo(), &B::DownGlyph, &B::SetDownGlyph)
        .Object("UpGlyph", BitmapClassInfo(), &B::UpGlyph, &B::SetUpGlyph)
        .Object("FocusControl", MakeClassTypeInfo("TWinControl"), &B::FocusControl, &B::SetFocusControl)
        .InOrder({"DownGlyph", "UpGlyph", "FocusControl", "DragCursor", "DragMode", "Enabled", "Visible", "ShowHint",
                  "ParentShowHint", "Anchors", "Constraints", "DragKind"})
        .Creatable();
    return true;
});

}  // namespace

// A scroll bar 12 pixels wide gives 12; one of 21 pixels gives 15.
int DefBtnWidth() {
    const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return scrollBar < 15 ? scrollBar : 15;
}

TUxSpinButton::TUxSpinButton(TComponent* AOwner)
    : TGraphicControl(AOwner),
      upGlyph_(std::make_unique<TBitmap>()),
      downGlyph_(std::make_unique<TBitmap>()),
      topDownPicture_(std::make_unique<TBitmap>()),
      bottomDownPicture_(std::make_unique<TBitmap>()),
      notDownPicture_(std::make_unique<TBitmap>()) {
    SetControlStyle(ControlStyle() << csOpaque);
    DrawBuiltInArrow(upGlyph_.get(), true);
    DrawBuiltInArrow(downGlyph_.get(), false);
    // Attached after the built-in arrows are drawn, so drawing them above does not reach
    // GlyphChanged.
    upGlyph_->OnChange = [this](TObject*) { GlyphChanged(); };
    downGlyph_->OnChange = [this](TObject*) { GlyphChanged(); };
    // The size has to be set before DrawAllBitmap, which takes the pictures' size from Width and
    // Height.
    SetBounds(Left(), Top(), 20, 20);
    DrawAllBitmap();
    startHalf_ = sbNotDown;
}

// Click code still on the stack holds a copy of the shared flag and reads false from it after
// this. The timer and the glyphs hold callbacks that capture this, so they are dropped or cleared
// before the members go.
TUxSpinButton::~TUxSpinButton() {
    *alive_ = false;
    repeatTimer_.reset();
    upGlyph_->OnChange = nullptr;
    downGlyph_->OnChange = nullptr;
}

// --- Properties ---

void TUxSpinButton::SetDown(TSpinButtonState value) {
    if (down_ == value) return;
    down_ = value;
    Repaint();
}

// The bitmap object stays the same and only its content changes, so the OnChange handler set in
// the constructor remains attached.
void TUxSpinButton::SetUpGlyph(TBitmap* value) {
    if (value) upGlyph_->Assign(value);
    else DrawBuiltInArrow(upGlyph_.get(), true);
    GlyphChanged();
}

void TUxSpinButton::SetDownGlyph(TBitmap* value) {
    if (value) downGlyph_->Assign(value);
    else DrawBuiltInArrow(downGlyph_.get(), false);
    GlyphChanged();
}

// The old control's notification is withdrawn before the pointer is replaced, so that just the
// current focus control reports its destruction here.
void TUxSpinButton::SetFocusControl(TWinControl* value) {
    if (focusControl_ == value) return;
    if (focusControl_) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    if (value) value->FreeNotification(this);
}

void TUxSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    // Without this, the next press would call TabStop through a pointer to a destroyed control.
    if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}

// Only marks the pictures; Paint redraws them, so several changes before one paint cost a single
// redraw.
void TUxSpinButton::GlyphChanged() {
    picturesStale_ = true;
    Invalidate();
}

void TUxSpinButton::CMEnabledChanged() {
    TGraphicControl::CMEnabledChanged();
    picturesStale_ = true;
    Invalidate();
}

// --- Drawing ---

TSpinButtonState TUxSpinButton::HalfAt(int W, int H, int X, int Y) {
    if (W <= 0) return sbTopDown;
    // The cast keeps the slope fractional. For a 20 x 10 button and X = 5 the border is 10 - 0.5 *
    // 5 = 7.5, so Y = 7 is the upper half and Y = 8 the lower; integer division would make the
    // slope 0.
    const double border = H - (static_cast<double>(H) / W) * X;
    return Y <= border ? sbTopDown : sbBottomDown;
}

// All three are redrawn together and so share one size, which is why Paint compares the size of
// just one of them.
void TUxSpinButton::DrawAllBitmap() {
    DrawBitmap(topDownPicture_.get(), sbTopDown);
    DrawBitmap(bottomDownPicture_.get(), sbBottomDown);
    DrawBitmap(notDownPicture_.get(), sbNotDown);
}

void TUxSpinButton::DrawBitmap(TBitmap* bitmap, TSpinButtonState state) {
    const int W = Width();
    const int H = Height();
    bitmap->SetSize(W, H);
    TCanvas* c = bitmap->Canvas();
    c->Pen()->SetWidth(1);
    c->Brush()->SetColor(clBtnFace);
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect(0, 0, W, H));

    c->Pen()->SetColor(clWindowFrame);
    c->Rectangle(0, 0, W, H);
    // Starting and ending outside the picture makes the line cover both corner pixels: at 20 x 20
    // it runs through the points where x + y = 19, from (0, 19) to (19, 0).
    c->MoveTo(-1, H);
    c->LineTo(W, -1);

    const bool top = state == sbTopDown;
    const bool bottom = state == sbBottomDown;
    // Light edges at the upper left and dark ones at the lower right look raised; swapping the two
    // colours makes a half look sunken.
    c->Pen()->SetColor(top ? clBtnShadow : clBtnHighlight);
    c->Polyline({Point(1, H - 4), Point(1, 1), Point(W - 3, 1)});
    c->Pen()->SetColor(top ? clBtnHighlight : clBtnShadow);
    // At 20 x 20 this edge lies on x + y = 18, directly above the diagonal. A pressed upper half
    // goes without it.
    if (!top) {
        c->MoveTo(1, H - 3);
        c->LineTo(W - 2, 0);
    }
    c->Pen()->SetColor(bottom ? clBtnHighlight : clBtnShadow);
    c->Polyline({Point(2, H - 2), Point(W - 2, H - 2), Point(W - 2, 1)});
    c->Pen()->SetColor(bottom ? clBtnShadow : clBtnHighlight);
    c->MoveTo(2, H - 2);
    c->LineTo(W - 1, 1);

    TBitmap* up = upGlyph_.get();
    // A pressed upper arrow moves one pixel right and down. At 20 x 20 with a 6 x 6 glyph, 20 / 4
    // - 6 / 2 = 2, so it sits at 3, or at 4 when pressed.
    const int shift = top ? 2 : 1;
    const int upLeft = static_cast<int>(Round(W / 4.0 - up->Width() / 2.0)) + shift;
    const int upTop = static_cast<int>(Round(H / 4.0 - up->Height() / 2.0)) + shift;
    c->BrushCopy(Bounds(upLeft, upTop, up->Width(), up->Height()), up, Rect(0, 0, up->Width(), up->Height()),
                 up->TransparentColor());
    TBitmap* down = downGlyph_.get();
    // Mirrors the upper arrow's offset: 15 - 3 - 1 = 11 at 20 x 20. This arrow stays in place when
    // pressed.
    const int downLeft = static_cast<int>(Round(3.0 * W / 4.0 - down->Width() / 2.0)) - 1;
    const int downTop = static_cast<int>(Round(3.0 * H / 4.0 - down->Height() / 2.0)) - 1;
    c->BrushCopy(Bounds(downLeft, downTop, down->Width(), down->Height()), down,
                 Rect(0, 0, down->Width(), down->Height()), down->TransparentColor());

    // A second dark line, on x + y = 21 at 20 x 20, thickens the shadow below the diagonal and
    // marks the lower half as pressed.
    if (bottom) {
        c->Pen()->SetColor(clBtnShadow);
        c->MoveTo(3, H - 2);
        c->LineTo(W - 1, 2);
    }
}

void TUxSpinButton::Paint() {
    // Disabling the button during a press ends the drag here, so later moves no longer change the
    // pressed half.
    if (!Enabled()) dragging_ = false;
    if (notDownPicture_->Height() != Height() || notDownPicture_->Width() != Width() || picturesStale_)
        DrawAllBitmap();
    picturesStale_ = false;
    TBitmap* picture = down_ == sbTopDown      ? topDownPicture_.get()
                       : down_ == sbBottomDown ? bottomDownPicture_.get()
                                               : notDownPicture_.get();
    Canvas()->Draw(0, 0, picture);
}

// --- Mouse and repeats ---

bool TUxSpinButton::Inside(int X, int Y) const { return X >= 0 && X <= Width() && Y >= 0 && Y <= Height(); }

bool TUxSpinButton::HoldsMouse() const {
    // The framework's mark that the press began here, and the button really still held
    // (a modal box opened by a click takes the release away from this button).
    return ControlState().Contains(csLButtonDown) && (QApplication::mouseButtons() & Qt::LeftButton);
}

void TUxSpinButton::RunClickHandler(const TNotifyEvent& handler) {
    if (!handler) return;
    // A copy is needed because the member alive_ is destroyed together with the button.
    const std::shared_ptr<bool> alive = alive_;
    handler(this);
    if (!*alive) return;
    // If the mouse was let go while the handler ran, the half is shown released. MouseDown relies
    // on this when it compares startHalf_ with down_.
    if (!HoldsMouse() && down_ != sbNotDown) {
        down_ = sbNotDown;
        Invalidate();
    }
}

void TUxSpinButton::TopClick() { RunClickHandler(OnTopClick); }
void TUxSpinButton::BottomClick() { RunClickHandler(OnBottomClick); }

void TUxSpinButton::StartRepeat() {
    if (!repeatTimer_) {
        repeatTimer_ = ux::MakeRepeatTimer(this);
        repeatTimer_->OnTick = [this] { TimerExpired(); };
    }
    // Every press waits the full first delay, even right after an earlier press.
    repeatTimer_->SetEnabled(false);
    // TimerExpired has shortened the interval during an earlier press, so the long delay must be
    // set again.
    repeatTimer_->SetInterval(kFirstRepeatDelay);
    repeatTimer_->SetEnabled(true);
}

void TUxSpinButton::StopRepeat() {
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TUxSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled()) return;
    if (focusControl_ && focusControl_->TabStop() && focusControl_->CanFocus() && !focusControl_->Focused())
        focusControl_->SetFocus();
    // The click runs before the pressed face is painted and before the timer starts, so the first
    // delay counts from the handler's return.
    if (down_ == sbNotDown) {
        startHalf_ = sbNotDown;
        const std::shared_ptr<bool> alive = alive_;
        if (HalfAt(Width(), Height(), X, Y) == sbTopDown) {
            down_ = sbTopDown;
            TopClick();
        } else {
            down_ = sbBottomDown;
            BottomClick();
        }
        if (!*alive) return;
        // startHalf_ is still sbNotDown here, so the two differ while the half is pressed. They
        // are equal if RunClickHandler has already released it, and then there is nothing to
        // repaint.
        if (startHalf_ != down_) {
            startHalf_ = down_;
            Repaint();
        }
        StartRepeat();
    }
    dragging_ = true;
}

void TUxSpinButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    // With a press begun at (5, 5) on a 20 x 20 button, a move to (15, 15) crosses into the lower
    // half and gives sbNotDown, as startHalf_ is sbTopDown. Moving back presses the upper half
    // again without a click; the next tick brings one.
    TSpinButtonState now = down_;
    if (!Inside(X, Y)) {
        now = sbNotDown;
    } else if (HalfAt(Width(), Height(), X, Y) == sbTopDown) {
        if (down_ != sbTopDown) now = startHalf_ == sbTopDown ? sbTopDown : sbNotDown;
    } else {
        if (down_ != sbBottomDown) now = startHalf_ == sbBottomDown ? sbBottomDown : sbNotDown;
    }
    SetDown(now);
}

void TUxSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!dragging_) return;
    dragging_ = false;
    startHalf_ = sbNotDown;
    SetDown(sbNotDown);
    StopRepeat();
}

void TUxSpinButton::TimerExpired() {
    // Matters on the first tick, which ends the long delay: a held button clicks at about 0, 400,
    // 500 and 600 ms if its handlers are quick.
    repeatTimer_->SetInterval(kRepeatInterval);
    if (down_ == sbNotDown) {
        // During a drag the timer keeps running without clicks, so that repeats go on when the
        // mouse returns to the starting half.
        if (!dragging_) StopRepeat();
        return;
    }
    if (!HoldsMouse()) {
        // The press ended where this button could not see it: show it released.
        dragging_ = false;
        startHalf_ = sbNotDown;
        SetDown(sbNotDown);
        StopRepeat();
        return;
    }
    const std::shared_ptr<bool> alive = alive_;
    try {
        if (down_ == sbBottomDown) BottomClick();
        else TopClick();
    } catch (...) {
        // A handler that throws is not called again by the timer. It may also have destroyed the
        // button first, hence the check before StopRepeat.
        if (*alive) StopRepeat();
        throw;
    }
}
