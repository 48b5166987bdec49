// The numeric label: the number's text in every display type, the setters' limits,
// Assign, the box and frame as drawn, transparency over the parent, and the mouse.
#include <cmath>
#include <limits>
#include <memory>

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/DateTime.h"
#include "charts/NumLab.h"

namespace {

using zel::NumLabFormat;

// Checks the numeric label at two levels. The first tests call FormatNumLab directly, giving it a
// value and a format and comparing the text or the refusal. The others put a TNumLab on a
// borderless red form and examine its getters, the picture it composes by itself and the pixels
// that reach the form. Positions are in the label's own coordinates until OnForm or a mouse event
// adds the label's offset of (20, 30).
NumLabFormat Fmt(TDisplay type, int precision, bool comma = false, bool plus = false) {
    NumLabFormat f;
    f.type = type, f.precision = precision, f.comma = comma, f.plusSign = plus;
    return f;
}

// Integers round halves to even (2.5 gives 2, 3.5 gives 4), zero takes no plus sign and neither
// does hex. Minutes and seconds come from the fraction: 12.5125 is 12 degrees and 30.75 minutes,
// thus 30'45". Rounding must carry: 10.999999 is 10 degrees 59'59.9964", which at one decimal
// becomes 11 degrees, not 60 seconds. The literals are split after \xB0 because a hex escape would
// swallow the digits that follow.
TEST(NumLabFormat, EachDisplayTypeWritesItsText) {
    struct Case {
        double value;
        NumLabFormat format;
        const char* text;
    } const cases[] = {
        {3.14159, Fmt(dtFixP, 2), "3.14"},
        {3.14159, Fmt(dtFixP, 2, true), "3,14"},
        {3.14159, Fmt(dtFixP, 2, false, true), "+3.14"},
        {0.0, Fmt(dtFixP, 2, false, true), "0.00"},
        {-1.5, Fmt(dtFixP, 1, true, true), "-1,5"},
        {1234.5, Fmt(dtFloat, 3), "1.23E3"},
        {0.5, Fmt(dtFloat, 3, true), "0,5"},
        {1234.5, Fmt(dtExp, 2), "1.2E+003"},
        {2.5, Fmt(dtInt, 2), "2"},
        {3.5, Fmt(dtInt, 2), "4"},
        {-2.5, Fmt(dtInt, 2, false, true), "-2"},
        {7.2, Fmt(dtInt, 0, false, true), "+7"},
        {42, Fmt(dtZeroInt, 5), "00042"},
        {-42, Fmt(dtZeroInt, 4), "-0042"},
        {255, Fmt(dtHex, 2, false, true), "FF"},
        {-255.4, Fmt(dtHex, 2), "-FF"},
        {5, Fmt(dtBin, 0), "101"},
        {8, Fmt(dtOct, 0), "10"},
        {1234.5, Fmt(dtState, 2), "undefined"},
        {12.5, Fmt(dtDeg, 1, true), "12,5\xB0"},
        {12.5, Fmt(dtDegMin, 1), "12\xB0" "30.0'"},
        {12.1, Fmt(dtDegMin, 1, true), "12\xB0" "06,0'"},
        {-12.5125, Fmt(dtDegMinSec, 0), "-12\xB0" "30'45\""},
        {10.999999, Fmt(dtDegMinSec, 1), "11\xB0" "00'00.0\""},
    };
    for (const auto& k : cases) {
        AnsiString text;
        EXPECT_TRUE(zel::FormatNumLab(k.value, k.format, text)) << k.text;
        EXPECT_EQ(text, k.text) << int(k.format.type) << " " << k.value;
    }
}

TEST(NumLabFormat, DatesGoThroughTheDateFormat) {
    AnsiString text;
    NumLabFormat f = Fmt(dtDateTime, 2, true);
    // Half a day is added, so the value is noon; the date format shows no time, and precision and
    // comma leave the text alone.
    ASSERT_TRUE(zel::FormatNumLab(EncodeDate(2024, 3, 5) + 0.5, f, text));
    EXPECT_EQ(text, "Mar-05, 2024");
}

TEST(NumLabFormat, IntegersThatCannotBeShownAreRefused) {
    const double inf = std::numeric_limits<double>::infinity();
    for (const TDisplay t : {dtInt, dtZeroInt, dtHex, dtBin, dtOct}) {
        // 1e30 and -1e19 lie outside a signed 64-bit integer, whose lower end is about -9.22e18;
        // infinity and NaN have no integer at all.
        for (const double v : {1e30, -1e19, inf, std::nan("")}) {
            AnsiString text = "x";
            EXPECT_FALSE(zel::FormatNumLab(v, Fmt(t, 2), text)) << int(t) << " " << v;
        }
    }
    AnsiString text;
    EXPECT_FALSE(zel::FormatNumLab(inf, Fmt(dtDateTime, 2), text));
}

class NumLabOnForm : public ::testing::Test {
protected:
    // The red form is what the transparency test expects to see through the label, and the
    // position set here is the offset built into OnForm and the mouse points.
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(0, 0, 300, 100);
        form->SetColor(clRed);
        form->Show();
        lab = new TNumLab(form.get());
        lab->SetParent(form.get());
        lab->SetLeft(20);
        lab->SetTop(30);
    }
    // Composes a new picture for each probe, so a setter's effect is seen without a repaint.
    TColor At(int x, int y) { return lab->ComposePicture()->Canvas()->Pixels(x, y); }
    // Reads what was last painted on the form; the mask drops alpha so that the value compares
    // with Rgb.
    QRgb OnForm(int x, int y) { return form->Canvas()->Image()->pixel(20 + x, 30 + y) & 0xFFFFFF; }
    // Resolves system colours first, then swaps the byte order: TColor keeps red lowest, QRgb
    // keeps it above green and blue.
    static QRgb Rgb(TColor c) {
        const TColor v = ColorToRGB(c);
        return QRgb(GetRValue(v)) << 16 | QRgb(GetGValue(v)) << 8 | GetBValue(v);
    }

