/*
 * Draws the picture, caption and drop-down mark of a button, keeping prepared pictures so that a
 * repaint need not build them again. A draw first runs the layout, which may shorten the caption
 * and fixes the glyph position and text rectangle, then draws picture, text and mark from those
 * results. Prepared pictures sit in image lists that glyph objects of equal cell size share
 * through one process-wide cache; each object remembers its slot per button state, with -1 for
 * none. Whatever changes the bitmap or its cell count must go through Invalidate, which gives the
 * slots back before the list.
 */
#include "widgets/ButtonGlyph.h"

#include <algorithm>

#include "platform/framework/Panel.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Lists.h"
#include "images/BitmapUtils.h"
#include "images/GradientFill.h"

namespace {

// Null until Cache() first needs it, and null again once a dying glyph object finds the cache
// empty and deletes it.
TGlyphCache* glyphCache = nullptr;

constexpr int kMaxCaption = 255;

TGlyphCache& Cache() {
    if (!glyphCache) glyphCache = new TGlyphCache();
    return *glyphCache;
}


}  // namespace

// Unlike Cache(), this does not create the cache, so callers must expect null.
TGlyphCache* GlyphCache() { return glyphCache; }

// --- TGlyphList ---

TGlyphList::TGlyphList(int AWidth, int AHeight) : TCustomImageList(AWidth, AHeight) {}

// Reuses the first slot marked free and otherwise appends one, keeping used_ as long as the
// highest slot handed out. With used_ = {true, false, true} it answers 1 and the list does not
// grow; with three used slots it answers 3, adds an empty picture and extends used_ to four
// entries. The caller must fill the slot, since a reused one still holds its former picture.
int TGlyphList::AllocateSlot() {
    const auto clear = std::find(used_.begin(), used_.end(), false);
    const int index = static_cast<int>(clear - used_.begin());
    if (index >= Count()) AddEmpty();
    if (index >= static_cast<int>(used_.size())) used_.resize(static_cast<std::size_t>(index) + 1, false);
    used_[static_cast<std::size_t>(index)] = true;
    return index;
}

int TGlyphList::AddWithMask(TBitmap* Image, TBitmap* Mask) {
    const int index = AllocateSlot();
    Replace(index, Image, Mask);
    ++usedCount_;
    return index;
}

int TGlyphList::AddWithMaskColor(TBitmap* Image, TColor MaskColor) {
    const int index = AllocateSlot();
    ReplaceMasked(index, Image, MaskColor);
    ++usedCount_;
    return index;
}

// Only the mark is cleared; the old picture stays in the list until the slot is filled again. An
// index out of range or already free is ignored, so a repeated release cannot lower usedCount_
// twice.
void TGlyphList::ReleaseSlot(int Index) {
    if (Index < 0 || Index >= static_cast<int>(used_.size()) || !used_[static_cast<std::size_t>(Index)]) return;
    --usedCount_;
    used_[static_cast<std::size_t>(Index)] = false;
}

// --- TGlyphCache ---

TGlyphList* TGlyphCache::AcquireList(int AWidth, int AHeight) {
    // Sizes must match exactly, because a list holds pictures of a single size. The cache keeps
    // ownership; the caller gets a plain pointer that stays good while it has a slot in use there.
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->Width() == AWidth && (*it)->Height() == AHeight) return it->get();
    lists_.push_back(std::make_unique<TGlyphList>(AWidth, AHeight));
    return lists_.back().get();
}

void TGlyphCache::ReleaseList(TGlyphList* List) {
    // Another glyph object may still have slots in this list, so it is destroyed only when the
    // last used slot is gone.
    if (!List || List->UsedCount() != 0) return;
    std::erase_if(lists_, [List](const std::unique_ptr<TGlyphList>& held) { return held.get() == List; });
}

// --- TUxButtonGlyph ---

