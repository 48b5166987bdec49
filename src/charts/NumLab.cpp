/*
 * Turns a number into text and paints it in a framed box with a text on either side. FormatNumLab
 * does the conversion and depends only on its arguments; the control keeps its settings in a
 * NumLabFormat and passes them to it. A setter that changes something calls Redraw, which leads to
 * Paint; Paint has ComposePicture draw background, side texts, box and number on a bitmap, in that
 * order, and copies the result to the screen. ShownText is filled in on that path, so it is
 * current only after a picture has been composed.
 */
#include "charts/NumLab.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/SysUtils.h"

namespace zel {
namespace {

constexpr char kDegree[] = "\xB0";  // the degree sign (Windows-1252)

// Value rounded half to even, when it fits 64 bits.
bool RoundToInteger(double value, long long& n) {
    const double r = std::nearbyint(value);
    // The limit lies just under 2^63, about 9.22e18, because converting a double beyond the range
    // of long long is undefined. NaN and infinities are turned away too.
    if (!std::isfinite(r) || std::fabs(r) >= 9.2e18) return false;
    n = static_cast<long long>(r);
    return true;
}

AnsiString InBase(long long n, unsigned base) {
    static const char digits[] = "0123456789ABCDEF";
    // The magnitude is taken in unsigned arithmetic, where negating even the lowest long long is
    // well defined. The do loop runs at least once, so 0 gives "0"; -10 in base 2 gives "-1010".
    unsigned long long m = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    std::string s;
    do {
        s.insert(s.begin(), digits[m % base]);
        m /= base;
    } while (m != 0);
    if (n < 0) s.insert(s.begin(), '-');
    return AnsiString(s);
}

AnsiString Fixed(double v, int precision) { return Format("%*.*f", 1, precision, v); }

// Whole degrees and the rest split into minutes (and seconds); the last part carries
// the decimals, and a part that rounds up to 60 carries into the one before.
AnsiString Angle(double value, int precision, bool seconds) {
    const char* sign = value < 0 ? "-" : "";
    const double a = std::fabs(value);
    const double unit = seconds ? 3600.0 : 60.0;
    const double scale = std::pow(10.0, precision);
    // Rounding the whole angle in its smallest unit before splitting is what makes the carry work:
    // 1.9999 degrees with precision 0 is 119.994 minutes, rounds to 120 and prints as 2 degrees 00
    // minutes, not as 1 degree 60.
    double rest = std::round(a * unit * scale) / scale;  // in the last part's unit
    // The 1e-12 keeps a quotient that falls a hair below a whole number from losing a unit; the
    // remainder can then come out slightly negative, which the later max with 0 removes.
    const double deg = std::floor(rest / unit + 1e-12);
    rest -= deg * unit;
    if (!seconds)
        return AnsiString(sign) + Format("%.0f", deg) + kDegree + (rest < 10 ? "0" : "") +
               Fixed(std::max(rest, 0.0), precision) + "'";
    const double min = std::floor(rest / 60.0 + 1e-12);
    rest = std::max(rest - min * 60.0, 0.0);
    const AnsiString minutes = Format("%.0f", min);
    return AnsiString(sign) + Format("%.0f", deg) + kDegree + (min < 10 ? "0" : "") + minutes + "'" +
           (rest < 10 ? "0" : "") + Fixed(rest, precision) + "\"";
}

// Date and state texts may hold points and commas of their own, as the default date format does,
// so the decimal separator setting must leave them alone. The same test keeps a plus sign off
// them.
bool SwapsSeparator(TDisplay t) { return t != dtDateTime && t != dtHex && t != dtBin && t != dtState; }

}  // namespace

bool FormatNumLab(double value, const NumLabFormat& f, AnsiString& text) {
    long long n = 0;
    const bool integral = f.type == dtInt || f.type == dtZeroInt || f.type == dtHex || f.type == dtBin ||
                          f.type == dtOct;
    // The comma operator clears the text and then returns false, so a failed conversion leaves no
    // old text behind.
    if (integral && !RoundToInteger(value, n)) return text = AnsiString(), false;
    switch (f.type) {
        case dtFloat: text = Format("%*.*g", 1, f.precision, value); break;
        case dtFixP: text = Fixed(value, f.precision); break;
        case dtExp: text = Format("%*.*e", 1, f.precision, value); break;
        case dtInt: text = Format("%d", n); break;
        case dtZeroInt: {
            // Negating n cannot overflow after RoundToInteger's limit. Padding counts digits only:
            // -7 with precision 3 becomes -007.
            AnsiString digits = InBase(n < 0 ? -n : n, 10);
            while (digits.Length() < f.precision) digits = "0" + digits;
            text = n < 0 ? "-" + digits : digits;
            break;
        }
        case dtHex: text = InBase(n, 16); break;
        case dtBin: text = InBase(n, 2); break;
        case dtOct: text = InBase(n, 8); break;
        case dtDateTime:
            if (!std::isfinite(value) || std::fabs(value) > 2.9e6) return text = AnsiString(), false;
            text = FormatDateTime(f.dtFormat, value);
            break;
        case dtState: text = f.stateText; break;
        case dtDeg: text = Fixed(value, f.precision) + kDegree; break;
        case dtDegMin:
        case dtDegMinSec:
            if (!std::isfinite(value)) return text = AnsiString(), false;
            text = Angle(value, f.precision, f.type == dtDegMinSec);
            break;
    }
    if (SwapsSeparator(f.type)) {
        std::string& s = text.str();
        for (char& c : s) {
            if (c == '.' || c == ',') c = f.comma ? ',' : '.';
        }
    }
    if (f.plusSign && value > 0 && SwapsSeparator(f.type) && f.type != dtOct) text = "+" + text;
    return true;
}

}  // namespace zel