    std::unique_ptr<TForm> form;
    TNumLab* lab = nullptr;
};

// The limits differ by side: too large a value is cut (500 to the width of 160, 20 decimals to
// 15), while a negative one is ignored and the old value stays.
TEST_F(NumLabOnForm, DefaultsAndTheSettersLimits) {
    EXPECT_EQ(lab->Width(), 160);
    EXPECT_EQ(lab->Height(), 28);
    EXPECT_EQ(lab->DisplayType(), dtFixP);
    EXPECT_EQ(lab->DTFormat(), "mmm-dd, yyyy");
    lab->SetLeftSpace(-1);
    EXPECT_EQ(lab->LeftSpace(), 35);
    lab->SetLeftSpace(500);
    EXPECT_EQ(lab->LeftSpace(), 160);
    lab->SetDecP(20);
    EXPECT_EQ(lab->Precision(), 15);
    lab->SetDecP(-3);
    EXPECT_EQ(lab->Precision(), 15);
    lab->SetLabWidth(-40);  // not clamped; drawing it must not fail
    lab->Repaint();
    EXPECT_EQ(lab->LabelWidth(), -40);
}

// A number too wide for the box and one that cannot be formatted both end as nine asterisks; a
// state text is exempt and stays whole however wide it is.
TEST_F(NumLabOnForm, TheBoxShowsTheNumberOrTheOverflowIndicator) {
    lab->SetLabValue(3.14159);
    lab->ComposePicture();
    EXPECT_EQ(lab->ShownText(), "3.14");
    lab->SetLabValue(123456789012.0);
    lab->ComposePicture();
    EXPECT_EQ(lab->ShownText(), "*********");
    lab->SetDisplayType(dtInt);
    lab->SetLabValue(1e300);  // no integer can hold it
    lab->ComposePicture();
    EXPECT_EQ(lab->ShownText(), "*********");
    lab->SetStateText("a state text far wider than the box is");
    lab->SetDisplayType(dtState);
    lab->ComposePicture();
    EXPECT_EQ(lab->ShownText(), "a state text far wider than the box is");
}

TEST_F(NumLabOnForm, BeforeDisplayMayChangeTheTextButIsSkippedWhenEmpty) {
    int calls = 0;
    lab->OnBeforeDisplay = [&](TObject*, AnsiString& text) {
        ++calls;
        text = text + " V";
    };
    lab->SetLabValue(2);
    // Counted only after the setter, which may itself cause a display; the test then measures just
    // the one call per composition.
    const int before = calls;
    lab->ComposePicture();
    EXPECT_EQ(calls, before + 1);
    EXPECT_EQ(lab->ShownText(), "2.00 V");
    lab->SetEmpty(true);
    const int whenEmpty = calls;
    lab->ComposePicture();
    EXPECT_EQ(calls, whenEmpty);
    EXPECT_EQ(lab->ShownText(), "");
}

