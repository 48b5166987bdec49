#pragma once
// A push button with a picture (glyph) beside its caption. A Kind other than
// bkCustom gives the button a standard caption, picture and modal result, and makes
// OK and Yes the default button, Cancel and No the cancel button. Changing the
// modal result, Default, Cancel or the picture afterwards makes Kind read bkCustom
// (the rest stays). A bkClose button closes its window instead of running OnClick.
//
// The glyph bitmap holds NumGlyphs pictures side by side (up, disabled, clicked,
// down); its bottom-left pixel's colour is transparent. Layout puts the picture
// left, right, above or below the caption; Margin (-1: centred) is the distance
// from the button's edge to the picture, Spacing the distance between picture and
// caption.
#include <memory>

#include "platform/framework/Button.h"

class TBitmap;
class QObject;

enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
using TNumGlyphs = int;

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* AOwner);
    ~TBitBtn() override;

    TBitBtnKind Kind() const;
    void SetKind(TBitBtnKind value);
    TBitmap* Glyph() const { return glyph_.get(); }
    void SetGlyph(TBitmap* value);
    TNumGlyphs NumGlyphs() const { return numGlyphs_; }
    // 1..4.
    void SetNumGlyphs(TNumGlyphs value);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout value);
    int Margin() const { return margin_; }
    void SetMargin(int value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);

    void Click() override;

protected:
    void CMFontChanged() override;

private:
    friend class BitBtnPainter;
    void PaintButton();
    void GlyphChanged();

    std::unique_ptr<TBitmap> glyph_;
    std::unique_ptr<QObject> painter_;
    TBitBtnKind kind_ = bkCustom;
    TNumGlyphs numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    bool glyphModified_ = false;
};