namespace {

// The enum names stand in the order of TDisplay's values, and the defaults given here repeat the
// field initialisers in the class, so a change to one needs the same change in the other.
const bool kNumLabPublished = fw::PublishOnFirstUse([] {
    using N = TNumLab;
    fw::Publish<N, TControl>("TNumLab")
        .Enum("Alignment", AlignmentTypeInfo(), &N::Alignment, &N::SetAlignment, taCenter)
        .Integer("ColorLabBakG", &N::ColorLabBakG, &N::SetColorLabBakG)
        .Integer("ColorLabText", &N::ColorLabText, &N::SetColorLabText)
        .Integer("ColorOutBakG", &N::ColorOutBakG, &N::SetColorOutBakG)
        .Integer("ColorOutText", &N::ColorOutText, &N::SetColorOutText)
        .Enum("ColorScheme", zel::ColorSchemeTypeInfo(), &N::ColorScheme, &N::SetColorScheme, csBWG)
        .Boolean("Comma", &N::Comma, &N::SetFComma, false)
        .Enum("DisplayType",
              MakeEnumTypeInfo("TDisplay", {"dtFloat", "dtFixP", "dtExp", "dtHex", "dtZeroInt", "dtInt", "dtDateTime",
                                            "dtState", "dtBin", "dtOct", "dtDeg", "dtDegMin", "dtDegMinSec"}),
              &N::DisplayType, &N::SetDisplayType, dtFixP)
        .String("DTFormat", &N::DTFormat, &N::SetDtFormat)
        .Boolean("Empty", &N::Empty, &N::SetEmpty, false)
        .Boolean("ForcePlusSign", &N::ForcePlusSign, &N::SetFPlusSign, false)
        .Enum("FrameStyle", zel::FrameStyleTypeInfo(), &N::FrameStyle, &N::SetFrameStyle, fsLowered)
        .Integer("LabelWidth", &N::LabelWidth, &N::SetLabWidth, 80)
        .Integer("LeftSpace", &N::LeftSpace, &N::SetLeftSpace, 35)
        .String("LeftText", &N::LeftText, &N::SetLeftText)
        .Enum("LeftTextAlignment", AlignmentTypeInfo(), &N::LeftTextAlignment, &N::SetLTAlignment, taRightJustify)
        .String("OverflowIndicator", &N::OverflowIndicator, &N::SetOverFlowIndi)
        .Integer("Precision", &N::Precision, &N::SetDecP, 2)
        .String("RightText", &N::RightText, &N::SetRightText)
        .Enum("RightTextAlignment", AlignmentTypeInfo(), &N::RightTextAlignment, &N::SetRTAlignment, taLeftJustify)
        .String("StateText", &N::StateText, &N::SetStateText)
        .Boolean("Transparent", &N::Transparent, &N::SetTransparent, false)
        .Float("Value", ftDouble, &N::Value, &N::SetLabValue)
        .InOrder({"Align", "Anchors", "Font", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible",
                  "Alignment", "ColorLabBakG", "ColorLabText", "ColorOutBakG", "ColorOutText", "ColorScheme", "Comma",
                  "DisplayType", "DTFormat", "Empty", "ForcePlusSign", "FrameStyle", "LabelWidth", "LeftSpace",
                  "LeftText", "LeftTextAlignment", "OverflowIndicator", "Precision", "RightText",
                  "RightTextAlignment", "StateText", "Transparent", "Value"})
        .Creatable();
    return true;
});

}  // namespace