TUxButtonGlyph::TUxButtonGlyph() : glyph_(std::make_unique<TBitmap>()) {
    // Edits made directly to the bitmap also arrive here, so prepared pictures are dropped without
    // the owner having to ask. The handler captures this, which is why the destructor detaches it.
    glyph_->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
    Cache();
}

TUxButtonGlyph::~TUxButtonGlyph() {
    // Detached first, so that releasing the bitmap cannot call back into an object being
    // destroyed.
    glyph_->OnChange = nullptr;
    glyph_.reset();
    // Must come before the test below: returning the list is what can leave the cache empty. Other
    // glyph objects may still exist then, but they hold no list and get a new cache through
    // Cache() when they need one.
    Invalidate();
    if (glyphCache && glyphCache->IsEmpty()) {
        delete glyphCache;
        glyphCache = nullptr;
    }
}

void TUxButtonGlyph::Invalidate() {
    for (int& index : indexes_) {
        // Slots go back before the list does, since ReleaseList keeps a list that still counts
        // used slots.
        if (index != -1 && glyphList_) glyphList_->ReleaseSlot(index);
        index = -1;
    }
    if (glyphList_ && glyphCache) glyphCache->ReleaseList(glyphList_);
    glyphList_ = nullptr;
}

void TUxButtonGlyph::SetGlyph(TBitmap* Value) {
    Invalidate();
    glyph_->Assign(Value);
}

void TUxButtonGlyph::SetNumGlyphs(int Value) {
    // The count divides the bitmap's width into cells, so zero and negative values are ignored. A
    // later bitmap change may count the cells anew, so a caller wanting its own count sets it
    // after the glyph.
    if (Value == numGlyphs_ || Value <= 0) return;
    Invalidate();
    numGlyphs_ = Value;
}

void TUxButtonGlyph::GlyphChanged(TObject* Sender) {
    if (Sender != glyph_.get()) return;
    Invalidate();
    if (glyph_->Height() > 0) {
        // One bit is cleared before the colour is stored, because MapColor compares the stored
        // value directly with pixel colours.
        transparentColor_ = glyph_->TransparentColor() & ~0x02000000;
        // Square cells are assumed when the width is a multiple of the height: 64 by 16 gives 4
        // cells, 96 by 16 would give 6 and is taken as a single picture, and 40 by 16 leaves the
        // count as it was. A width of 0 gives 0 cells, so divisions by numGlyphs_ must stay behind
        // HasGlyph.
        if (glyph_->Width() % glyph_->Height() == 0) {
            const int cells = glyph_->Width() / glyph_->Height();
            numGlyphs_ = cells > 5 ? 1 : cells;
        }
    }
    // Called last, so a listener already sees the new cell count and no outdated pictures.
    if (OnChange) OnChange(glyph_.get());
}

TColor TUxButtonGlyph::MapColor(TColor Color) const {
    // The transparent colour and the button face pass unchanged, so the mask colour given to the
    // image list afterwards still matches the background.
    if (Color == transparentColor_ || ux::RgbOf(Color) == ux::RgbOf(clBtnFace)) return Color;
    const COLORREF c = ux::RgbOf(Color);
    // The weights add up to 256, so the shift by 8 brings the sum back to 0..255: white stays 255
    // and pure red becomes 77 * 255 >> 8 = 76.
    const int g = (77 * GetRValue(c) + 150 * GetGValue(c) + 29 * GetBValue(c)) >> 8;
    return static_cast<TColor>(RGB(g, g, g));
}

bool TUxButtonGlyph::HasGlyph() const { return glyph_->Width() > 0 && glyph_->Height() > 0 && !glyph_->Empty(); }

// A null list, a list without width or an index out of range answers false, and the callers then
// fall back to the bitmap glyph.
bool TUxButtonGlyph::UsesImage(TCustomImageList* Images, int Index) const {
    return Images && Images->Width() > 0 && Index >= 0 && Index < Images->Count();
}

