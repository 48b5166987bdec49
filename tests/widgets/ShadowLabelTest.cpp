// The shadowed label: its size with the shadow on each side, where shadow and text are
// drawn, the engraved look when disabled, and the two-pass drawing's height.
#include <QImage>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "widgets/ShadowLabel.h"

namespace {

QRgb LabelRgb(TColor c) { return qRgb(GetRValue(ColorToRGB(c)), GetGValue(ColorToRGB(c)), GetBValue(ColorToRGB(c))); }

class ShadowLabelOnForm : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBorderStyle(bsNone);
        form->Show();
        form->SetBounds(0, 0, 300, 200);
        form->SetColor(clWhite);
        label = new TUxLabel(form.get());
        label->SetParent(form.get());
        label->SetBounds(10, 10, 65, 17);
        label->Font()->SetName("DejaVu Sans Mono");
        label->Font()->SetHeight(-20);
    }
    // The size of the bare text, as the framework's measuring gives it.
    TRect TextSize(const AnsiString& text) {
        TCanvas c;
        c.Font()->Assign(label->Font());
        TRect r = Rect(0, 0, 0, 0);
        c.DrawText(text, r, DT_CALCRECT | DT_EXPANDTABS);
        return r;
    }
    QImage Grab() {
        form->Repaint();
        return form->Widget()->grab().toImage();
    }
    std::unique_ptr<TForm> form;
    TUxLabel* label = nullptr;
};

TEST_F(ShadowLabelOnForm, AutoSizeCountsTheShadowOnlyRightAndBelow) {
    const TRect text = TextSize("Test");
    struct Case {
        TShadowPosition pos;
        int size;
        int dw, dh;  // beyond the text's width + 2 and height
    };
    const Case cases[] = {
        {spRightBottom, 1, 1, 1}, {spRightBottom, 3, 3, 3}, {spLeftTop, 1, 0, 0},
        {spLeftBottom, 2, 0, 2},  {spRightTop, 2, 2, 0},
    };
    for (const Case& c : cases) {
        label->SetShadowSize(0);
        label->SetShadowPos(c.pos);
        label->SetCaption("Test");
        label->SetShadowSize(static_cast<std::uint8_t>(c.size));
        EXPECT_EQ(label->Width(), text.Right + 2 + c.dw) << "position " << c.pos << " size " << c.size;
        EXPECT_EQ(label->Height(), text.Bottom + c.dh) << "position " << c.pos << " size " << c.size;
    }
}

TEST_F(ShadowLabelOnForm, EmptyCaptionKeepsOneLineAndMarginsStayPositive) {
    label->SetShadowSize(0);
    label->SetCaption("");
    EXPECT_EQ(label->Height(), TextSize(" ").Bottom);
    label->SetLeftMargin(-5);
    label->SetRightMargin(-1);
    EXPECT_EQ(label->LeftMargin(), 0);
    EXPECT_EQ(label->RightMargin(), 0);
}

TEST_F(ShadowLabelOnForm, RightJustifiedLabelKeepsItsRightEdge) {
    label->SetAlignment(taRightJustify);
    label->SetCaption("ab");
    const int right = label->Left() + label->Width();
    label->SetCaption("abcdef");
    EXPECT_EQ(label->Left() + label->Width(), right);
}

// The bounding box of the pixels of one exact colour in the label's area.
struct Box {
    int left = 100000, top = 100000, right = -1, bottom = -1, count = 0;
};
Box ColourBox(const QImage& img, const TRect& area, QRgb colour) {
    Box b;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            if (img.pixel(x, y) == colour) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
                ++b.count;
            }
    return b;
}

// The main window's setting: a shadow one pixel right and below, under the text.
TEST_F(ShadowLabelOnForm, ShadowFallsRightAndBelowTheText) {
    label->SetCaption("I");
    label->Font()->SetColor(clGreen);
    label->SetShadowColor(clLime);
    label->SetShadowPos(spRightBottom);
    label->SetColor(clBlack);
    const QImage img = Grab();
    const TRect area = label->BoundsRect();
    const Box text = ColourBox(img, area, LabelRgb(clGreen));
    const Box shadow = ColourBox(img, area, LabelRgb(clLime));
    ASSERT_GT(text.count, 5);
    ASSERT_GT(shadow.count, 0);
    EXPECT_EQ(shadow.right, text.right + 1);
    EXPECT_EQ(shadow.bottom, text.bottom + 1);
    EXPECT_GT(shadow.left, text.left - 1) << "nothing to the left";
    EXPECT_GT(shadow.top, text.top - 1) << "nothing above";
}

