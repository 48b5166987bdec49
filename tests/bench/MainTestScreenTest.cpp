// The main-test screen as the acquisition loop drives it: needles, column markers,
// lambda blocks and the throttle box probed on the paint box's canvas for given
// readings, each pass erasing what the last one drew; the static texts, the dial
// and bar ranges from the display settings; and the clearing steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedPorts.h"
#include "platform/runtime/Format.h"
#include "bench/BrakeTestScreen.h"
#include "bench/DisplaySetupWindow.h"
#include "bench/LiveScreenView.h"
#include "bench/MainTestScreen.h"
#include "bench/NeedleTables.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvLevelBar.h"
#include "gauges/GvTypes.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Image.h"
#include "platform/framework/PaintBox.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/SysUtils.h"
#include "state/AnalogWindowControls.h"
#include "state/DisplaySettings.h"
#include "state/LambdaTable.h"
#include "state/Settings.h"
#include "state/TestControl.h"
#include "state/WindowPointers.h"

using namespace benchtest;

namespace {

// Readings that put a dial needle or column marker at a whole step (0.55 scale).
constexpr std::uint16_t kStep60 = 813;    // 60.06: needle points left
constexpr std::uint16_t kStep150 = 2031;  // 150.04: needle points straight up
constexpr std::uint16_t kStep240 = 3249;  // 240.02: needle points right

class MainTestScreenTest : public PortsTest {
protected:
    void SetUp() override {
        screen_ = std::make_unique<TForm12>(nullptr);
        setup_ = std::make_unique<TForm13>(nullptr);
        Form12 = screen_.get();
        Form13 = setup_.get();
        for (int k = 0; k < state::kAnalogChannels; ++k) {
            chan_factor[k] = 1.0;
            chan_last_pos[k] = k == 0 || k == 5 ? 120.0 : 0.0;
        }
        lambda_yellow_switch = 300;
        lambda_blue_switch = 600;
        // Channels 2-5 on the dials, 7-10 on the columns.
        for (int k = 0; k < 8; ++k) display_settings[state::kIndicatorsFirst + k] = k < 4 ? 0 : 1;
        for (int k = 0; k < 4; ++k) SetDial(k, 0, 100, 50, 30);
        build_speedo_needle_tables();
        screen_->Show();
        Canvas()->Brush()->SetColor(clBlack);
        Canvas()->FillRect(TRect{0, 0, 1024, 768});
    }
    void TearDown() override {
        Form12 = nullptr;
        Form13 = nullptr;
        screen_.reset();
        setup_.reset();
        for (int k = 0; k < state::kAnalogChannels; ++k) {
            chan_factor[k] = chan_offset[k] = chan_last_pos[k] = 0.0;
            chan_divide[k] = chan_subtract[k] = chan_invert[k] = 0;
        }
        std::memset(display_settings, 0, sizeof display_settings);
        std::memset(display_channel_names, 0, sizeof display_channel_names);
        lambda_yellow_switch = lambda_blue_switch = 0;
        throttle_zero_volts = throttle_volts_per_pct = 0.0;
        PortsTest::TearDown();
    }
    TCanvas* Canvas() { return screen_->pbox12->Canvas(); }
    TColor At(int x, int y) { return Canvas()->Pixels(x, y); }
    static TRect Around(int x, int y) { return {x - 1, y - 1, x + 2, y + 2}; }
    // Whether any pixel of the area has the colour.
    bool Holds(const TRect& area, TColor colour) {
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                if (At(x, y) == colour) return true;
        return false;
    }

    // The pixels of an area, row by row.
    using Pixels = std::vector<TColor>;
    Pixels Area(const TRect& area) {
        Pixels pixels;
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x) pixels.push_back(At(x, y));
        return pixels;
    }
    // Dial `k` (0..3) of the display settings.
    static void SetDial(int k, int min, int max, int green, int blue) {
        std::int32_t* v = display_settings + state::kDialsFirst + state::kDialValues * k;
        v[0] = min;
        v[1] = max;
        v[2] = green;
        v[3] = blue;
    }

    std::unique_ptr<TForm12> screen_;
    std::unique_ptr<TForm13> setup_;
};