int TUxButtonGlyph::CreateButtonGlyph(TUxButtonState State) {
    // Done before the lookup, so that with fewer than three cells the pressed and the normal state
    // share one slot.
    if (State == rbsDown && numGlyphs_ < 3) State = rbsUp;
    if (indexes_[State] != -1) return indexes_[State];
    if (!HasGlyph()) return -1;
    const int cellWidth = glyph_->Width() / numGlyphs_;
    const int cellHeight = glyph_->Height();
    if (!glyphList_) glyphList_ = Cache().AcquireList(cellWidth, cellHeight);
    TBitmap scratch;
    scratch.SetSize(cellWidth, cellHeight);
    scratch.Canvas()->Brush()->SetColor(clBtnFace);
    // A state beyond the strip's last cell falls back to the first. With cells 16 wide, cell 2 is
    // copied from x = 32 up to, but not including, 48.
    const int cell = State < numGlyphs_ ? static_cast<int>(State) : 0;
    const TRect source{cell * cellWidth, 0, (cell + 1) * cellWidth, cellHeight};
    const TRect whole{0, 0, cellWidth, cellHeight};
    auto copyCell = [&] {
        scratch.Canvas()->CopyRectRop(whole, glyph_->Canvas(), source, SRCCOPY);
        return glyphList_->AddWithMaskColor(&scratch, transparentColor_);
    };
    int index = -1;
    switch (State) {
    case rbsDisabled:
        if (numGlyphs_ > 1) {
            index = copyCell();
        } else {
            // With a single cell the disabled look is computed from the bitmap. The result belongs
            // to this scope, and it is masked on the button face colour instead of the glyph's
            // transparent colour.
            std::unique_ptr<TBitmap> disabled(CreateDisabledBitmap(glyph_.get(), clBlack));
            index = glyphList_->AddWithMaskColor(disabled.get(), static_cast<TColor>(ux::RgbOf(clBtnFace)));
        }
        break;
    case rbsInactive:
        // Only a strip of five or more cells brings its own inactive picture; otherwise the first
        // cell is turned to grey pixel by pixel.
        if (numGlyphs_ > 4) {
            index = copyCell();
        } else {
            for (int y = 0; y < cellHeight; ++y)
                for (int x = 0; x < cellWidth; ++x)
                    scratch.Canvas()->SetPixels(x, y, MapColor(glyph_->Canvas()->Pixels(x, y)));
            index = glyphList_->AddWithMaskColor(&scratch, transparentColor_);
        }
        break;
    default: index = copyCell(); break;
    }
    indexes_[State] = index;
    return index;
}

int TUxButtonGlyph::CreateImageGlyph(TUxButtonState State, TCustomImageList* Images, int Index) {
    if (State == rbsDown) State = rbsUp;
    if (indexes_[State] != -1) return indexes_[State];
    if (!Images || Images->Width() == 0 || Images->Height() == 0 || Images->Count() == 0) return -1;
    if (!glyphList_) glyphList_ = Cache().AcquireList(Images->Width(), Images->Height());
    const int w = Images->Width();
    const int h = Images->Height();
    TBitmap scratch;
    scratch.SetSize(w, h);
    scratch.Canvas()->Brush()->SetColor(clBtnFace);
    // The image is drawn over the button face, which then serves as the mask colour for the
    // disabled and inactive pictures; MapColor leaves that colour alone for this reason.
    scratch.Canvas()->FillRect({0, 0, w, h});
    int index = -1;
    switch (State) {
    case rbsDisabled:
        ImageListDrawDisabled(Images, scratch.Canvas(), 0, 0, Index, clBtnHighlight, clBtnShadow, true);
        index = glyphList_->AddWithMaskColor(&scratch, static_cast<TColor>(ux::RgbOf(clBtnFace)));
        break;
    case rbsInactive:
        Images->Draw(scratch.Canvas(), 0, 0, Index);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) scratch.Canvas()->SetPixels(x, y, MapColor(scratch.Canvas()->Pixels(x, y)));
        index = glyphList_->AddWithMaskColor(&scratch, static_cast<TColor>(ux::RgbOf(clBtnFace)));
        break;
    default: {
        Images->Draw(scratch.Canvas(), 0, 0, Index);
        TBitmap mask;
        mask.SetSize(w, h);
        mask.Canvas()->Brush()->SetColor(clWhite);
        mask.Canvas()->FillRect({0, 0, w, h});
        Images->DrawMask(mask.Canvas(), 0, 0, Index);
        index = glyphList_->AddWithMask(&scratch, &mask);
        break;
    }
    }
    indexes_[State] = index;
    return index;
}