TNumLab::TNumLab(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(Left(), Top(), 160, 28); }

TNumLab::~TNumLab() = default;

void TNumLab::SetColorScheme(TColorScheme v) {
    if (v == scheme_) return;
    scheme_ = v;
    colShadow_ = v == csSystem ? clBtnShadow : TColor(0x808080);
    colHilite_ = v == csSystem ? clBtnHighlight : clWhite;
    Redraw();
}

void TNumLab::SetLeftSpace(int v) {
    if (v < 0) return;
    Store(leftSpace_, std::min(v, Width()));
}

void TNumLab::SetDecP(int v) {
    if (v < 0) return;
    Store(format_.precision, std::min(v, 15));
}

void TNumLab::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TNumLab*>(Source);
    if (!s) {
        TGraphicControl::Assign(Source);
        return;
    }
    // Direct writes avoid a repaint per field; the one Redraw at the end shows them all.
    leftSpace_ = s->leftSpace_;
    empty_ = s->empty_;
    labelWidth_ = s->labelWidth_;
    format_.precision = s->format_.precision;
    leftText_ = s->leftText_;
    rightText_ = s->rightText_;
    frameStyle_ = s->frameStyle_;
    alignment_ = s->alignment_;
    rightAlign_ = s->rightAlign_;
    leftAlign_ = s->leftAlign_;
    overflow_ = s->overflow_;
    value_ = s->value_;
    format_.stateText = s->format_.stateText;
    transparent_ = s->transparent_;
    colLabBak_ = s->colLabBak_, colLabText_ = s->colLabText_, colOutBak_ = s->colOutBak_;
    colOutText_ = s->colOutText_;
    colDark_ = s->colDark_, colShadow_ = s->colShadow_, colHilite_ = s->colHilite_;
    scheme_ = s->scheme_;
    format_.type = s->format_.type;
    Redraw();
}

void TNumLab::AssignTo(TPersistent* Dest) {
    if (auto* d = dynamic_cast<TNumLab*>(Dest)) d->Assign(this);
    else TGraphicControl::AssignTo(Dest);
}

void TNumLab::MouseMove(TShiftState Shift, int X, int Y) {
    // With the default 35 and 80, X up to 34 is zone 0, 35 to 116 is zone 1 and the rest zone 2.
    // It is set before the base call, so code run from there reads the current zone.
    mouseZone_ = X < leftSpace_ ? 0 : X < leftSpace_ + labelWidth_ + 2 ? 1 : 2;
    TGraphicControl::MouseMove(Shift, X, Y);
}

// A synchronous repaint through the framework, so that a transparent label gets the
// parent's picture underneath first.
void TNumLab::Redraw() {
    // Without a parent there is nothing to paint on, and while loading is under way the setters
    // only store.
    if (Parent() && !IsLoading()) Repaint();
}

void TNumLab::DrawTexts(TCanvas* c, int h) {
    const int y = (Height() - h) / 2;
    c->Font()->SetColor(colOutText_);
    // A clear brush lets the texts stand on the background already drawn; the solid style has to
    // come back at the end because DrawBox fills its rectangle and sets only the brush colour.
    c->Brush()->SetStyle(bsClear);
    const int lw = c->TextWidth(leftText_);
    // A text 20 pixels wide in a left space of 35 starts at 10 when right-justified, which leaves
    // 5 pixels before the box, and at 7 when centred.
    const int lx = leftAlign_ == taLeftJustify    ? 7
                   : leftAlign_ == taRightJustify ? leftSpace_ - 5 - lw
                                                  : (leftSpace_ - lw) / 2;
    c->TextOut(lx, y, leftText_);
    const int rw = c->TextWidth(rightText_);
    const int rx = rightAlign_ == taLeftJustify    ? leftSpace_ + labelWidth_ + 7
                   : rightAlign_ == taRightJustify ? Width() - 6 - rw
                                                   : leftSpace_ + labelWidth_ + 1 + (Width() - leftSpace_ - labelWidth_ - rw) / 2;
    c->TextOut(rx, y, rightText_);
    c->Brush()->SetStyle(bsSolid);
}