TEST_F(MainTestScreenTest, WindowIsABlackBorderlessScreenWithItsGauges) {
    EXPECT_EQ(screen_->ClientWidth(), 1024);
    EXPECT_EQ(screen_->ClientHeight(), 768);
    EXPECT_EQ(screen_->BorderStyle(), bsNone);
    EXPECT_EQ(screen_->FormStyle(), fsStayOnTop);
    EXPECT_EQ(screen_->Color(), clBlack);
    struct Place {
        TControl* control;
        TRect bounds;
    };
    const Place places[] = {
        {screen_->pbox12, {0, 0, 1024, 768}},          {screen_->dialmeter1, {22, 394, 271, 619}},
        {screen_->dialmeter4, {712, 394, 961, 619}},   {screen_->speedometer, {22, 49, 373, 414}},
        {screen_->rpmmeter, {391, 44, 781, 409}},      {screen_->Image13, {800, 200, 905, 305}},
        {screen_->vandorlogo1, {310, 54, 470, 117}},   {screen_->Image12, {0, 0, 1009, 757}},
    };
    for (const Place& p : places) EXPECT_EQ(p.control->BoundsRect(), p.bounds) << p.control->Name().c_str();
    EXPECT_EQ(screen_->levelbar3->Left(), 899);
    EXPECT_EQ(screen_->levelbar3->Top(), 63);
    EXPECT_FALSE(screen_->Image12->Visible());
    EXPECT_FALSE(screen_->Image13->Visible());
    EXPECT_EQ(screen_->speedometer->MaxValue(), 300);
    EXPECT_EQ(screen_->rpmmeter->MaxValue(), 160);
    EXPECT_EQ(screen_->dialmeter2->AngleOffset(), 300);
    EXPECT_EQ(screen_->dialmeter2->NeedleLength(), 0);
}

// Every scale label of a screen's dials and meters is in sight: within its own gauge,
// under no gauge painted after it (a gauge paints its whole rectangle) and clear of
// the boxes the screen blacks out.
void ExpectGaugeLabelsInSight(TCustomForm& screen, const std::vector<TRect>& blackedOut) {
    std::vector<TGvAngularMeter*> gauges;  // in painting order
    for (int i = 0; i < screen.ControlCount(); ++i)
        if (auto* gauge = dynamic_cast<TGvAngularMeter*>(screen.Controls(i))) gauges.push_back(gauge);
    ASSERT_GE(gauges.size(), 5u);
    auto overlap = [](const TRect& a, const TRect& b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    for (std::size_t k = 0; k < gauges.size(); ++k) {
        const TGvAngularMeter* gauge = gauges[k];
        const TRect bounds = gauge->BoundsRect();
        const std::vector<TRect> labels = gauge->LabelRects();
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(gauge->Labels() + 1));
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const TRect& l = labels[i];
            const TRect box{l.Left + bounds.Left, l.Top + bounds.Top, l.Right + bounds.Left, l.Bottom + bounds.Top};
            const std::string where = std::string(screen.Name().c_str()) + " " + gauge->Name().c_str() + " label " +
                                      std::to_string(i) + " at " + std::to_string(box.Left) + "," +
                                      std::to_string(box.Top) + "-" + std::to_string(box.Right) + "," +
                                      std::to_string(box.Bottom);
            EXPECT_TRUE(box.Left >= bounds.Left && box.Top >= bounds.Top && box.Right <= bounds.Right &&
                        box.Bottom <= bounds.Bottom)
                << where << " leaves its gauge";
            for (std::size_t over = k + 1; over < gauges.size(); ++over)
                EXPECT_FALSE(overlap(box, gauges[over]->BoundsRect())) << where << " is under " << gauges[over]->Name().c_str();
            for (const TRect& black : blackedOut)
                EXPECT_FALSE(overlap(box, black)) << where << " is in a box the screen blacks out";
        }
    }
}

TEST_F(MainTestScreenTest, EveryGaugeLabelIsWhollyInSight) {
    ExpectGaugeLabelsInSight(*screen_, {TRect{0, 0, 1020, 50}, TRect{347, 290, 420, 370},
                                        bench::RunNumberCell(Canvas()), TRect{383, 375, 470, 405}});
    TForm17 brakeScreen(nullptr);
    ExpectGaugeLabelsInSight(brakeScreen, {TRect{0, 0, 1020, 50}});
}

