// What controls take from their parent and show on their widgets: the reading order
// (where text stands, which side a check box's box is on), the 3-D look (sunken or flat
// borders) and the input method's state while they have the focus.
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextDocument>

#include "ControlTestSupport.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Label.h"
#include "platform/framework/ListBox.h"
#include "platform/framework/Memo.h"
#include "platform/framework/Panel.h"
#include "platform/framework/QtBridge.h"
#include "platform/runtime/FormatSettings.h"

namespace {

QRgb Pixel(TColor c) { return fw::detail::PixelOfColor(c); }

// The leftmost and rightmost columns in area holding dark (text) pixels (-1: none).
std::pair<int, int> TextColumns(const QImage& image, const QRect& area) {
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 96) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// A form on a system whose language is written right to left, or not.
class ControlLookTest : public ShownForm {
protected:
    void SetUp() override {
        ShownForm::SetUp();
        middleEast_ = SysLocale.MiddleEast;
        SysLocale.MiddleEast = true;
    }
    void TearDown() override {
        ShownForm::TearDown();
        SysLocale.MiddleEast = middleEast_;
    }

private:
    bool middleEast_ = false;
};

}  // namespace

// --- Reading order ---

TEST_F(ControlLookTest, ControlsReadAsTheirParentUntilGivenAnOrderOfTheirOwn) {
    auto* panel = Place<TPanel>(0, 0, 300, 200);
    auto* edit = Place<TEdit>(10, 10, 100, 21, panel);
    form->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(panel->BiDiMode(), bdRightToLeft);
    EXPECT_EQ(edit->BiDiMode(), bdRightToLeft) << "through the panel";
    EXPECT_TRUE(edit->ParentBiDiMode());
    EXPECT_EQ(edit->LineEdit()->layoutDirection(), Qt::RightToLeft);

    edit->SetBiDiMode(bdLeftToRight);
    EXPECT_FALSE(edit->ParentBiDiMode());
    form->SetBiDiMode(bdRightToLeftNoAlign);
    EXPECT_EQ(panel->BiDiMode(), bdRightToLeftNoAlign);
    EXPECT_EQ(edit->BiDiMode(), bdLeftToRight) << "keeps its own";
    EXPECT_EQ(edit->LineEdit()->layoutDirection(), Qt::LeftToRight);

    edit->SetParentBiDiMode(true);
    EXPECT_EQ(edit->BiDiMode(), bdRightToLeftNoAlign);
    auto* later = Place<TEdit>(10, 40, 100, 21, panel);
    EXPECT_EQ(later->BiDiMode(), bdRightToLeftNoAlign) << "a control put on the panel takes its order";
}

// Where a left-justified text stands: mirrored to the right edge only with bdRightToLeft,
// and only where the system's language is written right to left.
TEST_F(ControlLookTest, LeftJustifiedTextStandsWhereTheReadingOrderPutsIt) {
    struct Case {
        TBiDiMode mode;
        bool middleEast;
        bool onTheRight;
    };
    const Case cases[] = {
        {bdLeftToRight, true, false},          {bdRightToLeft, true, true},
        {bdRightToLeftNoAlign, true, false},   {bdRightToLeftReadingOnly, true, false},
        {bdRightToLeft, false, false},
    };
    auto* edit = Place<TEdit>(10, 10, 200, 21);
    auto* label = Place<TPanel>(10, 50, 200, 30);  // the label's parent, white
    label->SetColor(clWhite);
    label->SetBevelOuter(bvNone);
    auto* text = new TLabel(form.get());
    text->SetParent(label);
    text->SetAutoSize(false);
    text->SetBounds(0, 0, 200, 30);
    text->SetCaption("42");
    edit->SetText("42");
    ShowForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " middle east " << c.middleEast);
        SysLocale.MiddleEast = c.middleEast;
        form->SetBiDiMode(bdLeftToRight);  // a change passes the new order down again
        form->SetBiDiMode(c.mode);
        const QImage shownEdit = edit->Widget()->grab().toImage();
        const auto [editFirst, editLast] = TextColumns(shownEdit, QRect(3, 3, 194, 15));
        ASSERT_GE(editFirst, 0);
        EXPECT_EQ(editFirst > 100, c.onTheRight) << "edit text from " << editFirst << " to " << editLast;
        const QImage shownLabel = SurfaceImage(label);
        const auto [labelFirst, labelLast] = TextColumns(shownLabel, QRect(0, 0, 200, 30));
        ASSERT_GE(labelFirst, 0);
        EXPECT_EQ(labelFirst > 100, c.onTheRight) << "label text from " << labelFirst << " to " << labelLast;
    }
}

