#pragma once
// The pictures of a button: one glyph strip (up to five equal cells side by side, cell n
// for state n) or one image of an image list becomes the image shown in each state of a
// button; the layout of glyph, caption and drop-down mark inside the button's face; and
// their drawing.
//
// State images are made on first use and kept in shared image lists, one per cell size
// (TGlyphCache), until the glyph or its cell count changes. A state without its own
// cell: down shows the up image (fewer than 3 cells), disabled is the embossed form of
// the glyph (1 cell), inactive is the first cell in grey (fewer than 5 cells; the
// transparent colour and the button face keep their colour).
#include <memory>
#include <vector>

#include "platform/framework/BitBtn.h"
#include "platform/framework/ControlTypes.h"
#include "platform/framework/Controls.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageList.h"

class TFont;

enum TUxButtonState { rbsUp, rbsDisabled, rbsDown, rbsExclusive, rbsInactive };
constexpr int kButtonStates = 5;


// An image list of one cell size whose slots are handed out and given back; a slot
// given back is reused by the next picture, and the list never shrinks.
class TGlyphList : public TCustomImageList {
public:
    TGlyphList(int AWidth, int AHeight);

    int AddWithMask(TBitmap* Image, TBitmap* Mask);
    int AddWithMaskColor(TBitmap* Image, TColor MaskColor);
    void ReleaseSlot(int Index);
    // Slots in use.
    int UsedCount() const { return usedCount_; }

private:
    int AllocateSlot();

    std::vector<bool> used_;
    int usedCount_ = 0;
};

// The shared glyph lists of all buttons, one per cell size.
class TGlyphCache {
public:
    // The list of that cell size, made when there is none.
    TGlyphList* AcquireList(int AWidth, int AHeight);
    // Frees the list once no slot of it is in use.
    void ReleaseList(TGlyphList* List);
    bool IsEmpty() const { return lists_.empty(); }
    int ListCount() const { return static_cast<int>(lists_.size()); }

private:
    std::vector<std::unique_ptr<TGlyphList>> lists_;
};

// The program's glyph cache; null while no button glyph exists.
TGlyphCache* GlyphCache();

class TUxButtonGlyph {
public:
    TUxButtonGlyph();
    ~TUxButtonGlyph();
    TUxButtonGlyph(const TUxButtonGlyph&) = delete;
    TUxButtonGlyph& operator=(const TUxButtonGlyph&) = delete;

    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* Value);
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int Value);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool Value) { wordWrap_ = Value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment Value) { alignment_ = Value; }
    TColor TransparentColor() const { return transparentColor_; }
    // The list the state images are in (null until one was made), and a state's slot.
    TGlyphList* GlyphList() const { return glyphList_; }
    int ImageIndex(TUxButtonState State) const { return indexes_[State]; }

    // Gives back every state image; they are made again on the next draw.
    void Invalidate();
    // The grey of a colour for the inactive image; the transparent colour and the
    // button face stay.
    TColor MapColor(TColor Color) const;

    // The slot of the state's image, made when needed; -1 without a glyph.
    int CreateButtonGlyph(TUxButtonState State);
    int CreateImageGlyph(TUxButtonState State, TCustomImageList* Images, int Index);
    // Each returns the size drawn, (0, 0) when nothing was.
    TPoint DrawButtonGlyph(TCanvas* Canvas, int X, int Y, TUxButtonState State);
    TPoint DrawButtonImage(TCanvas* Canvas, int X, int Y, TCustomImageList* Images, int Index, TUxButtonState State);
    void DrawButtonText(TCanvas* Canvas, const AnsiString& Caption, TRect TextBounds, TUxButtonState State,
                        unsigned Flags);
    // The caption shortened, line by line, to Width pixels (unless WordWrap), at most
    // MaxLen characters.
    AnsiString MinimizeCaption(TCanvas* Canvas, const AnsiString& Caption, int MaxLen, int Width) const;
    void DrawPopupMark(TCanvas* Canvas, int X, int Y, TUxButtonState State);
    // Places glyph and caption in Client; Caption comes back shortened. Margin and
    // Spacing -1 are automatic.
    void CalcButtonLayout(TCanvas* Canvas, const TRect& Client, AnsiString& Caption, TButtonLayout Layout,
                          int Margin, int Spacing, bool PopupMark, TPoint& GlyphPos, TRect& TextBounds,
                          unsigned Flags, TCustomImageList* Images, int ImageIndex);
    // Draws glyph (or image), caption and mark; returns the caption's rectangle.
    TRect Draw(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout Layout, int Margin,
               int Spacing, bool PopupMark, TUxButtonState State, unsigned Flags);
    TRect DrawEx(TCanvas* Canvas, const TRect& Client, const AnsiString& Caption, TButtonLayout Layout, int Margin,
                 int Spacing, bool PopupMark, TCustomImageList* Images, int ImageIndex, TUxButtonState State,
                 unsigned Flags);

    TNotifyEvent OnChange;

private:
    void GlyphChanged(TObject* Sender);
    bool HasGlyph() const;
    bool UsesImage(TCustomImageList* Images, int Index) const;

    std::unique_ptr<TBitmap> glyph_;
    TGlyphList* glyphList_ = nullptr;
    int indexes_[kButtonStates] = {-1, -1, -1, -1, -1};
    TColor transparentColor_ = 0xFF00FF;
    int numGlyphs_ = 1;
    bool wordWrap_ = false;
    TAlignment alignment_ = taCenter;
};

// A whole raised button face with glyph and caption drawn at a point (for previews).
class TButtonImage {
public:
    TButtonImage();

    AnsiString Caption;
    TPoint ButtonSize{24, 23};
    int NumGlyphs() const { return glyph_.NumGlyphs(); }
    void SetNumGlyphs(int Value) { glyph_.SetNumGlyphs(Value); }
    bool WordWrap() const { return glyph_.WordWrap(); }
    void SetWordWrap(bool Value) { glyph_.SetWordWrap(Value); }
    TAlignment Alignment() const { return glyph_.Alignment(); }
    void SetAlignment(TAlignment Value) { glyph_.SetAlignment(Value); }
    TBitmap* Glyph() const { return glyph_.Glyph(); }
    void SetGlyph(TBitmap* Value) { glyph_.SetGlyph(Value); }
    void Invalidate() { glyph_.Invalidate(); }

    void Draw(TCanvas* Canvas, int X, int Y, int Margin, int Spacing, TButtonLayout Layout, TFont* AFont,
              unsigned Flags);
    void DrawEx(TCanvas* Canvas, int X, int Y, int Margin, int Spacing, TButtonLayout Layout, TFont* AFont,
                TCustomImageList* Images, int ImageIndex, unsigned Flags);

private:
    TUxButtonGlyph glyph_;
};