// Between the runs the prompt clearing takes the big run number away whole: no foot
// of the digit stays under the speedometer.
TEST_F(MainTestScreenTest, PromptClearingTakesTheRunNumberAway) {
    bench::LiveScreenView view;
    for (int run = 0; run < 4; ++run) {
        view.ShowRunNumber(run);
        ASSERT_TRUE(Holds(TRect{340, 270, 520, 520}, clYellow)) << "run " << run + 1 << " is shown";
        clear_speedo_prompt();
        EXPECT_FALSE(Holds(TRect{340, 270, 520, 520}, clYellow)) << "run " << run + 1 << " left a trace";
    }
}

// A phase's prompt in the screen's white at 28 points; the two checks, which record
// nothing, say in 24-point red how they end.
TEST_F(MainTestScreenTest, PhasePromptsAndTheChecksRedPrompts) {
    struct Case {
        bench::Prompt prompt;
        TColor ink;
        int size;
    };
    bench::LiveScreenView view;
    for (const Case& c : {Case{bench::Prompt::PreRecord, clWhite, 28}, Case{bench::Prompt::PresetRpm, clWhite, 28},
                          Case{bench::Prompt::AnalogCheck, clRed, 24}, Case{bench::Prompt::RevCheck, clRed, 24}}) {
        const bench::PromptLine line = bench::PromptLineOf(c.prompt);
        SCOPED_TRACE(line.text);
        clear_speedo_prompt();
        view.ShowPrompt(c.prompt);
        const TRect band{0, 0, 1020, 50};
        EXPECT_TRUE(Holds(band, c.ink));
        EXPECT_FALSE(Holds(band, c.ink == clRed ? clWhite : clRed));
        int right = 0;
        for (int y = band.Top; y < band.Bottom; ++y)
            for (int x = band.Left; x < band.Right; ++x)
                if (At(x, y) == c.ink) right = std::max(right, x + 1);
        Canvas()->Font()->SetSize(c.size);
        EXPECT_NEAR(right, line.x + Canvas()->TextWidth(line.text), 4) << "drawn at " << c.size << " points";
    }
}

// The needles start at the meters' centres: erasing one mends the meter's red hub,
// which the black line would cut.
TEST_F(MainTestScreenTest, AnErasedNeedleLeavesTheMetersHubWhole) {
    bench::LiveScreenView view;
    const auto hubProbe = [](const TGvAngularMeter& meter) {
        return TPoint{meter.Left() + meter.WDiv2(), meter.Top() + meter.HDiv2() - meter.NeedleBaseWidth() / 2};
    };
    view.DrawSpeedNeedle(150, bench::NeedlePen::Yellow);
    view.DrawSpeedNeedle(150, bench::NeedlePen::Erase);
    TPoint probe = hubProbe(*screen_->speedometer);
    EXPECT_EQ(At(probe.x, probe.y), screen_->speedometer->NeedleColor());
    draw_channel_bar(kStep150, 2);  // dial 1's needle straight up, then down to the left
    draw_channel_bar(kStep60, 2);
    probe = hubProbe(*screen_->dialmeter1);
    EXPECT_EQ(At(probe.x, probe.y), screen_->dialmeter1->NeedleColor());
    EXPECT_TRUE(Holds(Around(110, 520), clYellow)) << "the new needle stays";
}

TEST_F(MainTestScreenTest, DialNeedleMovesAndTheOldOneIsErased) {
    // Dial 1 centre (147, 520), needle length 77; a needle ends a pixel off the
    // axis (truncated end points), so probes look at the pixel and its neighbours.
    draw_channel_bar(kStep150, 2);
    EXPECT_TRUE(Holds(Around(147, 480), clYellow));  // straight up
    EXPECT_TRUE(Holds(Around(147, 450), clYellow));
    EXPECT_FALSE(Holds(Around(147, 440), clYellow));  // 77 pixels long
    EXPECT_DOUBLE_EQ(chan_last_pos[1], kStep150 * 0.1343183344526528 * 0.55);
    draw_channel_bar(kStep60, 2);
    EXPECT_FALSE(Holds(Around(147, 480), clYellow));
    EXPECT_TRUE(Holds(Around(110, 520), clYellow));  // left
    // Channel 8 shares dial 2 (centre 377) when it is set to the dial.
    display_settings[state::kIndicatorsFirst + 5] = 0;
    draw_channel_bar(kStep240, 8);
    EXPECT_TRUE(Holds(Around(420, 520), clYellow));  // right
    EXPECT_FALSE(Holds(Around(377, 480), clYellow));
    // Full scale on a plain channel is clipped to 300 (lower right), not 302.
    draw_channel_bar(4095, 5);
    EXPECT_DOUBLE_EQ(chan_last_pos[4], 300.0);
    EXPECT_TRUE(Holds(Around((837 + dial_needle_x[3][300]) / 2, (520 + dial_needle_y[3][300]) / 2), clYellow));
}

