// The scrolling text panel: its layout and text length, the steps drawn from the
// timer's worker onto the panel, stopping by itself at the end of the text (on the
// window thread, children shown again), and starting, stopping and destroying it while
// the worker draws.
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/Forms.h"
#include "platform/framework/Label.h"
#include "platform/framework/Threads.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Strings.h"
#include "platform/threads/EventLoopPump.h"
#include "widgets/SecretPanel.h"

namespace {

// The form owns both the panel and the label, so resetting the form destroys everything. The
// label's parent is the panel, which makes it the child whose hiding and return the tests watch.
class SecretPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(40, 40, 360, 220);
        panel = new TSecretPanel(form.get());
        panel->SetParent(form.get());
        panel->SetBounds(10, 10, 300, 120);
        // The colours are fixed because TextShows compares pixels with clBtnFace: any other panel
        // colour would count as text everywhere.
        panel->SetColor(clBtnFace);
        panel->Font()->SetColor(clBlack);
        child = new TLabel(form.get());
        child->SetParent(panel);
        child->SetBounds(10, 10, 100, 20);
        child->SetCaption("inside");
        form->Show();
    }
    void TearDown() override { form.reset(); }

    // Whether any pixel of the text rectangle differs from the background.
    bool TextShows() {
        const TRect r = panel->TextRect();
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (panel->Canvas()->Pixels(x, y) != clBtnFace) return true;
        return false;
    }

    std::unique_ptr<TForm> form;
    TSecretPanel* panel = nullptr;
    TLabel* child = nullptr;
};

// Each case starts the panel, because the layout is checked while playing, and compares it with
// sizes worked out from the font. The panel is 300 by 120 with 4 pixels taken on each side, which
// leaves a text area of 292 by 112.
TEST_F(SecretPanelTest, LayoutAndTextLengthFollowTheLinesAndStyle) {
    struct Case {
        const char* what;
        std::vector<const char*> lines;
        TScrollDirection direction;
        TPanelBevel style;
        int countedLines;  // lines that scroll after the leading blank ones
    };
    // In the first case two blank lines are dropped at the top, but the blank one at the end still
    // scrolls, which makes 3. With only blank lines nothing is left to count, and the length is
    // the height of the area alone.
    const Case cases[] = {
        {"leading blanks skipped", {"", "  ", "Roller bench", "Drive", ""}, sdVertical, bvNone, 3},
        {"embossed text is one pixel taller", {"Roller bench", "Drive"}, sdVertical, bvRaised, 2},
        {"all blank", {"", " "}, sdVertical, bvNone, 0},
    };
    // The canvas must carry the panel's font before measuring, or the expected heights would come
    // from a different font.
    panel->Canvas()->Font()->Assign(panel->Font());
    const int plainHeight = panel->Canvas()->TextHeight("Wg");
    for (const Case& c : cases) {
        panel->Lines()->Clear();
        for (const char* line : c.lines) panel->Lines()->Add(line);
        panel->SetScrollDirection(c.direction);
        panel->SetTextStyle(c.style);
        // So long that no step is expected while the checks run.
        panel->SetInterval(100000);
        panel->Play();
        const int lineHeight = plainHeight + (c.style != bvNone ? 1 : 0);
        EXPECT_EQ(panel->LineHeight(), lineHeight) << c.what;
        // Bevel 1 + 3 pixels of margin on each side.
        EXPECT_EQ(panel->TextRect(), TRect(4, 4, 296, 116)) << c.what;
        EXPECT_EQ(panel->TextLength(), 112 + c.countedLines * lineHeight) << c.what;
        panel->Stop();
    }

    // Sideways: the widest line plus the width; the block is centred vertically, and
    // a trailing blank line does not count for that.
    panel->Lines()->Clear();
    panel->Lines()->Add("Roller bench");
    panel->Lines()->Add("Drive: brake controller");
    panel->Lines()->Add("");
    panel->SetScrollDirection(sdHorizontal);
    panel->SetTextStyle(bvNone);
    panel->Play();
    const int widest = panel->Canvas()->TextWidth("Drive: brake controller");
    EXPECT_EQ(panel->TextLength(), widest + 292);
    const int spare = 112 - 2 * plainHeight;
    EXPECT_EQ(panel->TextRect(), TRect(4, 4 + spare / 2, 296, 116 - spare / 2));
    panel->Stop();

    // Too small for its bevels: no text rectangle, nothing drawn.
    panel->SetBounds(10, 10, 7, 7);
    // The margins need 4 + 4 = 8 pixels, more than the 7 there are. Playing must still be accepted
    // in this state.
    panel->Play();
    EXPECT_EQ(panel->TextRect(), TRect{});
    panel->Stop();
}