TEST_F(ControlLookTest, MirroredCheckBoxHasItsBoxOnTheOtherSide) {
    auto* box = Place<TCheckBox>(10, 10, 150, 20);
    auto* widget = box->Widget();
    EXPECT_EQ(widget->layoutDirection(), Qt::LeftToRight) << "box left of the caption";
    box->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(widget->layoutDirection(), Qt::RightToLeft) << "box right of the caption";
    box->SetAlignment(taLeftJustify);
    EXPECT_EQ(widget->layoutDirection(), Qt::LeftToRight) << "caption left, mirrored back";
    box->SetBiDiMode(bdRightToLeftNoAlign);
    EXPECT_EQ(widget->layoutDirection(), Qt::RightToLeft) << "caption left as set";
}

// A memo's scroll bar goes left with the reading order, except where only the reading is
// right to left; its lines read and align by the mode as an edit's.
TEST_F(ControlLookTest, MemoScrollBarSideAndLinesFollowTheReadingOrder) {
    auto* memo = Place<TMemo>(10, 10, 200, 100);
    memo->SetScrollBars(ssVertical);
    ShowForm();
    struct Case {
        TBiDiMode mode;
        bool barLeft;
        Qt::LayoutDirection reading;
        Qt::Alignment align;
    };
    const Case cases[] = {
        {bdLeftToRight, false, Qt::LeftToRight, Qt::AlignLeft},
        {bdRightToLeft, true, Qt::RightToLeft, Qt::AlignRight},
        {bdRightToLeftNoAlign, true, Qt::RightToLeft, Qt::AlignLeft},
        {bdRightToLeftReadingOnly, false, Qt::RightToLeft, Qt::AlignLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        memo->SetBiDiMode(c.mode);
        const QScrollBar* bar = memo->TextEdit()->verticalScrollBar();
        EXPECT_EQ(bar->mapTo(memo->Widget(), QPoint(0, 0)).x() < 100, c.barLeft);
        const QTextOption option = memo->TextEdit()->document()->defaultTextOption();
        EXPECT_EQ(option.textDirection(), c.reading);
        EXPECT_EQ(option.alignment() & Qt::AlignHorizontal_Mask, c.align | Qt::AlignAbsolute);
    }
}

// --- 3-D look ---

// The border's two outer rings: sunken (shadow over dark shadow) or one line of the
// window frame colour with the window's colour inside it.
TEST_F(ControlLookTest, BordersAreSunkenOrFlatAsTheLookSays) {
    auto* panel = Place<TPanel>(0, 0, 400, 300);
    panel->SetBevelOuter(bvNone);
    auto* edit = Place<TEdit>(10, 10, 100, 21, panel);
    auto* list = Place<TListBox>(10, 50, 100, 80, panel);
    list->SetColor(clWindow);
    auto* inner = Place<TPanel>(150, 10, 100, 50, panel);
    inner->SetBevelOuter(bvNone);
    inner->SetBorderStyle(bsSingle);
    inner->SetColor(clWindow);
    ShowForm();
    auto corner = [&](TWinControl* c) {
        c->Update();
        const QImage shown = c->Widget()->grab().toImage();
        return std::pair<QRgb, QRgb>{shown.pixel(0, 0) | 0xFF000000u, shown.pixel(1, 1) | 0xFF000000u};
    };
    const std::pair<QRgb, QRgb> flat{Pixel(clWindowFrame), Pixel(clWindow)};
    const std::pair<QRgb, QRgb> sunken{Pixel(clBtnShadow), Pixel(cl3DDkShadow)};
    EXPECT_EQ(corner(edit), sunken);
    EXPECT_EQ(corner(inner), sunken);
    EXPECT_EQ(inner->ClientWidth(), 100);

    panel->SetCtl3D(false);
    for (TWinControl* c : {static_cast<TWinControl*>(edit), static_cast<TWinControl*>(list),
                           static_cast<TWinControl*>(inner)}) {
        EXPECT_FALSE(c->Ctl3D()) << c->ClassName().c_str();
        EXPECT_EQ(corner(c), flat) << c->ClassName().c_str();
    }
    EXPECT_EQ(edit->LineEdit()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit->LineEdit()), 1);

    edit->SetCtl3D(true);
    EXPECT_FALSE(edit->ParentCtl3D());
    EXPECT_EQ(corner(edit), sunken) << "its own look";
    panel->SetCtl3D(true);
    list->SetParentCtl3D(false);
    panel->SetCtl3D(false);
    EXPECT_EQ(corner(edit), sunken);
    EXPECT_TRUE(list->Ctl3D()) << "keeps what it had";
    edit->SetParentCtl3D(true);
    EXPECT_EQ(corner(edit), flat);
}