TEST_F(MainTestScreenTest, ColumnMarkersMoveBesideTheirLevelBars) {
    struct Case {
        const char* what;
        int channel;
        std::uint16_t raw;
        bool invert;
        int x;   // a pixel of the marker's column
        int y;   // a pixel of the marker
    };
    const Case cases[] = {
        {"raw 0 at the foot", 7, 0, false, 800, 364},
        {"full scale clipped to the top", 7, 4095, false, 815, 63},
        {"inverted raw 0 at full scale", 9, 0, true, 920, 64},
        {"half way", 10, kStep150, false, 990, 215},
    };
    for (const Case& c : cases) {
        chan_invert[c.channel - 1] = c.invert ? 1 : 0;
        const double before = chan_last_pos[c.channel - 1];
        draw_channel_bar(c.raw, c.channel);
        EXPECT_EQ(At(c.x, c.y), clYellow) << c.what;
        EXPECT_EQ(At(c.x, c.y + 3), clBlack) << c.what;
        EXPECT_EQ(At(c.x, c.y - 3), clBlack) << c.what;
        const int old = 366 - static_cast<int>(before);
        if (old - 2 != c.y && old - 1 != c.y && old - 3 != c.y) {
            EXPECT_EQ(At(c.x, old - 2), clBlack) << c.what;
        }
    }
    // The next pass erases the marker it drew before.
    draw_channel_bar(0, 7);
    EXPECT_EQ(At(815, 63), clBlack);
    EXPECT_EQ(At(815, 364), clYellow);
    EXPECT_EQ(At(816, 364), clBlack);  // the marker is 20 pixels wide
}

TEST_F(MainTestScreenTest, LambdaBlocksMoveAndTakeTheColourOfTheirZone) {
    struct Case {
        const char* what;
        int channel;
        std::uint16_t raw;
        int yellow, blue;
        int left;
        TColor colour;
    };
    const Case cases[] = {
        {"raw 0: block at the bar's start", 1, 0, 300, 600, 120, clYellow},
        {"full scale starts at 879", 1, 4095, 300, 600, 879, clBlue},
        {"full scale below the blue switch", 6, 4095, 300, 880, 879, clLime},
        {"full scale just past the blue switch", 6, 4095, 300, 879, 879, clBlue},
        {"block past the yellow switch", 6, 1000, 300, 600, 305, clLime},
    };
    for (const Case& c : cases) {
        lambda_yellow_switch = c.yellow;
        lambda_blue_switch = c.blue;
        const int top = c.channel == 1 ? 675 : 696;
        const int before = static_cast<int>(chan_last_pos[c.channel - 1]);
        draw_channel_bar(c.raw, c.channel);
        EXPECT_EQ(At(c.left, top), c.colour) << c.what;
        EXPECT_EQ(At(c.left + 39, top + 14), c.colour) << c.what;
        EXPECT_EQ(At(c.left + 40, top + 7), clBlack) << c.what;
        EXPECT_EQ(At(c.left, top + 15), clBlack) << c.what;
        if (before + 40 <= c.left || before >= c.left + 40) {
            EXPECT_EQ(At(before + 20, top + 7), clBlack) << c.what;
        }
    }
    EXPECT_LT(chan_last_pos[0], 880.0);
}

TEST_F(MainTestScreenTest, LambdaReadingIsShownFromTheTableAndItsBoxCleared) {
    for (int n = 0; n < state::kLambdaFileValues; ++n) lambda_file_values[n] = 10.0 + n / 10.0;
    state::BuildLambdaTables();
    Canvas()->Font()->SetColor(clWhite);
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect{925, 654, 1020, 737});
    draw_channel_bar(2000, 1);
    const TRect box{925, 654, 1019, 683};
    EXPECT_FALSE(Holds(box, clRed));
    EXPECT_TRUE(Holds(TRect{925, 648, 1020, 684}, clWhite));
    EXPECT_TRUE(Holds(TRect{925, 708, 1019, 736}, clRed));  // channel 6's box untouched
    state::ClearLambdaTables();
}