TEST_F(NumLabOnForm, AssignCopiesTheLookAndValueButNotTheFormatOptions) {
    TNumLab other(nullptr);
    other.SetLabValue(9.5);
    other.SetLeftText("U");
    other.SetRightText("V");
    other.SetFrameStyle(fsRaised);
    other.SetColorScheme(csSystem);
    other.SetDisplayType(dtExp);
    other.SetDecP(4);
    other.SetFComma(true);
    other.SetFPlusSign(true);
    other.SetDtFormat("yyyy");
    other.SetColorLabText(clBlue);
    lab->Assign(&other);
    EXPECT_EQ(lab->Value(), 9.5);
    EXPECT_EQ(lab->LeftText(), "U");
    EXPECT_EQ(lab->RightText(), "V");
    EXPECT_EQ(lab->FrameStyle(), fsRaised);
    EXPECT_EQ(lab->ColorScheme(), csSystem);
    EXPECT_EQ(lab->DisplayType(), dtExp);
    EXPECT_EQ(lab->Precision(), 4);
    EXPECT_EQ(lab->ColorLabText(), clBlue);
    EXPECT_FALSE(lab->Comma());
    EXPECT_FALSE(lab->ForcePlusSign());
    EXPECT_EQ(lab->DTFormat(), "mmm-dd, yyyy");
}

TEST_F(NumLabOnForm, FrameChainsTakeTheColoursOfTheirStyle) {
    // L is the box's left edge, equal to the default left space. R is 35 + 80 + 2 = 117, and H4 is
    // the height of 28 less 4, so H4 + 3 is the bottom row, 27. The outline is probed at L and the
    // inner chain one pixel further in.
    const int L = 35, R = 35 + 80 + 2, H4 = 24;
    struct Case {
        TFrameStyle style;
        TColor topLeft, bottomRight, outline;
    } const cases[] = {
        {fsLowered, clBlack, clWhite, 0x808080},
        {fsRaised, clWhite, clBlack, 0x808080},
        {fsEmbossed, 0x808080, 0x808080, clWhite},
        {fsEngraved, clWhite, clWhite, 0x808080},
    };
    for (const Case& k : cases) {
        lab->SetFrameStyle(k.style);
        EXPECT_EQ(At(L + 1, 10), k.topLeft) << int(k.style);
        EXPECT_EQ(At(L + 40, 1), k.topLeft) << int(k.style);
        EXPECT_EQ(At(R, 10), k.bottomRight) << int(k.style);
        EXPECT_EQ(At(L + 40, H4 + 3), k.bottomRight) << int(k.style);
        EXPECT_EQ(At(L, 10), k.outline) << int(k.style);
        EXPECT_EQ(At(L + 4, 5), ColorToRGB(clBtnFace)) << int(k.style);
    }
    // Yellow tells the box's own background from a frame line: without a frame the pixel at L
    // belongs to the box.
    lab->SetColorLabBakG(clYellow);
    lab->SetFrameStyle(fsNone);
    EXPECT_EQ(At(L, 10), clYellow);
    lab->SetFrameStyle(fsSimple);
    EXPECT_EQ(At(L, 10), 0x808080);
    EXPECT_EQ(At(R - 1, 27), 0x808080);
}

TEST_F(NumLabOnForm, OnTheFormTheBoxIsOpaqueAndTransparencyLetsTheParentShowAroundIt) {
    lab->SetColorOutBakG(clLime);
    lab->SetColorLabBakG(clYellow);
    lab->Repaint();
    EXPECT_EQ(OnForm(5, 5), Rgb(clLime));
    EXPECT_EQ(OnForm(40, 5), Rgb(clYellow));
    // No repaint follows, so the setter must redraw the label by itself; only the margins become
    // see-through.
    lab->SetTransparent(true);
    EXPECT_EQ(OnForm(5, 5), Rgb(clRed));  // the form's colour
    EXPECT_EQ(OnForm(150, 20), Rgb(clRed));
    EXPECT_EQ(OnForm(40, 5), Rgb(clYellow));
}

TEST_F(NumLabOnForm, TheMouseIsTrackedByZoneAndClicksArrive) {
    int clicks = 0;
    lab->OnClick = [&](TObject*) { ++clicks; };
    // Pairs of x and expected zone: 0 left of the box, 1 in it, 2 right of it. The edges are
    // tested on both sides: 34 and 35, 116 and 117.
    const int zones[][2] = {{10, 0}, {40, 1}, {116, 1}, {117, 2}, {158, 2}, {34, 0}, {35, 1}};
    for (const auto& z : zones) {
        QTest::mouseMove(form->Widget(), QPoint(20 + z[0], 40));
        // The real pointer is moved, so its motion needs time to come back as an event before the
        // zone is read.
        QTest::qWait(20);
        EXPECT_EQ(lab->MouseZone(), z[1]) << z[0];
    }
    QTest::mouseClick(form->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 40));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
