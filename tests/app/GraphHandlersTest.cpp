// The operator's mouse on the Graphs and Analog pages after a main test: a zoom
// rectangle dragged with the left button sets the graph's ranges for one update;
// the right button holds a read-out cursor whose numbers are those of the column
// (graph) or sample (analog page) under it, also with the pointer dragged outside
// the box or with shift and scroll at their ends. And the axis spin edits' steps.
#include <QTest>
#include <QWidget>

#include <algorithm>

#include "StartupFixture.h"
#include "evaluation/ResultGraph.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Label.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/Panel.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/ScrollBar.h"
#include "platform/framework/UpDown.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "widgets/SpinEdit.h"

using namespace apptest;

namespace {

// Checks the mouse, cursor and spin edit handling of the Graphs and Analog pages against a program
// that has really run a main test. SetUp starts the program, runs the test and updates the graph,
// so each test begins with a drawn slot 0. Mouse helpers turn positions in a paint box into events
// on its parent. The cursor tests plant known numbers in the shared result tables after the last
// redraw, move the held cursor, and compare the painted read-out with text drawn in the same font.
// The zoom and spin edit tests look at the shared graph ranges instead.
class GraphHandlers : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        StartProgram();
        Form1->test1tq->SetChecked(true);  // torque read-out of slot 0 too
        RunMainTest();
        Form1->PageControl1->SetActivePage(Form1->grafside1);
        // F2 updates the graph from the axis edits, so the tests start from a drawn graph.
        QTest::keyClick(Form1->Widget(), Qt::Key_F2);
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed, so the main window may not exist here.
        if (Form1 != nullptr) Form1->Hide();
        StartupTest::TearDown();
    }

    // A drag on a paint box as the user makes it, in the box's pixels: press,
    // two moves, release.
    static void Press(TPaintBox* box, Qt::MouseButton button, QPoint at) {
        // The event goes to the parent's widget, so the box's offset is added: box point (300,
        // 200) is sent as (300 + Left, 200 + Top).
        QTest::mousePress(box->Parent()->Widget(), button, {}, at + QPoint(box->Left(), box->Top()));
    }
    static void Move(TPaintBox* box, QPoint to) {
        QTest::mouseMove(box->Parent()->Widget(), to + QPoint(box->Left(), box->Top()));
    }
    static void Release(TPaintBox* box, Qt::MouseButton button, QPoint at) {
        QTest::mouseRelease(box->Parent()->Widget(), button, {}, at + QPoint(box->Left(), box->Top()));
    }
    static void Drag(TPaintBox* box, Qt::MouseButton button, QPoint from, QPoint to) {
        Press(box, button, from);
        // The halfway move makes the drag pass through an intermediate rectangle: from (213, 100)
        // to (427, 300) it stops at (320, 200) first.
        Move(box, (from + to) / 2);
        Move(box, to);
        Release(box, button, to);
    }

    // The read-out row of a slot as the cursor writes it: each number where it
    // stands after its blanks from x, over black, in the slot's colour, compared
    // pixel by pixel (lit or not) with the box's row as far as the numbers reach.
    struct Text {
        int x;
        const char* blanks;
        AnsiString number;
    };
    // Draws the expected numbers into a small bitmap with the box's own font and counts the pixels
    // that differ from the row on screen. Only lit against black is compared, so a wrong colour
    // would not be noticed here.
    static void ExpectReadoutRow(TPaintBox* box, int slot, std::initializer_list<Text> texts) {
        TBitmap expected;
        expected.SetSize(200, 20);
        TCanvas* e = expected.Canvas();
        e->Brush()->SetColor(clBlack);
        e->FillRect(Rect(0, 0, 200, 20));
        e->Font()->Assign(box->Canvas()->Font());
        e->Font()->SetColor(evaluation::kSlotColors[slot]);
        int reach = 0;
        for (const Text& t : texts) {
            // The blanks are measured, not drawn: their width in the current font moves the number
            // right of x.
            const int at = t.x + e->TextWidth(t.blanks);
            e->TextOut(at, 0, t.number);
            // Only columns up to the end of the furthest number are compared, since the graph
            // itself may be drawn beyond them.
            reach = std::max(reach, at + e->TextWidth(t.number));
        }
        // Rows are 20 pixels apart from y = 10, so slot 0 is at 10 and slot 1 at 30.
        const int row = 10 + 20 * slot;
        int differing = 0, lit = 0;
        for (int x = 0; x < reach; ++x)
            for (int y = 0; y < e->TextHeight("0"); ++y) {
                const bool want = e->Pixels(x, y) != clBlack;
                if (want) ++lit;
                if (want != (box->Canvas()->Pixels(x, row + y) != clBlack)) ++differing;
            }
        // Without this, an empty bitmap would match an empty row and the comparison would prove
        // nothing.
        EXPECT_GT(lit, 20) << "the expected text has pixels";
        EXPECT_EQ(differing, 0) << (texts.begin()->number + " ...").c_str();
        int leftOver = 0;  // of a longer number before (past the last glyph's overhang)
        // Checks the 16 columns after a gap of two, where the tail of a longer number would remain
        // if the cursor did not clear it: "142.4" followed by "1.1", for example.
        for (int x = reach + 2; x < reach + 18; ++x)
            for (int y = 0; y < e->TextHeight("0"); ++y)
                if (box->Canvas()->Pixels(x, row + y) != clBlack) ++leftOver;
        EXPECT_EQ(leftOver, 0) << "digits of the number before";
    }
};