TEST_F(MainTestScreenTest, DividingByAZeroFactorDrawsAtTheStart) {
    chan_divide[1] = 1;
    chan_factor[1] = 0.0;
    chan_divide[6] = 1;
    chan_factor[6] = 0.0;
    chan_divide[0] = 1;
    chan_factor[0] = 0.0;
    draw_channel_bar(4095, 2);
    draw_channel_bar(4095, 7);
    draw_channel_bar(4095, 1);
    EXPECT_EQ(chan_last_pos[1], 0.0);
    EXPECT_EQ(chan_last_pos[6], 0.0);
    EXPECT_EQ(chan_last_pos[0], 120.0);
    EXPECT_TRUE(Holds(Around((147 + dial_needle_x[0][0]) / 2, (520 + dial_needle_y[0][0]) / 2), clYellow));
    EXPECT_EQ(At(800, 364), clYellow);
    EXPECT_EQ(At(120, 675), clYellow);
}

TEST_F(MainTestScreenTest, ThrottleBoxShowsTheReadingAndReturnsItTruncated) {
    Open(Path::VirtualDevice);
    throttle_zero_volts = 0.2;
    throttle_volts_per_pct = (1000 * 0.001221 - 0.2) / 10.2;  // 1000 reads 10.2 %
    ports_->reads[0x280] = {1000 >> 4};
    ports_->reads[0x281] = {(1000 & 0x0F) << 4};
    Canvas()->Brush()->SetColor(clRed);
    Canvas()->FillRect(TRect{380, 370, 480, 410});
    EXPECT_EQ(draw_throttle_box(), 10);
    EXPECT_EQ(At(469, 404), clBlack);
    EXPECT_EQ(At(470, 404), clRed);
    EXPECT_EQ(At(382, 390), clRed);
    // The box goes whole, from the number's left edge on: nothing of what stood there
    // before is left beside the new number.
    for (int y = 375; y < 405; ++y)
        for (int x = 383; x < 470; ++x) ASSERT_NE(At(x, y), clRed) << x << "," << y;
    EXPECT_TRUE(Holds(TRect{383, 375, 470, 405}, clWhite));
    // A calibration of 0 volts per percent reads 0.
    throttle_volts_per_pct = 0.0;
    ports_->reads[0x280] = {0xFF};
    ports_->reads[0x281] = {0xF0};
    EXPECT_EQ(draw_throttle_box(), 0);
}

// The dials and bars take the display settings in use, as the column labels and the
// names do, whatever the set-up window's boxes hold (it is filled only when shown).
TEST_F(MainTestScreenTest, SetUpTakesTheRangesFromTheDisplaySettingsAndDrawsNamesAndLabels) {
    setup_->dials[1].max->SetText("999");  // a box never stored: not in use
    SetDial(1, 50, 250, 40, 20);
    display_settings[state::kColumnsFirst + state::kColumnValues * 3 + state::kColumnLabels] = 60;
    display_settings[state::kColumnsFirst + state::kColumnValues * 3 + state::kColumnLabels + 1] = 15;
    display_settings[state::kColumnsFirst + state::kColumnValues * 0 + 0] = 8888;  // bar 1's top label
    std::memcpy(display_channel_names[0], "Oil", 3);
    setup_speedo_screen();
    EXPECT_EQ(screen_->dialmeter2->MaxValue(), 250);
    EXPECT_EQ(screen_->dialmeter2->MinValue(), 50);
    EXPECT_EQ(screen_->dialmeter2->Percent1(), 40);
    EXPECT_EQ(screen_->dialmeter2->Percent2(), 20);
    EXPECT_EQ(screen_->dialmeter1->MaxValue(), 100);
    EXPECT_EQ(screen_->levelbar4->Percent1(), 60);
    EXPECT_EQ(screen_->levelbar4->Percent2(), 15);
    EXPECT_TRUE(Holds(TRect{120, 620, 170, 640}, clRed));      // "Oil"
    EXPECT_TRUE(Holds(TRect{765, 53, 810, 68}, clSilver));     // "8888"
    EXPECT_TRUE(Holds(TRect{945, 359, 960, 374}, clSilver));   // bar 4's bottom label "0"
}