TEST_F(SecretPanelTest, WorkerDrawsTheTextAndThePanelStopsItselfAtTheEnd) {
    panel->Lines()->Add("Roller bench");
    panel->Lines()->Add("Thanks");
    panel->SetInterval(1);
    // Comparing the whole list with a single true checks two things at once: the stop was reported
    // exactly once, and on the window thread.
    std::vector<bool> stopsOnWindowThread;
    int starts = 0;
    panel->OnStartPlay = [&](TObject*) { ++starts; };
    panel->OnStopPlay = [&](TObject*) { stopsOnWindowThread.push_back(IsMainThread()); };
    panel->Play();
    EXPECT_FALSE(child->Visible());
    // The text starts outside the area, so it gets more than 60 steps to scroll into view before
    // its pixels are looked for.
    ASSERT_TRUE(PumpUntil([&] { return panel->ScrollCount() > 60; }));
    EXPECT_TRUE(TextShows());
    // The wait has to pump events, since the end of the text is noticed in the worker but the stop
    // is completed on the window thread.
    ASSERT_TRUE(PumpUntil([&] { return !panel->Active(); }));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stopsOnWindowThread, std::vector<bool>{true});
    EXPECT_TRUE(child->Visible());
    EXPECT_EQ(panel->ScrollCount(), 0);
}

TEST_F(SecretPanelTest, CycledPanelStartsAgainAndAlignmentChangesOnTheFly) {
    panel->Lines()->Add("Roller bench");
    panel->SetInterval(1);
    panel->SetCycled(true);
    panel->Play();
    const int length = panel->TextLength();
    // A new cycle shows as a count below the highest one seen. Counts of 50, 120 and 4 set wrapped
    // at the 4, and highest stays at 120.
    int highest = 0;
    bool wrapped = false;
    ASSERT_TRUE(PumpUntil([&] {
        const int count = panel->ScrollCount();
        if (count < highest) wrapped = true;
        highest = std::max(highest, count);
        return wrapped;
    }));
    // The pump sees only some of the counts; none goes beyond the text length.
    EXPECT_LE(highest, length);
    // Rules out a restart long before the text has passed. Half the length leaves room for counts
    // that the pump missed.
    EXPECT_GT(highest, length / 2);
    panel->SetAlignment(taLeftJustify);
    PumpFor(30);
    EXPECT_TRUE(panel->Active());
    panel->Stop();
    EXPECT_FALSE(panel->Active());
}

// Makes the window thread's changes collide with the worker's drawing. Over 20 rounds a line is
// added in every third round and the width changed in every fourth, and rounds 0 and 12 do both.
// Each stop must bring the count back to 0 at once.
TEST_F(SecretPanelTest, StartingStoppingAndDestroyingWhileTheWorkerDraws) {
    for (const char* line : {"Roller bench", "Drive: brake controller", "Rollers: 2 x 318 mm"})
        panel->Lines()->Add(line);
    panel->SetInterval(1);
    for (int round = 0; round < 20; ++round) {
        panel->Play();
        PumpFor(3);
        if (round % 3 == 0) panel->Lines()->Add("more");  // rebuilt while the worker runs
        if (round % 4 == 0) panel->SetBounds(10, 10, 300 - round, 120);
        panel->Stop();
        EXPECT_EQ(panel->ScrollCount(), 0);
    }
    panel->SetCycled(true);
    panel->Play();
    PumpFor(10);
    form.reset();  // destroyed while playing: the worker ends first
}

