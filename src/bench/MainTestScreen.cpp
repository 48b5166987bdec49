/*
 * Builds the live test window and draws the changing indicators and the fixed texts on it. A raw
 * converter value enters through draw_channel_bar, becomes a screen value and goes to the lambda
 * or the slot drawing, which blacks out the indicator at the position kept in chan_last_pos, draws
 * the new one and stores its position for the next pass. The display settings decide whether a
 * channel uses a dial or a column, and its name follows the same choice. The window must exist and
 * the needle tables must be built before indicators are drawn.
 */
#include "bench/MainTestScreen.h"

#include <algorithm>
#include <cstring>

#include "bench/CardPorts.h"
#include "bench/ChannelIndicators.h"
#include "bench/LiveScreenPictures.h"
#include "bench/NeedleTables.h"
#include "bench/RunTestLoop.h"
#include "bench/WindowDesign.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvLevelBar.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Image.h"
#include "platform/framework/PaintBox.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "state/AnalogWindowControls.h"
#include "state/DisplaySettings.h"
#include "state/LambdaTable.h"
#include "state/Settings.h"
#include "state/TestControl.h"
#include "state/WindowPointers.h"

namespace {

constexpr std::uint8_t kThrottleInput = 12;

using bench::PlaceHiddenImage;

template <class T>
T* Place(TForm12* form, const char* name, int left, int top, int width, int height) {
    return bench::PlaceOnScreen<T>(form, name, left, top, width, height);
}

// The functions drawing here share one canvas with its pen, brush and font, so each has to set
// what it depends on; what it leaves behind is seen by the next.
TCanvas* ScreenCanvas() { return state::Window(Form12)->pbox12->Canvas(); }

using bench::PenAndBrush;

void SetFont(TCanvas* c, const char* name, int size, bool bold, TColor colour) {
    c->Font()->SetName(name);
    c->Font()->SetSize(size);
    // The whole style set is replaced, so a call without bold also removes any style set earlier.
    c->Font()->SetStyle(bold ? TFontStyles() << fsBold : TFontStyles());
    c->Font()->SetColor(colour);
}

// Text with the background left as it is.
void TransparentText(TCanvas* c, int x, int y, const AnsiString& text) {
    // The clear style outlasts this call; code that fills an area afterwards has to set its brush
    // again.
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x, y, text);
}

// Erasing comes first, at the last position, because the old and new blocks can overlap and black
// drawn later would cut into the new one. The value places and colours the block, while the
// printed figure is worked out from the raw count in volts.
void DrawLambdaBar(std::uint16_t raw, int channel, double value) {
    TCanvas* c = ScreenCanvas();
    double& last = chan_last_pos[channel - 1];
    PenAndBrush(c, clBlack, clBlack);
    c->Rectangle(bench::LambdaBlockRect(channel, TruncToInt(last)));
    c->Rectangle(bench::LambdaValueBox(channel));
    const bench::LambdaBlock block = bench::LambdaBlockOf(value, lambda_yellow_switch, lambda_blue_switch);
    PenAndBrush(c, block.colour, block.colour);
    c->Rectangle(bench::LambdaBlockRect(channel, block.left));
    const TPoint at = bench::LambdaValueOrigin(channel);
    TransparentText(c, at.x, at.y, Format("%.1f", state::LambdaAfrOf(raw * bench::kRawToVolts)));
    // The next call erases at this position, so it must belong to the block just drawn; otherwise
    // a coloured remnant stays on the screen.
    last = block.position;
}

void DrawSlotIndicator(int channel, double value) {
    TCanvas* c = ScreenCanvas();
    const int slot = bench::IndicatorSlot(channel);
    double& last = chan_last_pos[channel - 1];
    const int oldStep = bench::IndicatorStep(last);
    const int newStep = bench::IndicatorStep(value);
    // The display fields leave out the lambda channels 1 and 6: channels 2 to 5 give 0 to 3, and 7
    // to 10 give 4 to 7, so channel 7 is field 4.
    const int indicatorIndex = channel < 6 ? channel - 2 : channel - 3;
    c->Pen()->SetColor(clBlack);
    // A setting of 1 selects the column marker; any other value selects the dial needle.
    if (display_settings[state::kIndicatorsFirst + indicatorIndex] == 1) {
        c->Brush()->SetColor(clBlack);
        c->Rectangle(bench::ColumnMarkerRect(slot, oldStep));
        PenAndBrush(c, clYellow, clYellow);
        c->Rectangle(bench::ColumnMarkerRect(slot, newStep));
    } else {
        const TPoint centre = bench::DialCentre(slot);
        const std::int32_t* x = dial_needle_x[slot - 1];
        const std::int32_t* y = dial_needle_y[slot - 1];
        const int oldIndex = bench::NeedleIndex(oldStep);
        const int newIndex = bench::NeedleIndex(newStep);
        c->MoveTo(centre.x, centre.y);
        c->LineTo(x[oldIndex], y[oldIndex]);
        // The black line that erases the old needle starts at the dial's centre and cuts through
        // the hub, so the hub is mended before the new needle is drawn over it.
        bench::MendMeterHub(c, *state::Window(Form12)->SmallDials()[static_cast<std::size_t>(slot - 1)]);
        c->Pen()->SetColor(clYellow);
        c->MoveTo(centre.x, centre.y);
        c->LineTo(x[newIndex], y[newIndex]);
    }
    // Kept as a value, not as a step; IndicatorStep turns it into the same step next time, so the
    // erase hits what was drawn here.
    last = std::min(value, bench::kIndicatorTravel);
}