// Answers the size of one cell, or {0, 0} when nothing was drawn; DrawEx uses it to put the
// drop-down mark beside the picture.
TPoint TUxButtonGlyph::DrawButtonGlyph(TCanvas* Canvas, int X, int Y, TUxButtonState State) {
    if (!HasGlyph()) return {0, 0};
    const int index = CreateButtonGlyph(State);
    if (index < 0) return {0, 0};
    glyphList_->Draw(Canvas, X, Y, index);
    return {glyph_->Width() / numGlyphs_, glyph_->Height()};
}

TPoint TUxButtonGlyph::DrawButtonImage(TCanvas* Canvas, int X, int Y, TCustomImageList* Images, int Index,
                                       TUxButtonState State) {
    if (!Images || Index < 0 || Index >= Images->Count()) return {0, 0};
    // Only the inactive look needs a prepared picture; the other states are drawn straight from
    // the caller's list.
    if (State == rbsDisabled) {
        ImageListDrawDisabled(Images, Canvas, X, Y, Index, clBtnHighlight, clBtnShadow, true);
    } else if (State == rbsInactive) {
        const int made = CreateImageGlyph(rbsInactive, Images, Index);
        if (made >= 0) glyphList_->Draw(Canvas, X, Y, made);
    } else {
        Images->Draw(Canvas, X, Y, Index);
    }
    return {Images->Width(), Images->Height()};
}

AnsiString TUxButtonGlyph::MinimizeCaption(TCanvas* Canvas, const AnsiString& Caption, int MaxLen, int Width) const {
    AnsiString buffer = Caption.SubString(1, MaxLen);
    // Wrapped text is only cut to MaxLen, since the line breaking is left to DrawText.
    if (wordWrap_) return buffer;
    // Line by line, each shortened to the width.
    AnsiString joined;
    const std::string text(Caption.c_str(), static_cast<std::size_t>(Caption.Length()));
    std::size_t start = 0;
    bool first = true;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Dropped because lines are joined again with "\r\n"; a kept '\r' would be doubled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Skips the empty piece after a final line break: "A\n" yields "A" alone. Empty lines in
        // the middle are kept.
        if (!(end == text.size() && line.empty() && !first)) {
            if (!first) joined += "\r\n";
            joined += MinimizeText(AnsiString(line.c_str()), Canvas, Width);
            first = false;
        }
        start = end + 1;
    }
    int length = joined.Length();
    while (length > 0 && (joined[length] == ' ' || joined[length] == '\r' || joined[length] == '\n')) --length;
    // Cut once more because joining can lengthen the text: "a\nb" has 3 characters, "a\r\nb" has
    // 4.
    return joined.SubString(1, std::min(length, MaxLen));
}