TEST_F(GraphHandlers, ZoomByDraggingSetsTheRangesForOneUpdate) {
    struct Case {
        const char* what;
        int scaleItem;  // 0 speed, 1 rpm
        const char *startHp, *endHp;
        QPoint from, to;
        int hpMin, hpMax, xMin, xMax;
    };
    // The expected limits fall on steps of 10 for power and speed and of 500 for rpm. In the last
    // case the edits give 100 to 100, so every height means 100 hp, and the upper limit is moved
    // to 110 to leave a span.
    const Case cases[] = {
        {"y 100 to 300 on 0-150 hp, speed 80-160 of 0-300", 0, "0", "150", {213, 100}, {427, 300}, 60, 120, 70, 160},
        {"dragged up and left: the same", 0, "0", "150", {427, 300}, {213, 100}, 60, 120, 70, 160},
        {"an rpm rectangle narrower than 500 rpm", 1, "0", "150", {170, 100}, {172, 300}, 60, 120, 3000, 3500},
        {"a power range of no span keeps it, widened to 10", 1, "100", "100", {165, 100}, {315, 300}, 100, 110, 3000,
         6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form1->scalegroup->SetItemIndex(c.scaleItem);
        Form1->starthpedit->SetText(c.startHp);
        Form1->endhpedit->SetText(c.endHp);
        // The globals still hold the zoomed ranges of the case before; this update puts the edits'
        // ranges back, so that the rectangle is measured against those.
        QTest::keyClick(Form1->Widget(), Qt::Key_F2);
        Drag(Form1->grafwin, Qt::LeftButton, c.from, c.to);
        EXPECT_EQ(graph_hp_min, c.hpMin);
        EXPECT_EQ(graph_hp_max, c.hpMax);
        // The x axis is either speed or rpm, so only the pair of limits belonging to the chosen
        // scale is checked.
        EXPECT_EQ(c.scaleItem == 0 ? graph_speed_min : graph_rpm_min, c.xMin);
        EXPECT_EQ(c.scaleItem == 0 ? graph_speed_max : graph_rpm_max, c.xMax);
        EXPECT_EQ(graph_zoomed, 0) << "the update took the zoom";
        EXPECT_EQ(Form1->endhpedit->Text(), AnsiString(c.endHp)) << "the edits keep the operator's ranges";
    }
    // The next update reads the edits again.
    Form1->starthpedit->SetText("0");
    Form1->endhpedit->SetText("150");
    QTest::keyClick(Form1->Widget(), Qt::Key_F2);
    EXPECT_EQ(graph_hp_min, 0);
    EXPECT_EQ(graph_hp_max, 150);
    EXPECT_EQ(graph_rpm_max, 15000);
}

TEST_F(GraphHandlers, TheGraphCursorReadsTheColumnUnderItHeldWithinTheTables) {
    ASSERT_EQ(slot_drawn[0], 1);
    struct Case {
        const char* what;
        int x;
        int column;
        double power, torque;
    };
    // Positions outside the box are held to the first and last columns: -40 reads column 0 and
    // 2000 reads column 909.
    const Case cases[] = {
        {"middle of the graph", 400, 400, 142.4, 133.3},
        {"pointer left of the box: shorter numbers", -40, 0, 1.1, 7.5},
        {"pointer far right of the box", 2000, 909, 99.9, 88.8},
    };
    // The planted numbers are unrelated to the drawn curve, so a matching read-out must have come
    // from these table entries.
    for (const Case& c : cases) {
        plot_point_arrays[pqPower][0][c.column] = c.power;
        plot_point_arrays[pqTorque][0][c.column] = c.torque;
    }
    // One press serves all three moves, so each read-out is painted over the one before; the
    // release comes only after the last.
    Press(Form1->grafwin, Qt::RightButton, {300, 200});
    // Inverting the black background gives white.
    EXPECT_EQ(Form1->grafwin->Canvas()->Pixels(300, 100), clWhite) << "the cursor line, inverted";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Move(Form1->grafwin, {c.x, 200});
        ExpectReadoutRow(Form1->grafwin, 0,
                         {{5, "           ", Format("%.1f", c.power)}, {50, "          ", Format("%.1f", c.torque)}});
    }
    Release(Form1->grafwin, Qt::RightButton, {2000, 200});
    EXPECT_NE(Form1->grafwin->Canvas()->Pixels(5 + 40, 14), evaluation::kSlotColors[0])
        << "the update after the cursor clears the numbers";
}