// One test's ranges after another's: a range wholly below or above the last one is
// taken as readily as one that overlaps it; a minimum above its maximum is refused.
TEST_F(MainTestScreenTest, EachTestsDialRangesAreTakenWhateverTheRangesBefore) {
    struct Range {
        int min, max;
    };
    const Range ranges[] = {{10, 220}, {0, 5}, {300, 8000}, {-50, -10}, {0, 100}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.min);
        SetDial(3, r.min, r.max, 50, 30);
        ASSERT_NO_THROW(setup_speedo_screen());
        EXPECT_EQ(screen_->dialmeter4->MinValue(), r.min);
        EXPECT_EQ(screen_->dialmeter4->MaxValue(), r.max);
    }
    // Refused naming the boxes; the dial keeps the range it had.
    SetDial(3, 200, 100, 50, 30);
    try {
        setup_speedo_screen();
        ADD_FAILURE() << "the set-up took a minimum above the maximum";
    } catch (const EConvertError& refused) {
        EXPECT_EQ(refused.Message, AnsiString("Dial 4 \"Min. Value\" holds 200, which lies above its \"Max. Value\" 100"));
    }
    EXPECT_EQ(screen_->dialmeter4->MinValue(), 0);
    EXPECT_EQ(screen_->dialmeter4->MaxValue(), 100);
}

// Each name stands at the indicator its channel uses: a channel moved from its dial
// to its column takes its name along, and a dial no channel uses shows none.
TEST_F(MainTestScreenTest, ANameStandsAtTheIndicatorItsChannelUses) {
    std::memcpy(display_channel_names[0], "Oil", 3);   // channel 2
    std::memcpy(display_channel_names[4], "EGT", 3);   // channel 7
    std::memcpy(display_channel_names[1], "Water", 5);  // channel 3, on dial 2 throughout
    const TRect underDial1{110, 620, 240, 645}, underColumn1{770, 375, 835, 395}, underDial2{340, 620, 470, 645};
    const auto drawn = [this] {
        Canvas()->Brush()->SetColor(clBlack);
        Canvas()->FillRect(TRect{0, 0, 1024, 768});
        setup_speedo_screen();
    };
    drawn();
    EXPECT_TRUE(Holds(underDial1, clRed));
    const Pixels columnWithEgtOnly = Area(underColumn1);

    display_settings[state::kIndicatorsFirst + 0] = 1;  // channel 2 on column 1 beside channel 7
    drawn();
    EXPECT_FALSE(Holds(underDial1, clRed)) << "dial 1 shows no channel";
    EXPECT_NE(Area(underColumn1), columnWithEgtOnly) << "column 1 names channel 2 as well";
    EXPECT_TRUE(Holds(underDial2, clRed));

    display_settings[state::kIndicatorsFirst + 4] = 0;  // and channel 7 on dial 1
    drawn();
    EXPECT_TRUE(Holds(underDial1, clRed));
    std::memset(display_channel_names[0], 0, state::kDisplayNameLength);
    drawn();
    const Pixels egtOnly = Area(underDial1);
    std::memcpy(display_channel_names[0], "Oil", 3);
    drawn();
    EXPECT_EQ(Area(underDial1), egtOnly) << "dial 1 names channel 7 only";
    display_settings[state::kIndicatorsFirst + 0] = 0;
    drawn();
    EXPECT_NE(Area(underDial1), egtOnly) << "both on dial 1: both named";
}

// A name that fills its 10 bytes has no zero byte; the next name must not run on.
TEST_F(MainTestScreenTest, AChannelNameEndsAtItsField) {
    auto drawnName = [this](const char* next) {
        Canvas()->Brush()->SetColor(clBlack);
        Canvas()->FillRect(TRect{0, 620, 1024, 660});
        std::memcpy(display_channel_names[0], "ABCDEFGHIJ", 10);
        std::memset(display_channel_names[1], 0, 10);
        std::memcpy(display_channel_names[1], next, std::strlen(next));
        setup_speedo_screen();
        std::vector<TColor> pixels;
        for (int y = 620; y < 645; ++y)
            for (int x = 110; x < 345; ++x) pixels.push_back(At(x, y));
        return pixels;
    };
    EXPECT_EQ(drawnName("XYZXYZXYZ"), drawnName(""));
}