void TUxButtonGlyph::DrawButtonText(TCanvas* Canvas, const AnsiString& Caption, TRect TextBounds,
                                    TUxButtonState State, unsigned Flags) {
    Canvas->Brush()->SetStyle(bsClear);
    const AnsiString buffer = Caption.SubString(1, kMaxCaption);
    Flags |= DT_VCENTER | (wordWrap_ ? DT_WORDBREAK : 0);
    const TColor fontColor = Canvas->Font()->Color();
    if (State == rbsDisabled) {
        // The highlight copy, one pixel right and down, is drawn first so that the shadow-coloured
        // text lies on top and gives an engraved look.
        TRect moved{TextBounds.Left + 1, TextBounds.Top + 1, TextBounds.Right + 1, TextBounds.Bottom + 1};
        Canvas->Font()->SetColor(clBtnHighlight);
        Canvas->DrawText(buffer, moved, Flags);
        Canvas->Font()->SetColor(clBtnShadow);
        Canvas->DrawText(buffer, TextBounds, Flags);
        Canvas->Font()->SetColor(fontColor);
    } else {
        Canvas->DrawText(buffer, TextBounds, Flags);
    }
}

// Paints a triangle pointing down, with rows of 7, 5, 3 and 1 pixels. Y is its second row: for X =
// 10, Y = 5 the top row runs from 10 to 16 at y = 4 and the tip is at (13, 7).
void TUxButtonGlyph::DrawPopupMark(TCanvas* Canvas, int X, int Y, TUxButtonState State) {
    auto mark = [Canvas](int x, int y, TColor color) {
        for (int i = x; i <= x + 6; ++i) Canvas->SetPixels(i, y - 1, color);
        for (int i = x + 1; i <= x + 5; ++i) Canvas->SetPixels(i, y, color);
        for (int i = x + 2; i <= x + 4; ++i) Canvas->SetPixels(i, y + 1, color);
        Canvas->SetPixels(x + 3, y + 2, color);
    };
    if (State == rbsDisabled) {
        mark(X + 1, Y + 1, clBtnHighlight);
        mark(X, Y, clBtnShadow);
    } else {
        mark(X, Y, clWindowText);
    }
}