// Disabled with no shadow of its own: grey text over a highlight one pixel right and below.
// The main window's headings lie transparent on the page: painted again (when a window
// that covered them goes away), the text gets no box of its own behind it.
TEST_F(ShadowLabelOnForm, TransparentLabelRepaintedShowsNoBoxBehindItsText) {
    form->SetColor(clSilver);
    label->SetTransparent(true);
    label->SetCaption("Test");
    label->Font()->SetColor(clGreen);
    label->SetShadowColor(clLime);
    label->SetShadowPos(spRightBottom);
    const QImage first = Grab();
    const QImage again = Grab();
    const TRect area = label->BoundsRect();
    EXPECT_EQ(ColourBox(again, area, LabelRgb(clWhite)).count, 0) << "no box behind the text";
    EXPECT_GT(ColourBox(again, area, LabelRgb(clLime)).count, 0) << "the shadow stays";
    EXPECT_EQ(again, first);
}

TEST_F(ShadowLabelOnForm, DisabledLabelIsEngraved) {
    label->SetCaption("I");
    label->SetShadowSize(0);
    label->SetColor(clBlack);
    label->SetEnabled(false);
    const QImage img = Grab();
    const TRect area = label->BoundsRect();
    const Box text = ColourBox(img, area, LabelRgb(clGrayText));
    const Box light = ColourBox(img, area, LabelRgb(clBtnHighlight));
    ASSERT_GT(text.count, 5);
    ASSERT_GT(light.count, 0);
    EXPECT_EQ(light.right, text.right + 1);
    EXPECT_EQ(light.bottom, text.bottom + 1);
}

// A label of fixed size that starts wrapping shows its words on lines of their own at
// the next repaint, without anything else asking for one.
TEST_F(ShadowLabelOnForm, WordWrapOnFixedSizeLabelShowsTheWrappedLines) {
    static_cast<TControl*>(label)->SetAutoSize(false);  // as the published AutoSize sets it
    label->SetShadowSize(0);
    label->Font()->SetColor(clBlack);
    label->SetCaption("Wrap these words");
    const int line = TextSize("W").Bottom;
    label->SetBounds(10, 10, TextSize("Wrap these").Right + 2, 3 * line);
    Grab();
    label->SetWordWrap(true);
    form->Update();
    const QImage shown = form->Widget()->grab().toImage();
    const TRect secondLine = Rect(10, 10 + line, label->BoundsRect().Right, 10 + 2 * line);
    EXPECT_GT(ColourBox(shown, secondLine, LabelRgb(clBlack)).count, 5) << "the last word on a line of its own";
}

TEST(DrawShadowTextTest, HeightIncludesTheShadowAndRectTheUnion) {
    TCanvas c;
    c.Font()->SetHeight(-16);
    TRect r = Rect(10, 10, 10, 10);
    const int h = DrawShadowText(c.Handle(), "Ab", 2, r, DT_CALCRECT, 2, 0, spRightBottom);
    TRect plain = Rect(10, 10, 10, 10);
    c.DrawText("Ab", plain, DT_CALCRECT);
    EXPECT_EQ(h, plain.Height() + 2);
    EXPECT_EQ(r, Rect(10, 10, plain.Right + 2, plain.Bottom + 2));
}

// "&Speed" with its edit: the accelerator focuses the edit, and with ShowFocus a focus
// rectangle surrounds the text while the edit has the focus.
TEST_F(ShadowLabelOnForm, AcceleratorFocusesTheCompanionAndShowsItsFocus) {
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 60, 100, 24);
    label->SetCaption("&Speed");
    label->SetFocusControl(edit);
    struct Case {
        bool showAccel, enabled;
        WORD key;
        bool taken;
    };
    for (const Case& c : {Case{true, true, 's', true}, Case{true, true, 'S', true}, Case{true, true, 'p', false},
                          Case{false, true, 's', false}, Case{true, false, 's', false}}) {
        label->SetShowAccelChar(c.showAccel);
        label->SetEnabled(c.enabled);
        EXPECT_EQ(form->Perform(CM_DIALOGCHAR, c.key, 0) != 0, c.taken)
            << "key " << char(c.key) << " accel " << c.showAccel << " enabled " << c.enabled;
    }
    label->SetShowAccelChar(true);
    label->SetEnabled(true);

    const QImage plain = Grab();
    label->SetShowFocus(true);
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(edit));
    EXPECT_TRUE(label->FocusedCompanion());
    const QImage focused = Grab();
    // Dotted lines along the label's left and right edges and across its top and bottom.
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 0; y < label->Height() + 20; ++y)
        for (int x = 0; x < label->Width() + 20; ++x) {
            if (plain.pixel(x, y) == focused.pixel(x, y)) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    // (the shadow up and left puts the frame's own left and top line just outside)
    EXPECT_LE(left, label->Left() + 1);
    EXPECT_EQ(right, label->Left() + label->Width() - 1);
    EXPECT_LE(top, label->Top() + 1);
    EXPECT_EQ(bottom, label->Top() + label->Height() - 1);
    form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form.get()));
    EXPECT_FALSE(label->FocusedCompanion());
    EXPECT_EQ(Grab(), plain) << "the frame goes with the focus";
    delete edit;
    EXPECT_EQ(label->FocusControl(), nullptr) << "the companion's removal clears it";
    EXPECT_EQ(form->Perform(CM_DIALOGCHAR, 's', 0), 0);
}

}  // namespace
