#pragma once
// TNumLab: a number in a framed box, with a text on its left and one on its right.
// The picture is composed on a bitmap and copied to the parent's surface in one go;
// when Transparent, the white background lets the parent show through (AND copy).
//
// Display types beyond the plain float, fixed, exponent and integer formats:
//   dtHex, dtBin, dtOct   the value rounded to an integer, in that base ("-" before a
//                         negative one's magnitude);
//   dtZeroInt             the rounded value with leading zeros to Precision digits;
//   dtDateTime            the value as a date and time through DTFormat;
//   dtState               StateText;
//   dtDeg                 degrees with Precision decimals and the degree sign;
//   dtDegMin, dtDegMinSec whole degrees, then minutes (and seconds), the last part
//                         with Precision decimals.
// An integer display of a value that is not finite or does not fit 64 bits shows
// the OverflowIndicator.
#include <functional>
#include <memory>

#include "platform/framework/ControlTypes.h"
#include "platform/framework/Controls.h"
#include "platform/graphics/Bitmap.h"
#include "numerics/ZelTypes.h"

enum TDisplay : std::uint8_t {
    dtFloat, dtFixP, dtExp, dtHex, dtZeroInt, dtInt, dtDateTime, dtState, dtBin, dtOct, dtDeg, dtDegMin, dtDegMinSec
};

using TBeforeDisplayEvent = std::function<void(TObject* Sender, AnsiString& Text)>;

namespace zel {
struct NumLabFormat {
    TDisplay type = dtFixP;
    int precision = 2;
    bool comma = false;
    bool plusSign = false;
    AnsiString dtFormat = "mmm-dd, yyyy";
    AnsiString stateText = "undefined";
};
// The number's text; false when the value cannot be shown in the type (then the
// OverflowIndicator belongs in the box).
bool FormatNumLab(double value, const NumLabFormat& format, AnsiString& text);
}  // namespace zel

class TNumLab : public TGraphicControl {
public:
    explicit TNumLab(TComponent* AOwner);
    ~TNumLab() override;

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment v) { Store(alignment_, v); }
    TColor ColorLabBakG() const { return colLabBak_; }
    void SetColorLabBakG(TColor v) { Store(colLabBak_, v); }
    TColor ColorLabText() const { return colLabText_; }
    void SetColorLabText(TColor v) { Store(colLabText_, v); }
    TColor ColorOutBakG() const { return colOutBak_; }
    void SetColorOutBakG(TColor v) { Store(colOutBak_, v); }
    TColor ColorOutText() const { return colOutText_; }
    void SetColorOutText(TColor v) { Store(colOutText_, v); }
    TColorScheme ColorScheme() const { return scheme_; }
    void SetColorScheme(TColorScheme v);
    bool Comma() const { return format_.comma; }
    void SetFComma(bool v) { Store(format_.comma, v); }
    TDisplay DisplayType() const { return format_.type; }
    void SetDisplayType(TDisplay v) { Store(format_.type, v); }
    const AnsiString& DTFormat() const { return format_.dtFormat; }
    void SetDtFormat(const AnsiString& v) { Store(format_.dtFormat, v); }
    bool Empty() const { return empty_; }
    void SetEmpty(bool v) { Store(empty_, v); }
    bool ForcePlusSign() const { return format_.plusSign; }
    void SetFPlusSign(bool v) { Store(format_.plusSign, v); }
    TFrameStyle FrameStyle() const { return frameStyle_; }
    void SetFrameStyle(TFrameStyle v) { Store(frameStyle_, v); }
    int LabelWidth() const { return labelWidth_; }
    void SetLabWidth(int v) { Store(labelWidth_, v); }
    int LeftSpace() const { return leftSpace_; }
    void SetLeftSpace(int v);  // negative ignored, above Width taken as Width
    const AnsiString& LeftText() const { return leftText_; }
    void SetLeftText(const AnsiString& v) { Store(leftText_, v); }
    TAlignment LeftTextAlignment() const { return leftAlign_; }
    void SetLTAlignment(TAlignment v) { Store(leftAlign_, v); }
    const AnsiString& OverflowIndicator() const { return overflow_; }
    void SetOverFlowIndi(const AnsiString& v) { Store(overflow_, v); }
    int Precision() const { return format_.precision; }
    void SetDecP(int v);  // negative ignored, above 15 taken as 15
    const AnsiString& RightText() const { return rightText_; }
    void SetRightText(const AnsiString& v) { Store(rightText_, v); }
    TAlignment RightTextAlignment() const { return rightAlign_; }
    void SetRTAlignment(TAlignment v) { Store(rightAlign_, v); }
    const AnsiString& StateText() const { return format_.stateText; }
    void SetStateText(const AnsiString& v) { Store(format_.stateText, v); }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v) { Store(transparent_, v); }
    double Value() const { return value_; }
    void SetLabValue(double v) { Store(value_, v); }

    // The zone the mouse last moved over: 0 left text, 1 number, 2 right text.
    int MouseZone() const { return mouseZone_; }

    TBeforeDisplayEvent OnBeforeDisplay;

    // Copies the look and value of another TNumLab (not Comma, ForcePlusSign,
    // DTFormat or Font) and repaints.
    void Assign(TPersistent* Source) override;

    // The control's picture, as Paint puts it on the screen (before any AND copy).
    std::unique_ptr<TBitmap> ComposePicture();
    // The text the box shows (after OnBeforeDisplay and the overflow check); empty
    // when Empty. Valid after a paint.
    const AnsiString& ShownText() const { return shown_; }

    void Paint() override;

protected:
    void AssignTo(TPersistent* Dest) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    template <class T, class V>
    void Store(T& field, const V& value) {
        if (field == value) return;
        field = value;
        Redraw();
    }
    void Redraw();
    void DrawTexts(TCanvas* c, int h);
    void DrawBox(TCanvas* c);
    void DrawNumber(TCanvas* c, int h);

    TAlignment alignment_ = taCenter;
    TColor colLabBak_ = clBtnFace, colLabText_ = clBlack, colOutBak_ = clBtnFace, colOutText_ = clBlack;
    TColor colDark_ = clBlack, colShadow_ = 0x808080, colHilite_ = clWhite;
    TColorScheme scheme_ = csBWG;
    zel::NumLabFormat format_;
    bool empty_ = false;
    TFrameStyle frameStyle_ = fsLowered;
    int labelWidth_ = 80;
    int leftSpace_ = 35;
    AnsiString leftText_, rightText_;
    TAlignment leftAlign_ = taRightJustify, rightAlign_ = taLeftJustify;
    AnsiString overflow_ = "*********";
    bool transparent_ = false;
    double value_ = 0.0;
    int mouseZone_ = 1;
    AnsiString shown_;
};