TEST_F(GraphHandlers, TheAnalogCursorReadsSpeedAndRpmOfTheSampleUnderIt) {
    Form1->PageControl1->SetActivePage(Form1->analog);
    ASSERT_EQ(Form1->pgraphsel1->ItemIndex(), 1) << "slot 0 shows its run 1";
    struct Case {
        const char* what;
        int x, zoom, shift, scroll;
        bool mph;
        int sample;
        double speed;
    };
    // The sample is x / zoom + shift + scroll, held within 0 to 1599. The first case gives 300 / 2
    // + 100 + 50 = 300; the last gives 899 + 800 + 800 = 2499, which is held to 1599; the pointer
    // at -50 is held to 0.
    const Case cases[] = {
        {"zoom 2, shift 100, scroll 50", 300, 2, 100, 50, false, 300, 145.6},
        {"the same in mph", 300, 2, 100, 50, true, 300, 145.6},
        {"pointer left of the box: shorter numbers", -50, 1, 0, 0, false, 0, 2.4},
        {"shift and scroll at their ends", 899, 1, 800, 800, false, 1599, 78.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form1->zoomupdown->SetPosition(c.zoom);
        Form1->move1->SetPosition(c.shift);
        Form1->mphflagbox->SetChecked(c.mph);
        Form1->scrollbar1->SetPosition(c.scroll);  // redraws the page: the slot evaluated again
        EXPECT_EQ(analog_scroll_pos, Form1->scrollbar1->Position());
        // Planted after the scroll position is set, because the redraw evaluates the slot again
        // and would overwrite the numbers.
        slot_result_curves[rcSpeed][0][c.sample] = c.speed;
        slot_header_values[0][0] = 55;
        Press(Form1->analogdisplay, Qt::RightButton, {10, 200});  // then dragged to x
        Move(Form1->analogdisplay, {c.x, 210});
        // The second number is the speed times the planted ratio 55: 145.6 * 55 = 8008. The ratio
        // applies to km/h, so in mph the speed is converted first and the same entry reads 12888.
        ExpectReadoutRow(Form1->analogdisplay, 0,
                         {{5, "           ", Format("%.1f", c.speed)},
                          {50, "             ", Format("%.0f", c.speed * 55 * (c.mph ? 1.609344 : 1))}});
        Release(Form1->analogdisplay, Qt::RightButton, {c.x, 210});
    }
}

TEST_F(GraphHandlers, AxisSpinEditsStepByTheirRules) {
    struct Step {
        const char* what;
        TUxSpinEdit* spin;
        TEdit* shown;
        std::int32_t* global;
        int set;       // a value set first, or -1
        int key;       // Qt::Key_Up or Qt::Key_Down, or 0
        int value, increment;
    };
    TForm1* f = Form1;
    // The rows depend on their order, since a key step starts from the value the row before left.
    // Maximum speed moves by 10 up to 200 and by 25 above it: 200 + 10 = 210 is raised to 225, and
    // 225 - 25 = 200 brings the step back to 10. Maximum power does the same around 150, and does
    // not go below 10.
    const Step steps[] = {
        {"speed 190", f->maxkmt_spin, f->endkmhedit, &graph_speed_max, 190, 0, 190, 10},
        {"up to 200", f->maxkmt_spin, f->endkmhedit, &graph_speed_max, -1, Qt::Key_Up, 200, 10},
        {"up to 210: raised to 225", f->maxkmt_spin, f->endkmhedit, &graph_speed_max, -1, Qt::Key_Up, 225, 25},
        {"up to 250", f->maxkmt_spin, f->endkmhedit, &graph_speed_max, -1, Qt::Key_Up, 250, 25},
        {"typed 205: 225", f->maxkmt_spin, f->endkmhedit, &graph_speed_max, 205, 0, 225, 25},
        {"down to 200", f->maxkmt_spin, f->endkmhedit, &graph_speed_max, -1, Qt::Key_Down, 200, 10},
        {"power 150", f->maxhp_spin, f->endhpedit, &graph_hp_max, 150, 0, 150, 10},
        {"up to 160: raised to 175", f->maxhp_spin, f->endhpedit, &graph_hp_max, -1, Qt::Key_Up, 175, 25},
        {"down to 150", f->maxhp_spin, f->endhpedit, &graph_hp_max, -1, Qt::Key_Down, 150, 10},
        {"power 5: 10", f->maxhp_spin, f->endhpedit, &graph_hp_max, 5, 0, 10, 10},
        {"minimum speed", f->minkmt_spin, f->startkmhedit, &graph_speed_min, 30, 0, 30, 10},
        {"minimum rpm up", f->minrpm_spin, f->startrpmedit, &graph_rpm_min, -1, Qt::Key_Up, 500, 500},
        {"maximum rpm", f->maxrpm_spin, f->endrpmedit, &graph_rpm_max, 8000, 0, 8000, 500},
        {"minimum power", f->minhp_spin, f->starthpedit, &graph_hp_min, 20, 0, 20, 10},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // A row with -1 keeps the current value and tests the key alone; a row with key 0 tests
        // the set value alone.
        if (s.set >= 0) s.spin->SetValue(s.set);
        if (s.key != 0) QTest::keyClick(s.spin->Widget(), static_cast<Qt::Key>(s.key));
        EXPECT_EQ(s.spin->AsInteger(), s.value);
        EXPECT_EQ(static_cast<int>(s.spin->Increment()), s.increment);
        EXPECT_EQ(s.shown->Text(), IntToStr(s.value));
        EXPECT_EQ(*s.global, s.value) << "the graph was updated with it";
    }
}

TEST_F(GraphHandlers, PageOptionsAndAllRuns) {
    Form1->kwflagbox->SetChecked(true);
    Form1->mphflagbox->SetChecked(true);
    // The captions are checked after leaving the page and coming back, the moment at which the
    // changed options must have been taken up.
    Form1->PageControl1->SetActivePage(Form1->testside);
    Form1->PageControl1->SetActivePage(Form1->grafside1);
    EXPECT_EQ(Form1->maxhp_label->Caption(), AnsiString("Max. Kw"));
    EXPECT_EQ(Form1->minhp_label->Caption(), AnsiString("Min. Kw"));
    EXPECT_EQ(Form1->maxkmt_label->Caption(), AnsiString("Max. Mph"));
    EXPECT_EQ(Form1->minkmt_label->Caption(), AnsiString("Min. Mph"));
    EXPECT_EQ(show_power_kw, 1);
    EXPECT_EQ(speed_in_mph, 1);
    Form1->mphflagbox->SetChecked(false);
    Form1->PageControl1->SetActivePage(Form1->testside);
    Form1->PageControl1->SetActivePage(Form1->grafside1);
    EXPECT_EQ(Form1->maxkmt_label->Caption(), AnsiString("Max. Kph"));
    EXPECT_EQ(Form1->minkmt_label->Caption(), AnsiString("Min. Kph"));
    Form1->mphflagbox->SetChecked(true);
    Form1->PageControl1->SetActivePage(Form1->testside);
    Form1->PageControl1->SetActivePage(Form1->grafside1);

    // The button's caption names what the next click will show, so it reads "One " while all runs
    // are drawn.
    QTest::mouseClick(Form1->showall_redbutton->Widget(), Qt::LeftButton);
    EXPECT_EQ(show_all_runs, 1);
    EXPECT_EQ(Form1->showall_redbutton->Caption(), AnsiString("One "));
    int runColours = 0;
    // Counts colours, not pixels: the first hit pushes x and y to their limits, which ends both
    // loops for that colour. Every second pixel is sampled in each direction, and the first run's
    // colour is left out.
    for (TColor colour : evaluation::kRunColors)
        for (int x = 0; x < 800; x += 2)
            for (int y = 0; y < 550; y += 2)
                if (colour != evaluation::kRunColors[0] && Form1->grafwin->Canvas()->Pixels(x, y) == colour) {
                    ++runColours;
                    y = 550;
                    x = 800;
                }
    EXPECT_EQ(runColours, 3) << "runs 2 to 4 of slot 0 in their own colours";
    QTest::mouseClick(Form1->showall_redbutton->Widget(), Qt::LeftButton);
    EXPECT_EQ(show_all_runs, 0);
    EXPECT_EQ(Form1->showall_redbutton->Caption(), AnsiString("All "));

    Form1->ch10_thrpos_check->SetChecked(true);
    // The click toggles the box that was just checked, so the comparison below is of the two boxes
    // with each other, not with a fixed state.
    QTest::mouseClick(Form1->ch10_thrpos_check->Widget(), Qt::LeftButton);
    EXPECT_EQ(Form1->channel10button->Checked(), Form1->ch10_thrpos_check->Checked());
}

}  // namespace