TEST_F(SecretPanelTest, WithoutAsyncDrawingEveryStepRunsOnTheWindowThread) {
    panel->Lines()->Add("Roller bench");
    // Atomic because the handler would run in the worker if the setting had no effect, which is
    // the very case being counted.
    std::atomic<int> offThread{0};
    panel->OnPaintClient = [&](TObject*, TCanvas* canvas, TRect r) {
        if (!IsMainThread()) ++offThread;
        canvas->FillRect(r);
    };
    // Set before Play, so that the first step already runs on the window thread.
    panel->SetAsyncDrawing(false);
    panel->SetInterval(1);
    panel->Play();
    ASSERT_TRUE(PumpUntil([&] { return panel->ScrollCount() > 20; }));
    panel->Stop();
    EXPECT_EQ(offThread.load(), 0);
}

// A panel whose steps the test takes itself.
class SteppedPanel : public TSecretPanel {
public:
    using TSecretPanel::TSecretPanel;
    // Takes one step directly on the calling thread, by the same method that the timer's tick
    // uses.
    void Step() { TimerExpired(this); }
};

// Runs the same panel in both reading directions and follows the leading edge of the text: its
// left end when moving left, its right end when moving right.
TEST(SecretPanelReading, ReadRightToLeftTheLineEntersFromTheLeftAndMovesRight) {
    const bool saved = SysLocale.MiddleEast;
    SysLocale.MiddleEast = true;
    for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
        TForm form(nullptr);
        form.SetBounds(40, 40, 360, 220);
        auto* panel = new SteppedPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(10, 10, 300, 60);
        panel->SetColor(clBtnFace);
        panel->Font()->SetColor(clBlack);
        panel->SetBiDiMode(mode);
        panel->SetScrollDirection(sdHorizontal);
        // With drawing on the window thread, a step's pixels are on the canvas when Step returns
        // and can be read straight away.
        panel->SetAsyncDrawing(false);
        panel->SetInterval(1000000);  // no step of the timer's own
        panel->Lines()->Add("Roller bench");
        form.Show();
        panel->Play();
        // The ink's columns in the text rectangle after a number of steps.
        const auto ink = [&](int steps) {
            // Steps add up over the calls: the first look is after 40 steps, the second after 80.
            for (int i = 0; i < steps; ++i) panel->Step();
            const TRect r = panel->TextRect();
            // Starts as an empty range, with first beyond last. If no dark pixel is found it stays
            // so, and the ASSERT_LE below fails instead of comparing meaningless columns.
            int first = r.Right, last = r.Left - 1;
            for (int x = r.Left; x < r.Right; ++x)
                for (int y = r.Top; y < r.Bottom; ++y)
                    if (const TColor c = ColorToRGB(panel->Canvas()->Pixels(x, y));
                        (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 100) {
                        first = std::min(first, x);
                        last = std::max(last, x);
                    }
            return std::pair<int, int>{first, last};
        };
        const TRect r = panel->TextRect();
        const auto early = ink(40);
        const auto later = ink(40);
        ASSERT_LE(early.first, early.second) << mode;
        if (mode == bdRightToLeft) {
            // After 40 steps of one pixel, about 40 columns of text are in view; the 45 allows a
            // little slack. By 80 steps the leading edge is still well inside the 292 columns, so
            // the distance between the two looks is exactly the steps taken.
            EXPECT_LT(early.second, r.Left + 45) << "it enters at the left edge";
            EXPECT_EQ(later.second - early.second, 40) << "and moves right one pixel a step";
        } else {
            EXPECT_GT(early.first, r.Right - 45) << "it enters at the right edge";
            EXPECT_EQ(early.first - later.first, 40) << "and moves left one pixel a step";
        }
        panel->Stop();
    }
    SysLocale.MiddleEast = saved;
}

}  // namespace