// A channel name up to its first zero byte, at most the width of its field.
AnsiString ChannelName(int k) {
    const char* name = display_channel_names[k];
    return AnsiString(name, strnlen(name, state::kDisplayNameLength));
}

// Whether channel 2-5 or 7-10 (display field k, 0..7) shows on its slot's column.
bool OnColumn(int k) { return display_settings[state::kIndicatorsFirst + k] == 1; }

// Each indicator's name: those of the channels it shows, under the dial or above the
// column, so that a name stays with its channel when the channel moves; the two
// channels of a slot may share one indicator, whose names then stand one under the
// other. An indicator no channel uses shows none.
void DrawIndicatorNames(TCanvas* c) {
    static constexpr TPoint kDialNameAt[4] = {{120, 620}, {349, 620}, {581, 620}, {811, 620}};
    static constexpr TPoint kColumnNameAt[4] = {{775, 375}, {835, 375}, {895, 375}, {954, 375}};
    // Measured in the font the canvas has now, so the caller must set the name font first.
    const int lineHeight = c->TextHeight("Ag");
    for (int slot = 0; slot < 4; ++slot) {
        for (const bool column : {false, true}) {
            const TPoint at = column ? kColumnNameAt[slot] : kDialNameAt[slot];
            int line = 0;
            // The two channels of a slot are four fields apart: slot 0 takes fields 0 and 4, which
            // are channels 2 and 7.
            for (const int k : {slot, slot + 4}) {
                const AnsiString name = ChannelName(k);
                // A skipped name doesn't advance the line, so if only the second channel shows
                // here its name takes the first line.
                if (OnColumn(k) != column || name.IsEmpty()) continue;
                TransparentText(c, at.x, at.y + lineHeight * line++, name);
            }
        }
    }
}

// A percentage of the settings as the gauges take it: its low byte.
int LowByte(std::int32_t value) { return value & 0xFF; }

}  // namespace

TForm12::TForm12(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyLiveScreenDesign(*this, "Form12");
    Image12 = PlaceHiddenImage(this, "Image12", 0, 0, 1009, 757);
    pbox12 = Place<TPaintBox>(this, "pbox12", 0, 0, 1024, 768);
    pbox12->Font()->SetName("Arial");
    dialmeter4 = bench::PlaceSmallDial(this, "dialmeter4", 712);
    dialmeter3 = bench::PlaceSmallDial(this, "dialmeter3", 482);
    dialmeter2 = bench::PlaceSmallDial(this, "dialmeter2", 253);
    dialmeter1 = bench::PlaceSmallDial(this, "dialmeter1", 22);
    levelbar1 = bench::PlaceLevelBar(this, "levelbar1", 780, 63, 305);
    levelbar2 = bench::PlaceLevelBar(this, "levelbar2", 839, 63, 305);
    levelbar3 = bench::PlaceLevelBar(this, "levelbar3", 899, 63, 305);
    levelbar4 = bench::PlaceLevelBar(this, "levelbar4", 959, 63, 305);
    Image13 = PlaceHiddenImage(this, "Image13", 800, 200, 105, 105);
    speedometer = bench::PlaceSpeedometer(this);
    rpmmeter = bench::PlaceRpmMeter(this);
    vandorlogo1 = PlaceHiddenImage(this, "vandorlogo1", 310, 54, 160, 63);
    // Both pictures are painted into bitmaps of images placed above, so this has to follow their
    // creation.
    bench::DrawScreenBackground(*Image12->Picture()->Bitmap(), bench::LiveScreen::MainTest);
    bench::DrawStartPicture(*Image13->Picture()->Bitmap());
    EndLoading();
}

void draw_channel_bar(std::uint16_t raw, int channel) {
    // Checked before anything else because the drawing functions index chan_last_pos with channel
    // - 1.
    if (channel < 1 || channel > state::kAnalogChannels) return;
    const double value = bench::ScreenValue(raw, channel, bench::ChannelConversionOf(channel));
    // Lambda values go on unlimited, for LambdaBlockOf to place; the others are cut to the
    // indicator's travel first, so a reading beyond the scale rests at its end.
    if (bench::IsLambdaChannel(channel)) DrawLambdaBar(raw, channel, value);
    else DrawSlotIndicator(channel, std::min(value, bench::kIndicatorTravel));
}