void TNumLab::DrawBox(TCanvas* c) {
    const int L = leftSpace_, R = leftSpace_ + labelWidth_ + 2, H4 = Height() - 4;
    c->Brush()->SetColor(colLabBak_);
    if (frameStyle_ == fsNone || frameStyle_ == fsSimple) {
        c->Pen()->SetColor(frameStyle_ == fsNone ? colLabBak_ : colShadow_);
        c->Rectangle(L, 0, R, Height());
        return;
    }
    c->Pen()->SetColor(frameStyle_ == fsEmbossed ? colHilite_ : colShadow_);
    c->Rectangle(L, 0, R, Height() - 1);
    // These start as the lowered look, dark above and light below, which the default branch keeps;
    // raised swaps them.
    TColor topLeft = colDark_, bottomRight = colHilite_;
    switch (frameStyle_) {
        case fsRaised: topLeft = colHilite_, bottomRight = colDark_; break;
        case fsEmbossed: topLeft = bottomRight = colShadow_; break;
        case fsEngraved: topLeft = bottomRight = colHilite_; break;
        default: break;
    }
    c->Pen()->SetColor(topLeft);
    c->Polyline({TPoint{L + 1, H4 + 1}, TPoint{L + 1, 1}, TPoint{L + labelWidth_ + 1, 1}});
    c->Pen()->SetColor(bottomRight);
    // H4 + 3 is the last pixel row, just below the rectangle, which ended a row early to leave
    // room for this line.
    c->Polyline({TPoint{L + 1, H4 + 3}, TPoint{R, H4 + 3}, TPoint{R, 0}});
}

void TNumLab::DrawNumber(TCanvas* c, int h) {
    shown_ = AnsiString();
    if (empty_) return;
    AnsiString text;
    const bool fits = zel::FormatNumLab(value_, format_, text);
    // The handler runs before the width is measured, so the text it puts in is subject to the
    // overflow check as well.
    if (OnBeforeDisplay) OnBeforeDisplay(this, text);
    const int w = c->TextWidth(text);
    // With the default width of 80, more than 74 pixels counts as overflow. A state text is exempt
    // and is merely clipped by TextRect.
    shown_ = (!fits || w > labelWidth_ - 6) && format_.type != dtState ? overflow_ : text;
    const int L = leftSpace_;
    const int x = alignment_ == taLeftJustify    ? L + 4
                  : alignment_ == taRightJustify ? L + labelWidth_ - 2 - w
                                                 : L + 2 + (labelWidth_ - w) / 2;
    c->Font()->SetColor(colLabText_);
    c->Brush()->SetColor(colLabBak_);
    c->Brush()->SetStyle(bsClear);
    c->TextRect(TRect{L + 3, 2, L + labelWidth_ - 1, Height() - 3}, x, (Height() - h) / 2, shown_);
    c->Brush()->SetStyle(bsSolid);
}

std::unique_ptr<TBitmap> TNumLab::ComposePicture() {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(Width(), Height());
    TCanvas* c = bmp->Canvas();
    c->SetFont(Font());
    const int h = c->TextHeight("Wjgpqy");
    // White is neutral in the AND copy Paint makes for a transparent label: the parent's pixels
    // come through unchanged.
    const TColor back = transparent_ ? clWhite : colOutBak_;
    c->Pen()->SetColor(back);
    c->Brush()->SetColor(back);
    c->Brush()->SetStyle(bsSolid);
    c->Rectangle(0, 0, Width(), Height());
    // The box is drawn after the side texts, so it covers any part of them that reaches into it.
    DrawTexts(c, h);
    DrawBox(c);
    DrawNumber(c, h);
    return bmp;
}

void TNumLab::Paint() {
    if (!Visible() && !ComponentState().Contains(csDesigning)) return;
    if (!Parent()) return;
    std::unique_ptr<TBitmap> bmp = ComposePicture();
    TCanvas* c = Canvas();
    if (transparent_) {
        // The box area is whitened first, so that the AND copy puts the box and number there in
        // their own colours instead of mixing them with the parent's picture.
        c->Pen()->SetColor(clWhite);
        c->Brush()->SetColor(clWhite);
        c->Brush()->SetStyle(bsSolid);
        c->Rectangle(leftSpace_ + 2, 2, leftSpace_ + labelWidth_, Height() - 2);
        c->SetCopyMode(SRCAND);
    } else {
        c->SetCopyMode(SRCCOPY);
    }
    c->Draw(0, 0, bmp.get());
    // Later drawing on this canvas would otherwise still combine by AND.
    c->SetCopyMode(SRCCOPY);
}