// --- Input method ---

namespace {

QVariant AskInputMethod(QWidget* widget, Qt::InputMethodQuery query) {
    QInputMethodQueryEvent event(query);
    QApplication::sendEvent(widget, &event);
    return event.value(query);
}

}  // namespace

TEST_F(ControlLookTest, ImeModeDisablesOrHintsTheInputMethod) {
    auto* edit = Place<TEdit>(10, 10, 100, 21);
    ShowForm();
    edit->SetFocus();
    QWidget* w = edit->Widget();
    EXPECT_EQ(edit->ImeMode(), imDontCare);
    EXPECT_TRUE(AskInputMethod(w, Qt::ImEnabled).toBool());

    struct Case {
        TImeMode mode;
        bool enabled;
        Qt::InputMethodHints latin;
    };
    const Case cases[] = {
        {imDisable, false, {}},  {imClose, true, Qt::ImhLatinOnly}, {imAlpha, true, Qt::ImhPreferLatin},
        {imSAlpha, true, Qt::ImhPreferLatin}, {imHira, true, {}}, {imHanguel, true, {}},
        {imDontCare, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
        edit->SetImeMode(c.mode);
        EXPECT_EQ(AskInputMethod(w, Qt::ImEnabled).toBool(), c.enabled);
        const auto hints = Qt::InputMethodHints(AskInputMethod(w, Qt::ImHints).toInt());
        EXPECT_EQ(hints & (Qt::ImhLatinOnly | Qt::ImhPreferLatin), c.latin);
    }

    // The line edit sets its input method anew when it turns read-only or secret: the
    // mode holds, and the hints of a password stay with the edit's own.
    edit->SetImeMode(imDisable);
    edit->SetReadOnly(true);
    edit->SetReadOnly(false);
    EXPECT_FALSE(AskInputMethod(w, Qt::ImEnabled).toBool());
    edit->SetImeMode(imClose);
    edit->SetPasswordChar('*');
    const auto hints = Qt::InputMethodHints(AskInputMethod(w, Qt::ImHints).toInt());
    EXPECT_TRUE(hints.testFlag(Qt::ImhHiddenText));
    EXPECT_TRUE(hints.testFlag(Qt::ImhLatinOnly));
    edit->SetImeName("Anthy");
    EXPECT_EQ(edit->ImeName(), "Anthy");
}