void setup_speedo_screen() {
    TCanvas* c = ScreenCanvas();
    SetFont(c, "BankGothic Md BT", 12, false, clRed);
    // Drawn before the font changes to Arial, since the names are both measured and written in the
    // font set just above.
    DrawIndicatorNames(c);
    SetFont(c, "Arial", 10, true, clSilver);
    c->Brush()->SetStyle(bsClear);
    TForm12& screen = *state::Window(Form12);
    const std::array<TGvAngularMeter*, 4> dials = screen.SmallDials();
    TGvLevelBar* const bars[4] = {screen.levelbar1, screen.levelbar2, screen.levelbar3, screen.levelbar4};
    for (int k = 0; k < 4; ++k) {
        // Each dial has its own run of kDialValues settings: the first two give the range, the
        // next two the colour zones.
        const std::int32_t* dial = display_settings + state::kDialsFirst + state::kDialValues * k;
        bench::SetDialRange(*dials[k], dial[0], dial[1], k + 1);
        // Only the low byte counts: 80 stays 80, but 300 would become 44.
        dials[k]->SetPercent1(LowByte(dial[2]));
        dials[k]->SetPercent2(LowByte(dial[3]));
        const std::int32_t* bar = display_settings + state::kColumnsFirst + state::kColumnValues * k;
        // A column's settings begin with its kColumnLabels label values; the two zone percentages
        // come straight after them.
        bars[k]->SetPercent1(LowByte(bar[state::kColumnLabels]));
        bars[k]->SetPercent2(LowByte(bar[state::kColumnLabels + 1]));
    }
    static constexpr int kLabelX[4] = {765, 825, 885, 945};
    // One y for each label, from the top down, so the first label setting of a column is its top
    // one.
    static constexpr int kLabelY[state::kColumnLabels] = {53, 84, 115, 145, 176, 205, 236, 270, 296, 327, 359};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < state::kColumnLabels; ++i)
            TransparentText(c, kLabelX[k], kLabelY[i],
                            Format("%d", display_settings[state::kColumnsFirst + state::kColumnValues * k + i]));
}

void draw_speedo_lambda_labels() {
    if (state::Window(Form6Controls) == nullptr) return;
    TCanvas* c = ScreenCanvas();
    SetFont(c, "Arial", 12, true, clSilver);
    const auto texts = Form6Controls->LambdaTexts();
    const auto positions = Form6Controls->LambdaPositions();
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // Texts and positions are paired by index, so a missing one drops just its own label and
        // the others keep their places.
        if (texts[k] == nullptr || positions[k] == nullptr) continue;
        TransparentText(c, bench::LambdaLabelPosition(positions[k], static_cast<int>(k)), 730, texts[k]->Text());
    }
}

void clear_speedo_rect() {
    // Only the background picture changes here; what already stands on pbox12 is left as it is.
    TCanvas* c = state::Window(Form12)->Image12->Canvas();
    PenAndBrush(c, clBlack, clBlack);
    static constexpr int kStrips[4][2] = {{796, 816}, {855, 876}, {915, 936}, {975, 996}};
    for (const auto& strip : kStrips) c->Rectangle(strip[0], 366, strip[1], 63);
}

TRect bench::RunNumberCell(TCanvas* c) {
    const AnsiString name = c->Font()->Name();
    const int size = c->Font()->Size();
    c->Font()->SetName(kRunNumberFont);
    c->Font()->SetSize(kRunNumberSize);
    int width = 0, height = 0;
    // The largest width and the largest height are taken separately, so the box covers each of the
    // four digits even in a font where their widths differ. Font style isn't set here, so a bold
    // canvas is measured in bold.
    for (const char* digit : {"1", "2", "3", "4"}) {
        width = std::max(width, c->TextWidth(digit));
        height = std::max(height, c->TextHeight(digit));
    }
    c->Font()->SetName(name);
    c->Font()->SetSize(size);
    return Rect(kRunNumberX, kRunNumberY, kRunNumberX + width, kRunNumberY + height);
}

void clear_speedo_prompt() {
    TCanvas* c = ScreenCanvas();
    // A rectangle is outlined with the pen as well as filled with the brush, so both must be black
    // or a frame would remain.
    PenAndBrush(c, clBlack, clBlack);
    c->Rectangle(0, 0, 1020, 50);
    c->Rectangle(347, 290, 420, 370);
    // The run number's glyph reaches beyond that box in the fonts at hand: its whole
    // cell goes, or the foot of the digit stays between the runs.
    c->FillRect(bench::RunNumberCell(c));
}

int draw_throttle_box() {
    TCanvas* c = ScreenCanvas();
    c->Font()->SetSize(24);
    c->Font()->SetColor(clWhite);
    PenAndBrush(c, clBlack, clBlack);
    // The number is drawn from x 383, left of the box's own edge at 388: the box is
    // erased from there, or a sliver of the last number's first digit stays.
    c->Rectangle(383, 375, 470, 405);
    // One converter reading supplies both the number shown and the value returned, so the screen
    // and the recorded sample can't disagree through a second reading.
    const bench::ThrottleReading reading =
        bench::ThrottleOf(adc_read(kThrottleInput), throttle_zero_volts, throttle_volts_per_pct);
    TransparentText(c, 383, 372, Format("%.0f", reading.shown));
    // The size is left at 18 for whatever text follows, but the colour stays white.
    c->Font()->SetSize(18);
    return reading.stored;
}
