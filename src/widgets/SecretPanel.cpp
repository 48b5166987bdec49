// The scrolling text panel: layout, the off-screen image, scroll steps from the timer
// and starting and stopping.
#include "widgets/SecretPanel.h"

#include <algorithm>

#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/StringUtils.h"
#include "platform/runtime/Strings.h"
#include "utilities/UxTimer.h"

namespace {

// Serves as both the published default and the timer's starting interval, which have to agree.
constexpr unsigned kDefaultInterval = 30;
// Longer lines are cut to this many characters when drawn.
constexpr int kMaxDrawnChars = 255;

bool Blank(const AnsiString& line) { return Trim(line).IsEmpty(); }

// In the order of the published list: the scrolling first, then the panel's frame
// (lowered outside by default).
const bool kSecretPanelPublished = fw::PublishOnFirstUse([] {
    using P = TSecretPanel;
    // BevelOuter is published again because the constructor lowers it. InOrder also names
    // properties not declared in this list, such as Anchors and Font.
    fw::Publish<P, TPanel>("TSecretPanel")
        .Boolean("AsyncDrawing", &P::AsyncDrawing, &P::SetAsyncDrawing, true)
        .Boolean("Active", &P::Active, &P::SetActive, false)
        .Enum("Alignment", AlignmentTypeInfo(), &P::Alignment, &P::SetAlignment, taCenter)
        .Boolean("Cycled", &P::Cycled, &P::SetCycled, false)
        .Object("Glyph", BitmapClassInfo(), &P::Glyph, &P::SetGlyph)
        .Enum("GlyphLayout",
              MakeEnumTypeInfo("TGlyphLayout", {"glGlyphLeft", "glGlyphRight", "glGlyphTop", "glGlyphBottom"}),
              &P::GlyphLayout, &P::SetGlyphLayout, glGlyphLeft)
        .Integer("Interval", &P::Interval, &P::SetInterval, kDefaultInterval)
        .Object("Lines", StringsClassInfo(), &P::Lines, &P::SetLines)
        .Enum("ScrollDirection", MakeEnumTypeInfo("TScrollDirection", {"sdVertical", "sdHorizontal"}),
              &P::ScrollDirection, &P::SetScrollDirection, sdVertical)
        .Enum("TextStyle", PanelBevelTypeInfo(), &P::TextStyle, &P::SetTextStyle, bvNone)
        .Enum("BevelOuter", PanelBevelTypeInfo(), &P::BevelOuter, &P::SetBevelOuter, bvLowered)
        .InOrder({"AsyncDrawing", "Active", "Alignment", "Cycled", "Glyph", "GlyphLayout", "Interval", "Lines",
                  "ScrollDirection", "TextStyle", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode",
                  "Align", "BevelInner", "BevelOuter", "BevelWidth", "BorderWidth", "BorderStyle", "DragCursor",
                  "DragMode", "Color", "Ctl3D", "Font", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
                  "PopupMenu", "ShowHint", "TabOrder", "TabStop", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TSecretPanel::TSecretPanel(TComponent* AOwner) : TPanel(AOwner) {
    // Without this a new panel would take its component name as its caption.
    SetControlStyle(ControlStyle() >> csSetCaption);
    SetBevelOuter(bvLowered);
    timer_ = new TUxTimer(this);
    // The timer stays off until SetActive has built an image for the steps to draw on.
    timer_->SetEnabled(false);
    timer_->SetInterval(kDefaultInterval);
    // SyncEvent is the opposite of asyncDrawing_; SetAsyncDrawing keeps that relation.
    timer_->SetSyncEvent(!asyncDrawing_);
    timer_->SetOnTimer([this](TObject* Sender) { TimerExpired(Sender); });
    lines_ = std::make_unique<TStringList>();
    // Any change to the list, including the one made by SetLines, restarts a running panel from
    // the first line.
    lines_->OnChange = [this](TObject*) { LinesChanged(); };
    glyph_ = std::make_unique<TBitmap>();
}

TSecretPanel::~TSecretPanel() {
    // Stops a running panel while its members still exist; StopPlay is called on this path too.
    SetActive(false);
    // The worker ends before the members its steps read go away.
    delete timer_;
    timer_ = nullptr;
}

// --- Properties ---

unsigned TSecretPanel::Interval() const { return timer_->Interval(); }
void TSecretPanel::SetInterval(unsigned value) { timer_->SetInterval(value); }

TStrings* TSecretPanel::Lines() const { return lines_.get(); }
void TSecretPanel::SetLines(TStrings* value) { lines_->Assign(value); }

void TSecretPanel::SetAsyncDrawing(bool value) {
    if (value == asyncDrawing_) return;
    timer_->SetSyncEvent(!value);
    asyncDrawing_ = value;
}

// The setting is held twice: cycled_ for the property and drawCycled_ for the scroll step, which
// may run on another thread. The draw copies are written and read under imageLock_.
void TSecretPanel::SetCycled(bool value) {
    cycled_ = value;
    std::lock_guard lock(imageLock_);
    drawCycled_ = value;
}

void TSecretPanel::SetAlignment(TAlignment value) {
    if (value == alignment_) return;
    // Alignment affects neither the layout nor the scroll length, so the next step picks it up
    // without a rebuild.
    alignment_ = value;
    std::lock_guard lock(imageLock_);
    drawAlignment_ = value;
}

void TSecretPanel::SetGlyph(TBitmap* value) {
    glyph_->Assign(value);
    if (active_) RebuildAndRepaint(false);
}

void TSecretPanel::SetGlyphLayout(TGlyphLayout value) {
    if (value == glyphLayout_) return;
    glyphLayout_ = value;
    if (active_) RebuildAndRepaint(false);
}

void TSecretPanel::SetScrollDirection(TScrollDirection value) {
    if (value == direction_) return;
    direction_ = value;
    // Restarts because the count means another distance in the other direction.
    if (active_) RebuildAndRepaint(true);
}

void TSecretPanel::SetTextStyle(TPanelBevel value) {
    if (value == textStyle_) return;
    textStyle_ = value;
    // A style other than bvNone adds a pixel to the line height, so layout and length must be
    // computed again.
    if (active_) RebuildAndRepaint(false);
}

void TSecretPanel::LinesChanged() {
    if (active_) RebuildAndRepaint(true);
}

// Rebuilds layout and image after a change, and with restart begins the scroll again. The lock is
// released before UpdateMemoryImage takes it for itself.
void TSecretPanel::RebuildAndRepaint(bool restart) {
    if (restart) {
        std::lock_guard lock(imageLock_);
        scrollCount_ = 0;
    }
    UpdateMemoryImage();
    Invalidate();
}

int TSecretPanel::ScrollCount() const {
    // The step changes this value, possibly on another thread, so the getters lock even for a
    // single number.
    std::lock_guard lock(imageLock_);
    return scrollCount_;
}

int TSecretPanel::TextLength() const {
    std::lock_guard lock(imageLock_);
    return textLength_;
}

int TSecretPanel::LineHeight() const {
    std::lock_guard lock(imageLock_);
    return lineHeight_;
}

TRect TSecretPanel::TextRect() const {
    std::lock_guard lock(imageLock_);
    return textRect_;
}

// --- Layout ---

int TSecretPanel::InflateWidth() const {
    // The thickness of the frame on one side. A border of 0 and one bevel of width 1 give 1; two
    // such bevels give 2.
    int w = BorderWidth();
    if (BevelOuter() != bvNone) w += BevelWidth();
    if (BevelInner() != bvNone) w += BevelWidth();
    return w;
}

// Derives the inner area, the text box and the glyph's place from the current size. The caller
// holds imageLock_ and has set text_, firstLine_ and lineHeight_, which the horizontal case reads.
void TSecretPanel::RecalcDrawRect() {
    const int w = InflateWidth();
    // The text keeps 3 pixels more than the frame. With a frame of 1, a 200 x 100 panel gets a
    // text box from (4, 4) to (196, 96).
    const int g = w + 3;
    textRect_ = paintRect_ = ClientRect();
    paintRect_ = Rect(paintRect_.Left + w, paintRect_.Top + w, paintRect_.Right - w, paintRect_.Bottom - w);
    textRect_ = Rect(textRect_.Left + g, textRect_.Top + g, textRect_.Right - g, textRect_.Bottom - g);
    const int gw = glyph_->Empty() ? 0 : glyph_->Width();
    const int gh = glyph_->Empty() ? 0 : glyph_->Height();
    TPoint& o = glyphOrigin_;
    switch (glyphLayout_) {
        case glGlyphLeft:
        case glGlyphRight:
            // Centred, but a glyph taller than the box starts at its top edge instead of above it.
            o.y = std::max((textRect_.Bottom + textRect_.Top - gh) / 2, textRect_.Top);
            if (glyphLayout_ == glGlyphLeft) {
                o.x = textRect_.Left;
                if (gw > 0) {
                    o.x += 3;
                    // Continuing the example, a glyph 32 wide stands at 4 + 3 = 7 and the text
                    // begins at 7 + 32 + 4 = 43.
                    textRect_.Left = o.x + gw + g;
                }
            } else {
                o.x = textRect_.Right - gw;
                if (gw > 0) {
                    o.x = std::max(o.x - 3, textRect_.Left);
                    textRect_.Right = o.x - g;
                }
            }
            break;
        case glGlyphTop:
        case glGlyphBottom:
            o.x = std::max((textRect_.Right + textRect_.Left - gw) / 2, textRect_.Left);
            if (glyphLayout_ == glGlyphTop) {
                o.y = textRect_.Top;
                if (gh > 0) {
                    o.y += 3;
                    textRect_.Top = o.y + gh + g + 3;
                }
            } else {
                o.y = textRect_.Bottom - gh;
                if (gh > 0) {
                    o.y = std::max(o.y - 3, textRect_.Top);
                    textRect_.Bottom = o.y - (g + 3);
                }
            }
            break;
    }
    if (direction_ == sdHorizontal) {
        // Trailing blank lines are left out, as leading ones are through firstLine_, so that the
        // visible block is centred. Three lines of 16 in a box 92 high leave 44, and 22 go off at
        // the top and bottom. A block taller than the box leaves it unchanged.
        int last = static_cast<int>(text_.size()) - 1;
        while (last >= 0 && Blank(text_[static_cast<std::size_t>(last)])) --last;
        const int h = textRect_.Height() - (last + 1 - firstLine_) * lineHeight_;
        if (h > 0) {
            textRect_.Top += h / 2;
            textRect_.Bottom -= h / 2;
        }
    }
    // A panel too small for text gets an all-zero box, at which PaintText returns without drawing.
    if (textRect_.Width() <= 0 || textRect_.Height() <= 0) textRect_ = TRect{};
}

// Takes everything a scroll step needs, so that the step reads no property of the panel: the
// lines, layout, colours, font and reading direction. Anything that changes one of these while the
// panel is active must lead here.
void TSecretPanel::UpdateMemoryImage() {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    std::lock_guard lock(imageLock_);
    if (!image_) image_ = std::make_unique<TBitmap>();
    image_->Canvas()->Lock();
    try {
        text_.clear();
        // A copy of the lines, so the list can be edited while a step draws.
        for (int i = 0; i < lines_->Count(); ++i) text_.push_back(lines_->Strings(i));
        firstLine_ = 0;
        while (firstLine_ < static_cast<int>(text_.size()) && Blank(text_[static_cast<std::size_t>(firstLine_)]))
            ++firstLine_;
        // The line height is kept in one byte: a font taller than that is drawn at 255.
        const int height = canvas->TextHeight("Wg") + (textStyle_ != bvNone ? 1 : 0);
        lineHeight_ = static_cast<unsigned char>(std::clamp(height, 1, 255));
        // Has to follow the line height and the first line, and precede the length, which uses the
        // resulting box.
        RecalcDrawRect();
        const int lines = static_cast<int>(text_.size()) - firstLine_;
        if (direction_ == sdHorizontal) {
            int widest = 0;
            for (int i = firstLine_; i < static_cast<int>(text_.size()); ++i)
                widest = std::max(widest, canvas->TextWidth(text_[static_cast<std::size_t>(i)]));
            // The number of one-pixel steps until the widest line has entered at one side and left
            // at the other.
            textLength_ = widest + textRect_.Width();
        } else {
            // A box 92 high with three lines of 16 takes 92 + 48 = 140 steps, from empty to empty.
            textLength_ = textRect_.Height() + lines * lineHeight_;
        }
        image_->SetSize(std::max(0, textRect_.Width()), std::max(0, textRect_.Height()));
        TCanvas* ic = image_->Canvas();
        ic->Font()->Assign(Font());
        ic->Brush()->SetColor(Color());
        ic->SetBkMode(TRANSPARENT);
        color_ = Color();
        fontColor_ = Font()->Color();
        drawAlignment_ = alignment_;
        drawDirection_ = direction_;
        drawReading_ = UseRightToLeftReading();
        drawMirrored_ = UseRightToLeftAlignment();
        drawTextStyle_ = textStyle_;
        drawCycled_ = cycled_;
    } catch (...) {
        image_->Canvas()->Unlock();
        throw;
    }
    image_->Canvas()->Unlock();
}

// --- Scroll steps ---

void TSecretPanel::TimerExpired(TObject*) {
    {
        std::lock_guard lock(imageLock_);
        // A step can still arrive after SetActive(false) has dropped the image.
        if (!image_) return;
        // The count runs from 0 to textLength_, and the last position is painted too. With a
        // length of 140, the tick after step 140 starts over or stops.
        if (scrollCount_ < textLength_) {
            ++scrollCount_;
            PaintText();
            return;
        }
        if (drawCycled_) {
            scrollCount_ = 0;
            PaintText();
            return;
        }
    }
    // Outside the lock on purpose: work passed to the main thread may need imageLock_, as
    // SetActive does, and each side would then wait for the other.
    timer_->Synchronize([this] { Stop(); });
}

// Composes one frame in the image and copies it to the panel. The caller holds imageLock_ and has
// checked that image_ exists.
void TSecretPanel::PaintText() {
    if (text_.empty() || textRect_.Width() <= 0 || textRect_.Height() <= 0) return;
    TCanvas* ic = image_->Canvas();
    ic->Lock();
    try {
        const int saved = ic->SaveState();
        // The image covers just the text box, so the origin is shifted to let PaintClient work in
        // panel coordinates. The background then lines up with what Paint draws around it.
        ic->SetOrigin(Point(-textRect_.Left, -textRect_.Top));
        ic->Brush()->SetColor(color_);
        PaintClient(ic, paintRect_);
        ic->RestoreState(saved);
        ic->SetBkMode(TRANSPARENT);

        const int width = textRect_.Width();
        const int height = textRect_.Height();
        TRect r(0, 0, width, height);
        if (drawDirection_ == sdVertical) {
            // The first line starts at the bottom edge and rises a pixel per step: at height 92,
            // step 10 puts it at 82 and step 140 at -48, where three lines of 16 have just left.
            r.Top = height - scrollCount_;
        } else if (drawReading_) {
            // Read right to left, the text enters from the left and moves right.
            r.Right = scrollCount_;
            // textLength_ minus the width gives back the widest line, so the rectangle is as wide
            // as the whole text block.
            r.Left = r.Right - (textLength_ - width);
        } else {
            // Starts at the right edge; at the last step Left is minus the widest line and Right
            // is 0.
            r.Left = width - scrollCount_;
            r.Right = r.Left + (textLength_ - width);
        }
        r.Bottom = r.Top + lineHeight_;
        TAlignment alignment = drawAlignment_;
        // Mirroring swaps left and right; centred text stays as it is.
        if (drawMirrored_ && alignment != taCenter) alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
        const unsigned align = alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
        const unsigned flags = align | DT_EXPANDTABS | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX |
                               (drawReading_ ? DT_RTLREADING : 0u);
        // Ends at the first line below the box. Lines wholly above it are not drawn, but r still
        // moves on past them.
        for (int i = firstLine_; i < static_cast<int>(text_.size()) && r.Top < height; ++i) {
            if (r.Bottom > 0) {
                const AnsiString line = text_[static_cast<std::size_t>(i)].SubString(1, kMaxDrawnChars);
                if (drawTextStyle_ == bvLowered || drawTextStyle_ == bvRaised) {
                    // Draws a highlight copy one pixel down and right for lowered text, up and
                    // left for raised. The text goes over it afterwards, so the font colour is put
                    // back first.
                    const int d = drawTextStyle_ == bvLowered ? 1 : -1;
                    TRect emboss(r.Left + d, r.Top + d, r.Right + d, r.Bottom + d);
                    ic->Font()->SetColor(clBtnHighlight);
                    ic->DrawText(line, emboss, flags);
                    ic->Font()->SetColor(fontColor_);
                    ic->SetBkMode(TRANSPARENT);
                }
                // DrawText gets a copy, which keeps r intact for placing the next line.
                TRect at = r;
                ic->DrawText(line, at, flags);
            }
            r.Top += lineHeight_;
            r.Bottom += lineHeight_;
        }
    } catch (...) {
        ic->Unlock();
        throw;
    }
    ic->Unlock();
    TCanvas* canvas = Canvas();
    canvas->Lock();
    try {
        // The finished frame arrives in one copy, so the background is not seen without its text.
        canvas->Draw(textRect_.Left, textRect_.Top, image_.get());
    } catch (...) {
        canvas->Unlock();
        throw;
    }
    canvas->Unlock();
}

// --- Painting ---

void TSecretPanel::PaintClient(TCanvas* Canvas, const TRect& Rect) {
    // A handler replaces the fill entirely and has to cover the area itself. The fill uses the
    // brush colour the caller has set. During a scroll step this runs with imageLock_ held.
    if (OnPaintClient) OnPaintClient(this, Canvas, Rect);
    else Canvas->FillRect(Rect);
}

// Draws frame, background and glyph but no text; while the panel scrolls, the next step puts the
// text back.
void TSecretPanel::Paint() {
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    auto bevel = [&](TPanelBevel kind) {
        if (kind == bvNone) return;
        const bool lowered = kind == bvLowered;
        // Frame3D also shrinks r by the frame's width, so each call works inside the one before.
        Frame3D(canvas, r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, BevelWidth());
    };
    bevel(BevelOuter());
    Frame3D(canvas, r, Color(), Color(), BorderWidth());
    bevel(BevelInner());
    const int saved = canvas->SaveState();
    // Keeps an OnPaintClient handler from drawing over the frame.
    canvas->IntersectClipRect(r);
    canvas->Brush()->SetColor(Color());
    PaintClient(canvas, r);
    canvas->RestoreState(saved);
    if (active_ && !glyph_->Empty()) {
        TPoint origin;
        {
            std::lock_guard lock(imageLock_);
            // The layout is shared with the step and needs the lock; the origin is copied out so
            // that the glyph can be drawn without it.
            RecalcDrawRect();
            origin = glyphOrigin_;
        }
        // Transparency is set on a copy, which leaves the glyph property unchanged.
        TBitmap picture;
        picture.Assign(glyph_.get());
        picture.SetTransparent(true);
        canvas->Draw(origin.x, origin.y, &picture);
    }
}

void TSecretPanel::AlignControls(TControl* AControl, TRect& Rect) {
    TPanel::AlignControls(AControl, Rect);
    // A null AControl means that the whole panel is realigned, so the inner area may have changed.
    if (!AControl && active_) UpdateMemoryImage();
}

void TSecretPanel::CMBiDiModeChanged() {
    TPanel::CMBiDiModeChanged();
    if (active_) RebuildAndRepaint(false);
}

void TSecretPanel::CMFontChanged() {
    TPanel::CMFontChanged();
    // Line height and scroll length depend on the font, and the image holds its own copy of it.
    if (active_) UpdateMemoryImage();
}

void TSecretPanel::CMColorChanged() {
    TPanel::CMColorChanged();
    // The steps paint with color_, which is refreshed only by this rebuild.
    if (active_) UpdateMemoryImage();
}

void TSecretPanel::BoundsChanged(const TRect& old) {
    TPanel::BoundsChanged(old);
    // Moving the panel leaves the layout as it is; a new size needs a new image but keeps the
    // scroll position.
    if (active_ && (old.Width() != Width() || old.Height() != Height())) RebuildAndRepaint(false);
}

// --- Starting and stopping ---

void TSecretPanel::StartPlay() {
    if (OnStartPlay) OnStartPlay(this);
}

void TSecretPanel::StopPlay() {
    if (OnStopPlay) OnStopPlay(this);
}

// Starts or stops the scrolling and hides the child controls meanwhile. Setting the current value
// again does nothing, so the start and stop events are not repeated.
void TSecretPanel::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    const bool destroying = ComponentState().Contains(csDestroying);
    if (value) {
        try {
            {
                std::lock_guard lock(imageLock_);
                scrollCount_ = 0;
            }
            // The image comes before the timer, as a step without an image returns at once.
            UpdateMemoryImage();
            timer_->SetEnabled(true);
            StartPlay();
        } catch (...) {
            // If building the image or the start handler raises, the panel is back in its stopped
            // state before the exception goes on.
            active_ = false;
            timer_->SetEnabled(false);
            std::lock_guard lock(imageLock_);
            image_.reset();
            throw;
        }
    } else {
        {
            // Holding the lock means that no step is drawing when the image goes; a later one
            // finds it null. StopPlay is called after the lock is released.
            std::lock_guard lock(imageLock_);
            timer_->SetEnabled(false);
            scrollCount_ = 0;
            image_.reset();
        }
        StopPlay();
    }
    // A panel being destroyed neither shows its children nor repaints.
    if (!destroying) {
        if (value) {
            hidden_.clear();
            for (int i = 0; i < ControlCount(); ++i) {
                TControl* child = Controls(i);
                // Children that were already invisible are not remembered, so stopping does not
                // reveal them.
                if (!child->Visible()) continue;
                hidden_.push_back(child);
                child->Hide();
            }
        } else {
            for (TControl* child : hidden_) {
                // A child that has left the panel in the meantime is not shown.
                if (!ContainsControl(child)) continue;
                child->Show();
                child->Invalidate();
            }
        }
    }
    if (!value) hidden_.clear();
    if (!destroying) Invalidate();
}