// Finds the room left for text, shortens and measures the caption, then places glyph and text
// along the layout's main axis and centres them on the other. Caption is changed in place, and the
// caller must draw that version. A Margin or Spacing of -1 means it is worked out here.
void TUxButtonGlyph::CalcButtonLayout(TCanvas* Canvas, const TRect& Client, AnsiString& Caption,
                                      TButtonLayout Layout, int Margin, int Spacing, bool PopupMark,
                                      TPoint& GlyphPos, TRect& TextBounds, unsigned Flags, TCustomImageList* Images,
                                      int ImageIndex) {
    const TPoint clientSize{Client.Right - Client.Left, Client.Bottom - Client.Top};
    TPoint glyphSize{0, 0};
    if (UsesImage(Images, ImageIndex)) glyphSize = {Images->Width(), Images->Height()};
    else if (HasGlyph()) glyphSize = {glyph_->Width() / numGlyphs_, glyph_->Height()};
    const bool sideways = Layout == blGlyphLeft || Layout == blGlyphRight;
    TPoint room;
    if (sideways) {
        room.x = clientSize.x - glyphSize.x;
        if (Margin != -1) room.x -= Margin;
        if (Spacing != -1) room.x -= Spacing;
        if (PopupMark) room.x -= 9;
        room.y = clientSize.y;
    } else {
        room.x = clientSize.x;
        room.y = clientSize.y - glyphSize.y;
        if (Margin != -1) room.y -= Margin;
        if (Spacing != -1) room.y -= Spacing;
    }
    // On a button smaller than its glyph and gaps the room would be negative.
    room.x = std::max(room.x, 0);
    room.y = std::max(room.y, 0);
    Caption = MinimizeCaption(Canvas, Caption, kMaxCaption, room.x);
    TPoint textSize{0, 0};
    if (Caption.Length() > 0) {
        TextBounds = {0, 0, room.x, 0};
        // DT_CALCRECT only measures: it writes the needed size into TextBounds, taking room.x as
        // the width to wrap at. The canvas must therefore already have the font used for drawing.
        Canvas->DrawText(Caption, TextBounds, DT_CALCRECT | DT_CENTER | DT_VCENTER | (wordWrap_ ? DT_WORDBREAK : 0) | Flags);
        TextBounds.Bottom = std::max(TextBounds.Top, TextBounds.Top + std::min(room.y, TextBounds.Bottom - TextBounds.Top));
        TextBounds.Right = std::max(TextBounds.Left, TextBounds.Left + std::min(room.x, TextBounds.Right - TextBounds.Left));
        textSize = {TextBounds.Right - TextBounds.Left, TextBounds.Bottom - TextBounds.Top};
    } else {
        TextBounds = {0, 0, 0, 0};
    }
    // Reserves space for the mark on the side where DrawEx puts it, so the two conditions must
    // agree. Only textSize or glyphSize grows; TextBounds keeps the caption's own width, from
    // whose right edge DrawEx places the mark.
    if (PopupMark) {
        if (glyphSize.x == 0 || glyphSize.y == 0 || Layout == blGlyphLeft) textSize.x += 9;
        else if (glyphSize.x > 0) glyphSize.x += 6;
    }
    TPoint textPos;
    if (sideways) {
        GlyphPos.y = clientSize.y / 2 - glyphSize.y / 2;
        textPos.y = clientSize.y / 2 - textSize.y / 2;
    } else {
        GlyphPos.x = clientSize.x / 2 - glyphSize.x / 2;
        textPos.x = clientSize.x / 2 - textSize.x / 2;
    }
    // A gap makes sense only between two things. With length 100, no glyph, text 40 and Margin -1,
    // Spacing becomes 0 and the text starts at 50 - 20 = 30, centred.
    if (textSize.x == 0 || glyphSize.x == 0) Spacing = 0;
    const int length = sideways ? clientSize.x : clientSize.y;
    const int glyphLength = sideways ? glyphSize.x : glyphSize.y;
    const int textLength = sideways ? textSize.x : textSize.y;
    if (Margin == -1) {
        if (Spacing == -1) {
            // Three equal gaps: length 100, glyph 16 and text 40 give 44 / 3 = 14, so with
            // blGlyphLeft the glyph starts at 14 and the text at 44.
            Margin = (length - (glyphLength + textLength)) / 3;
            Spacing = Margin;
        } else {
            // Centres glyph, gap and text as one block: with length 100, glyph 16, Spacing 4 and
            // text 40 it starts at 50 - 30 = 20.
            Margin = length / 2 - (glyphLength + Spacing + textLength) / 2;
        }
    } else if (Spacing == -1) {
        // Centres the text in what the glyph leaves: with length 100, Margin 4, glyph 16 and text
        // 40 the gap is 80 / 2 - 20 = 20, so with blGlyphLeft the text runs from 40 to 80.
        Spacing = (length - (Margin + glyphLength)) / 2 - textLength / 2;
    }
    switch (Layout) {
    case blGlyphLeft:
        GlyphPos.x = Margin;
        textPos.x = GlyphPos.x + glyphSize.x + Spacing;
        break;
    case blGlyphRight:
        GlyphPos.x = clientSize.x - Margin - glyphSize.x;
        textPos.x = GlyphPos.x - Spacing - textSize.x;
        break;
    case blGlyphTop:
        GlyphPos.y = Margin;
        textPos.y = GlyphPos.y + glyphSize.y + Spacing;
        break;
    case blGlyphBottom:
        GlyphPos.y = clientSize.y - Margin - glyphSize.y;
        textPos.y = GlyphPos.y - Spacing - textSize.y;
        break;
    }
    // Up to here positions count from the client area's corner; now they become canvas
    // coordinates.
    GlyphPos.x += Client.Left;
    GlyphPos.y += Client.Top;
    TextBounds = {TextBounds.Left + textPos.x + Client.Left, TextBounds.Top + textPos.y + Client.Top,
                  TextBounds.Right + textPos.x + Client.Left, TextBounds.Bottom + textPos.y + Client.Top};
}