TEST_F(MainTestScreenTest, LambdaScaleLabelsStandAtTheirPositions) {
    TForm6Controls controls;
    TForm host(nullptr);
    TEdit* const* texts = &controls.lmbedit0;
    (void)texts;
    TEdit** textEdits[11] = {&controls.lmbedit0, &controls.lmbedit1, &controls.lmbedit2, &controls.lmbedit3,
                             &controls.lmbedit4, &controls.lmbedit5, &controls.lmbedit6, &controls.lmbedit7,
                             &controls.lmbedit8, &controls.lmbedit9, &controls.lmbedit10};
    TEdit** posEdits[11] = {&controls.lmbpos0edit, &controls.lmbpos1edit, &controls.lmbpos2edit,
                            &controls.lmbpos3edit, &controls.lmbpos4edit, &controls.lmbpos5edit,
                            &controls.lmbpos6edit, &controls.lmbpos7edit, &controls.lmbpos8edit,
                            &controls.lmbpos9edit, &controls.lmbpos10edit};
    for (int k = 0; k < 11; ++k) {
        *textEdits[k] = new TEdit(&host);
        (*textEdits[k])->SetText(Format("%d", 10 + k));
        *posEdits[k] = new TEdit(&host);
        (*posEdits[k])->SetText(Format("%d", 120 + 80 * k));
    }
    Form6Controls = &controls;
    draw_speedo_lambda_labels();
    Form6Controls = nullptr;
    for (int k = 0; k < 11; ++k) EXPECT_TRUE(Holds(TRect{120 + 80 * k, 730, 140 + 80 * k, 750}, clSilver)) << k;
    EXPECT_FALSE(Holds(TRect{0, 730, 118, 750}, clSilver));
}

TEST_F(MainTestScreenTest, ClearingBlacksOutTheMarkerStripsAndThePrompt) {
    TCanvas* image = screen_->Image12->Canvas();
    image->Brush()->SetColor(clWhite);
    image->FillRect(TRect{0, 0, 1009, 757});
    clear_speedo_rect();
    struct Probe {
        int x, y;
        TColor colour;
    };
    const Probe strips[] = {{796, 63, clBlack},  {815, 365, clBlack}, {816, 200, clWhite}, {855, 200, clBlack},
                            {875, 200, clBlack}, {876, 200, clWhite}, {915, 100, clBlack}, {995, 300, clBlack},
                            {996, 300, clWhite}, {800, 62, clWhite},  {800, 366, clWhite}};
    for (const Probe& p : strips) EXPECT_EQ(image->Pixels(p.x, p.y), p.colour) << p.x << "," << p.y;
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(TRect{0, 0, 1024, 768});
    clear_speedo_prompt();
    const Probe prompt[] = {{0, 0, clBlack},     {1019, 49, clBlack}, {1020, 10, clWhite},
                            {10, 50, clWhite},   {347, 290, clBlack}, {419, 369, clBlack}};
    for (const Probe& p : prompt) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
    // ... and the run number's cell, which reaches lower than that box.
    const TRect cell = bench::RunNumberCell(Canvas());
    EXPECT_GT(cell.Bottom, 370);
    EXPECT_EQ(At(cell.Right - 1, cell.Bottom - 1), clBlack);
    EXPECT_EQ(At(cell.Right - 1, cell.Bottom), clWhite);
    EXPECT_EQ(At(std::max(cell.Right, 420), 300), clWhite);
}

TEST_F(MainTestScreenTest, TheNextRunNumberLeavesNothingOfTheLastOne) {
    const TRect cell{340, 270, 470, 400};
    auto Picture = [&] {
        std::vector<TColor> pixels;
        for (int y = cell.Top; y < cell.Bottom; ++y)
            for (int x = cell.Left; x < cell.Right; ++x) pixels.push_back(At(x, y));
        return pixels;
    };
    bench::LiveScreenView view;
    view.ShowRunNumber(3);
    const std::vector<TColor> fourAlone = Picture();
    ASSERT_TRUE(Holds(cell, clYellow));
    Canvas()->Brush()->SetColor(clBlack);
    Canvas()->FillRect(TRect{0, 0, 1024, 768});
    view.ShowRunNumber(2);
    clear_speedo_prompt();
    view.ShowRunNumber(3);
    EXPECT_EQ(Picture(), fourAlone);
}

}  // namespace
