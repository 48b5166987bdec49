// The text list box: its horizontal extent follows the widest line as lines come and
// go (the scroll bar shows exactly while a line is wider than the box), tab stops,
// whole lines only, and right-to-left reading.
#include <memory>

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Strings.h"
#include "widgets/TextListBox.h"

namespace {

class TextListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(30, 30, 400, 300);
        list = new TTextListBox(form.get());
        list->SetParent(form.get());
        list->SetBounds(10, 10, 150, 120);
        form->Show();
        QApplication::processEvents();
    }
    void TearDown() override { form.reset(); }

    // The width of a line as the box measures it: the text and an "x", on its font.
    int Measured(const AnsiString& text) {
        TBitmap b;
        b.SetSize(1, 1);
        b.Canvas()->Font()->Assign(list->Font());
        return b.Canvas()->TextWidth(text + "x");
    }
    QScrollBar* Bar() const { return list->ListWidget()->horizontalScrollBar(); }
    int Shown() const { return list->ListWidget()->viewport()->width(); }

    std::unique_ptr<TForm> form;
    TTextListBox* list = nullptr;
};

TEST_F(TextListBoxTest, TheExtentFollowsTheWidestLine) {
    // The lines used, by number; the widest line after each step names one of them.
    const AnsiString lines[] = {"", "Run 1", "Run 2  4th gear  63.0 kW at 7400 1/min  (corrected)",
                                "Run 2  4th gear  63.0 kW at 7400 1/min  (corrected) and text beyond the edge",
                                "Run 9"};
    struct Step {
        const char* what;
        void (*act)(TStrings*, const AnsiString*);
        int widest;  // 0: no line
    };
    const Step steps[] = {
        {"a short line", [](TStrings* s, const AnsiString* l) { s->Add(l[1]); }, 1},
        {"a wide line", [](TStrings* s, const AnsiString* l) { s->Add(l[2]); }, 2},
        {"a wider one inserted", [](TStrings* s, const AnsiString* l) { s->Insert(0, l[3]); }, 3},
        {"a narrower one deleted", [](TStrings* s, const AnsiString*) { s->Delete(1); }, 3},
        {"the widest deleted", [](TStrings* s, const AnsiString*) { s->Delete(0); }, 2},
        {"the widest replaced by a short one", [](TStrings* s, const AnsiString* l) { s->SetStrings(0, l[4]); }, 4},
        {"cleared", [](TStrings* s, const AnsiString*) { s->Clear(); }, 0},
    };
    for (const Step& step : steps) {
        step.act(list->Items(), lines);
        QApplication::processEvents();
        const int expected = step.widest == 0 ? 0 : Measured(lines[step.widest]);
        EXPECT_EQ(list->HorizontalExtent(), expected) << step.what;
        EXPECT_EQ(list->WidestItem(), expected) << step.what;
        // The bar shows exactly while the extent is wider than the lines' area, and
        // scrolls over the part that does not fit.
        EXPECT_EQ(Bar()->isVisible(), expected > Shown()) << step.what;
        if (expected > Shown()) {
            EXPECT_EQ(Bar()->maximum(), expected - Shown()) << step.what;
        }
    }
}

TEST_F(TextListBoxTest, DeletingTheWidestLineScrollsBackToTheLeftEdge) {
    list->Items()->Add("Run 1  3rd gear  61.2 kW at 7250 1/min and a long remark");
    list->Items()->Add("Run 2  4th gear  63.0 kW at 7400 1/min");
    QApplication::processEvents();
    Bar()->setValue(Bar()->maximum());
    ASSERT_GT(Bar()->value(), 0);
    // Scrolled to the right, the line stands left of the box's edge.
    EXPECT_LT(list->ItemRect(1).Left, 0);
    list->Items()->Delete(0);
    QApplication::processEvents();
    EXPECT_EQ(Bar()->value(), 0);
    EXPECT_GE(list->ItemRect(0).Left, 0);
    EXPECT_EQ(list->HorizontalExtent(), Measured("Run 2  4th gear  63.0 kW at 7400 1/min"));
}

TEST_F(TextListBoxTest, TabsMoveToTheTabStopAndANewFontMeasuresAgain) {
    list->SetTabWidth(16);  // 16 quarters of "0": four widths of "0"
    TBitmap b;
    b.SetSize(1, 1);
    b.Canvas()->Font()->Assign(list->Font());
    const int stop = b.Canvas()->TextWidth("0") * 4;
    list->Items()->Add("1\t2\t3");
    // "1" and "2" are narrower than a stop: "3x" starts at the second stop.
    EXPECT_EQ(list->HorizontalExtent(), 2 * stop + b.Canvas()->TextWidth("3x"));
    list->SetTabWidth(0);
    list->Items()->Add("a much longer line without tabs");
    const int before = list->HorizontalExtent();
    list->Font()->SetSize(list->Font()->Size() * 2);
    EXPECT_GT(list->HorizontalExtent(), before * 3 / 2);
    EXPECT_EQ(list->HorizontalExtent(), Measured("a much longer line without tabs"));
}

TEST_F(TextListBoxTest, IntegralHeightShowsOnlyWholeLines) {
    for (int i = 0; i < 20; ++i) list->Items()->Add(AnsiString("Run ") + AnsiString(i + 1));
    const int line = list->ItemHeight();
    const int frame = 2 * list->ListWidget()->frameWidth();
    ASSERT_GT(line, 0);
    list->SetBounds(10, 10, 150, frame + 4 * line + line / 2);
    EXPECT_EQ(list->Height(), frame + 4 * line + line / 2);
    list->SetIntegralHeight(true);
    EXPECT_EQ(list->Height(), frame + 4 * line);
    list->SetBounds(10, 10, 150, frame + 7 * line + 1);
    EXPECT_EQ(list->Height(), frame + 7 * line);
    // Lower than one line: kept as asked.
    list->SetBounds(10, 10, 150, frame + line / 2);
    EXPECT_EQ(list->Height(), frame + line / 2);
}

TEST_F(TextListBoxTest, MirroredAlignmentShowsTheLinesAtTheRightEdge) {
    const bool saved = SysLocale.MiddleEast;
    SysLocale.MiddleEast = true;
    list->Items()->Add("Run 1");
    for (TBiDiMode mode : {bdRightToLeft, bdLeftToRight}) {
        list->SetBiDiMode(mode);
        QApplication::processEvents();
        const QImage shot = list->ListWidget()->viewport()->grab().toImage();
        const int y = list->ListWidget()->visualItemRect(list->ListWidget()->item(0)).center().y();
        int first = -1, last = -1;
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y - 2)) < 100 || qGray(shot.pixel(x, y)) < 100 || qGray(shot.pixel(x, y + 2)) < 100) {
                if (first < 0) first = x;
                last = x;
            }
        ASSERT_GE(first, 0) << mode;
        if (mode == bdRightToLeft) EXPECT_GT(first, shot.width() / 2) << "the text stands at the right";
        else EXPECT_LT(last, shot.width() / 2) << "the text stands at the left";
    }
    SysLocale.MiddleEast = saved;
}

}  // namespace