TRect TUxButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout Layout,
                           int Margin, int Spacing, bool PopupMark, TUxButtonState State, unsigned Flags) {
    return DrawEx(Canvas, Client, Caption, Layout, Margin, Spacing, PopupMark, nullptr, -1, State, Flags);
}

TRect TUxButtonGlyph::DrawEx(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout Layout,
                             int Margin, int Spacing, bool PopupMark, TCustomImageList* Images, int ImageIndex,
                             TUxButtonState State, unsigned Flags) {
    // A copy, because the layout may shorten it and the caller's caption must stay whole.
    AnsiString text = Caption;
    TPoint glyphPos;
    TRect textBounds;
    CalcButtonLayout(Canvas, Client, text, Layout, Margin, Spacing, PopupMark, glyphPos, textBounds, Flags, Images,
                     ImageIndex);
    const bool image = UsesImage(Images, ImageIndex);
    const TPoint drawn = image ? DrawButtonImage(Canvas, glyphPos.x, glyphPos.y, Images, ImageIndex, State)
                               : DrawButtonGlyph(Canvas, glyphPos.x, glyphPos.y, State);
    DrawButtonText(Canvas, text, textBounds, State, Flags);
    if (PopupMark) {
        const int textHeight = textBounds.Bottom - textBounds.Top;
        if (Layout != blGlyphLeft && ((glyph_->Width() > 0 && !glyph_->Empty()) || image)) {
            DrawPopupMark(Canvas, glyphPos.x + drawn.x + 1, glyphPos.y + drawn.y / 2, State);
        } else if (text.Length() > 0) {
            DrawPopupMark(Canvas, textBounds.Right + 3, textBounds.Top + textHeight / 2, State);
        } else {
            // With neither picture nor caption the mark, 7 pixels wide, is centred: in a client
            // area from 0 to 20 it starts at (20 - 7) / 2 = 6.
            DrawPopupMark(Canvas, (Client.Left + Client.Right - 7) / 2, textBounds.Top + textHeight / 2, State);
        }
    }
    return textBounds;
}

// --- TButtonImage ---

TButtonImage::TButtonImage() = default;

void TButtonImage::Draw(TCanvas* Canvas, int X, int Y, int Margin, int Spacing, TButtonLayout Layout, TFont* AFont,
                        unsigned Flags) {
    DrawEx(Canvas, X, Y, Margin, Spacing, Layout, AFont, nullptr, -1, Flags);
}

void TButtonImage::DrawEx(TCanvas* Canvas, int X, int Y, int Margin, int Spacing, TButtonLayout Layout, TFont* AFont,
                          TCustomImageList* Images, int ImageIndex, unsigned Flags) {
    const TColor brushColor = Canvas->Brush()->Color();
    TFont savedFont;
    savedFont.Assign(Canvas->Font());
    // Puts the caller's font and brush colour back on every way out, exceptions included. It must
    // be declared after savedFont, which then outlives it.
    struct Restore {
        TCanvas* canvas;
        TColor brush;
        TFont* font;
        ~Restore() {
            canvas->Font()->Assign(font);
            canvas->Brush()->SetColor(brush);
        }
    } restore{Canvas, brushColor, &savedFont};
    TRect face{X, Y, X + ButtonSize.x, Y + ButtonSize.y};
    Canvas->Brush()->SetColor(clBtnFace);
    Canvas->FillRect(face);
    Frame3D(Canvas, face, clBtnShadow, clWindowFrame, 1);
    Frame3D(Canvas, face, clBtnHighlight, clBtnShadow, 1);
    // Set before the glyph is drawn because the layout measures the caption with the canvas font;
    // null keeps the current font.
    if (AFont) Canvas->Font()->Assign(AFont);
    glyph_.DrawEx(Canvas, face, Caption, Layout, Margin, Spacing, false, Images, ImageIndex, rbsUp, Flags);
}
