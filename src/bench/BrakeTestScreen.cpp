/*
 * Builds the live brake-test window and draws the moving parts of a running test on it. The
 * constructor places the gauges and fills two hidden pictures; copy_eddy_picture later puts one of
 * them on the window. The test loop reaches the drawing code through BrakeScreenView, whose
 * drawing methods paint on the canvas of pbox17. Old needles, markers and numbers are removed by
 * painting over them in black, so a channel's last position is kept in a shared array. Form17 has
 * to exist before anything is drawn.
 */
#include "bench/BrakeTestScreen.h"

#include <algorithm>

#include "bench/ChannelIndicators.h"
#include "bench/LiveScreenPictures.h"
#include "bench/NeedleTables.h"
#include "bench/RunTestLoop.h"
#include "bench/WeatherCorrection.h"
#include "bench/WindowDesign.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvLevelBar.h"
#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Flush.h"
#include "platform/framework/Image.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Picture.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "state/AnalogWindowControls.h"
#include "state/InitialValues.h"
#include "state/LambdaTable.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TestControl.h"
#include "state/TextNumbers.h"
#include "state/WindowPointers.h"

// Entry 3 says how power is shown: 0 for kW, 1 otherwise. select_test_scale writes it and
// GatherBrakeTestSettings reads it into powerInKw, so until a scale is chosen power is not in kW.
std::int32_t test_scale_flags[4] = {1, 1, 1, 1};
const state::InitialValues kScaleFlagsAtStart(test_scale_flags);

namespace {

constexpr const char* kFont = "BankGothic Md BT";

using bench::PlaceHiddenImage;

template <class T>
T* Place(TForm17* form, const char* name, int left, int top, int width, int height) {
    return bench::PlaceOnScreen<T>(form, name, left, top, width, height);
}

// The brake screen's small dials show their first zone over the whole scale.
TGvAngularMeter* MakeDial(TForm17* form, const char* name, int left) {
    auto* dial = bench::PlaceSmallDial(form, name, left);
    dial->SetPercent1(100);
    dial->SetPercent2(0);
    return dial;
}

TCanvas* Canvas() { return state::Window(Form17)->pbox17->Canvas(); }

using bench::PenAndBrush;

void SetFont(TCanvas* c, int size, TColor colour, bool bold = false) {
    c->Font()->SetName(kFont);
    c->Font()->SetSize(size);
    c->Font()->SetStyle(bold ? TFontStyles() << fsBold : TFontStyles());
    c->Font()->SetColor(colour);
}

// Leaves the pixels behind the letters alone, so a changing text needs its old area blacked out
// first. The brush goes back to solid because the Rectangle calls that erase things depend on a
// filled brush.
void SeeThroughText(TCanvas* c, int x, int y, const AnsiString& text) {
    SetBkMode(c->Handle(), TRANSPARENT);
    c->Brush()->SetStyle(bsClear);
    c->TextOut(x, y, text);
    c->Brush()->SetStyle(bsSolid);
}

// Marker x ranges beside the level bars of channels 2/7, 3/8, 4/9, 5/10.
constexpr int kMarkerX[4][2] = {{796, 816}, {856, 876}, {916, 936}, {976, 996}};
// The bottom pixel row of the two rows of level bars, from the values the constructor passes: 63 +
// 249 - 1 = 311 for channels 2 to 5, and 371 + 249 - 1 = 619 for channels 7 to 10.
int MarkerBase(int channel) { return channel < 6 ? 311 : 619; }

// Erases the old block and number before drawing the new ones. What is kept in chan_last_pos is
// the block's position, not the value, since the next call rebuilds the rectangle to erase from
// it.
void DrawLambda(int channel, std::uint16_t raw, double value) {
    TCanvas* c = Canvas();
    double& last = chan_last_pos[channel - 1];
    PenAndBrush(c, clBlack, clBlack);
    c->Rectangle(bench::LambdaBlockRect(channel, TruncToInt(last)));
    c->Rectangle(channel == 1 ? Rect(923, 648, 1011, 684) : Rect(923, 703, 1011, 745));
    const bench::LambdaBlock block = bench::LambdaBlockOf(value, lambda_yellow_switch, lambda_blue_switch);
    PenAndBrush(c, block.colour, block.colour);
    c->Rectangle(bench::LambdaBlockRect(channel, block.left));
    SetFont(c, 12, clWhite);
    SeeThroughText(c, 923, channel == 1 ? 648 : 703, Format("%.1f", state::LambdaAfrOf(raw * bench::kRawToVolts)));
    c->Font()->SetSize(14);
    last = block.position;
}

// Draws the same slanted line twice: black at the last value, then yellow at the new one. Both are
// truncated the same way, so the black line covers the old yellow one. For channel 3 and value
// 100.7 the line runs from y 311 - 100 = 211 to y 208.
void DrawMarker(int channel, double value) {
    TCanvas* c = Canvas();
    const int slot = bench::IndicatorSlot(channel) - 1;
    double& last = chan_last_pos[channel - 1];
    const int base = MarkerBase(channel);
    c->Pen()->SetWidth(3);
    for (int pass = 0; pass < 2; ++pass) {
        const int v = TruncToInt(pass == 0 ? last : value);
        c->Pen()->SetColor(pass == 0 ? clBlack : clYellow);
        c->MoveTo(kMarkerX[slot][0], base - v);
        c->LineTo(kMarkerX[slot][1], base - 3 - v);
    }
    // DrawGaugeNeedle sets no pen width of its own, so a width left at 3 would thicken the
    // needles.
    c->Pen()->SetWidth(1);
    last = value;
}

}  // namespace

TForm17::TForm17(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyLiveScreenDesign(*this, "Form17");
    Image12 = PlaceHiddenImage(this, "Image12", 0, 0, 1009, 757);
    pbox17 = Place<TPaintBox>(this, "pbox17", 0, 0, 1024, 768);
    pbox17->Font()->SetName("Arial");
    Image13 = PlaceHiddenImage(this, "Image13", 882, 536, 105, 105);
    // The dials lie under the meters, and each under its left neighbour: the meters'
    // bottom labels and each dial's right labels stay in sight.
    dialmeter3 = MakeDial(this, "dialmeter3", 482);
    dialmeter2 = MakeDial(this, "dialmeter2", 253);
    dialmeter1 = MakeDial(this, "dialmeter1", 22);
    const int xs[4] = {780, 839, 899, 959};
    TGvLevelBar** upper[4] = {&levelbar2, &levelbar3, &levelbar4, &levelbar5};
    TGvLevelBar** lower[4] = {&levelbar7, &levelbar8, &levelbar9, &levelbar10};
    const char* upperNames[4] = {"levelbar2", "levelbar3", "levelbar4", "levelbar5"};
    const char* lowerNames[4] = {"levelbar7", "levelbar8", "levelbar9", "levelbar10"};
    for (int k = 0; k < 4; ++k) {
        *upper[k] = bench::PlaceLevelBar(this, upperNames[k], xs[k], 63, 249);
        *lower[k] = bench::PlaceLevelBar(this, lowerNames[k], xs[k], 371, 249);
    }
    rpmmeter = bench::PlaceRpmMeter(this);
    vandorlogo1 = PlaceHiddenImage(this, "vandorlogo1", 310, 54, 160, 63);
    speedometer = bench::PlaceSpeedometer(this);
    bench::DrawScreenBackground(*Image12->Picture()->Bitmap(), bench::LiveScreen::BrakeTest);
    bench::DrawStartPicture(*Image13->Picture()->Bitmap());
    EndLoading();
}

namespace bench {

bool TestScaleLabelsOf(int item, TestScaleLabels& labels) {
    static const TestScaleLabels kTable[6] = {{"Kph", "Nm", false},  {"Kph", "Lbs", false}, {"Kph", "Kw", true},
                                              {"Mph", "Nm", false},  {"Mph", "Lbs", false}, {"Mph", "Kw", true}};
    if (item < 0 || item > 5) return false;
    labels = kTable[item];
    return true;
}

// For channels 7 and up a converted value of 55 becomes 55 / 0.55 * 0.449 = 44.9. The ceiling of
// 247 for markers is applied in draw_eddy_channel_bar.
double EddyBarValue(std::uint16_t raw, int channel) {
    const double v = ScreenValue(raw, channel, bench::ChannelConversionOf(channel));
    return channel >= 7 ? v / 0.55 * 0.449 : v;
}

namespace {

// The meter under each needle, in the order of BrakeNeedle.
TGvAngularMeter* MeterOf(BrakeNeedle needle) {
    TForm17& screen = *state::Window(Form17);
    TGvAngularMeter* const meters[5] = {screen.speedometer, screen.rpmmeter, screen.dialmeter1, screen.dialmeter2,
                                        screen.dialmeter3};
    return meters[static_cast<int>(needle)];
}

// Draws or erases one needle as a line from the dial's centre to a table point. Nothing is
// remembered here: the caller has to erase with the old index before it draws with the new one. An
// index outside 0 to 359 is pulled to the nearest end.
void DrawGaugeNeedle(BrakeNeedle needle, int index, bool visible) {
    // In the order of BrakeNeedle, as are eddy_needle_points and the array in MeterOf; a change to
    // the order of the enum has to be made in all three.
    static const int kCentres[5][2] = {{197, 230}, {577, 230}, {147, 520}, {377, 520}, {607, 520}};
    const int n = static_cast<int>(needle);
    const NeedleTable& table = eddy_needle_points[n];
    const int i = std::clamp(index, 0, 359);
    TCanvas* c = Canvas();
    c->Pen()->SetColor(visible ? clYellow : clBlack);
    c->MoveTo(kCentres[n][0], kCentres[n][1]);
    c->LineTo(table.x[i], table.y[i]);
    // The black line starts in the centre and wipes across the hub, so the hub is mended after an
    // erase.
    if (!visible) MendMeterHub(c, *MeterOf(needle));
}

}  // namespace

void BrakeScreenView::ShowPrompt(BrakePrompt prompt) {
    const BrakePromptLine line = BrakePromptLineOf(prompt);
    clear_eddy_rect();
    TCanvas* c = Canvas();
    SetFont(c, 24, static_cast<TColor>(line.colour));
    SeeThroughText(c, line.x, 5, line.text);
    SetFont(c, 14, clWhite);
}

void BrakeScreenView::ClearPrompt() { clear_eddy_rect(); }

void BrakeScreenView::DrawNeedle(BrakeNeedle needle, int index, bool visible) {
    DrawGaugeNeedle(needle, index, visible);
}

void BrakeScreenView::ShowLockedValue(double value) {
    TCanvas* c = Canvas();
    SetFont(c, 12, clRed);
    SeeThroughText(c, 500, 625, "Locked at:");
    PenAndBrush(c, clBlack, clBlack);
    c->Rectangle(610, 625, 700, 650);
    SetFont(c, 14, clWhite);
    SeeThroughText(c, 610, 625, Format("%.0f", value));
}

void BrakeScreenView::ShowReadouts(double forceAverage, double power) {
    TCanvas* c = Canvas();
    PenAndBrush(c, clBlack, clBlack);
    c->Rectangle(345, 605, 420, 630);
    c->Rectangle(115, 605, 190, 630);
    SetFont(c, 14, clWhite);
    SeeThroughText(c, 345, 605, Format("%.1f", forceAverage));
    SeeThroughText(c, 115, 605, Format("%.1f", power));
}

void BrakeScreenView::ClearChannelMarker(int channel) { clear_eddy_marker(channel); }

void BrakeScreenView::DrawChannelBar(int channel, std::uint16_t raw) { draw_eddy_channel_bar(channel, raw); }

// Shows the ratio for a speed of 100: 35.2 rpm per unit of speed is written as 3520. Without the
// edit control nothing is written.
void BrakeScreenView::ShowRpmRatio(double rpmPerSpeed) {
    if (Form1Controls != nullptr && Form1Controls->rpm100kmtedit != nullptr)
        Form1Controls->rpm100kmtedit->SetText(Format("%.0f", rpmPerSpeed * 100));
}

void BrakeScreenView::ShowRpmDataError() {
    Application->MessageBox("Speed/Rpm data error, repeat test", "Error", MB_OK | MB_ICONQUESTION);
}

void BrakeScreenView::HoldScreen() { HoldFlush(); }

void BrakeScreenView::ReleaseScreen() { ReleaseFlush(); }

void BrakeScreenView::CloseRun() { close_run(); }

}  // namespace bench

// Holds the raw reading within 0 to 4095 before converting it, and ignores channels outside 1 to
// 10. Lambda channels get the full value; for the others the cap of 247 keeps the left end of an
// upper marker no higher on screen than y 311 - 247 = 64, in a bar that starts at y 63.
void draw_eddy_channel_bar(int channel, std::int32_t raw) {
    if (channel < 1 || channel > 10) return;
    const auto value = static_cast<std::uint16_t>(std::clamp(raw, 0, 4095));
    const double v = bench::EddyBarValue(value, channel);
    if (bench::IsLambdaChannel(channel))
        DrawLambda(channel, value, v);
    else
        DrawMarker(channel, std::min(v, 247.0));
    PenAndBrush(Canvas(), clBlack, clBlack);
}

// Only erases: the stored positions stay as they are. Channels 1 to 5 and 6 to 10 use the same
// five columns, so channel 7 has k = 1, x 63 to 98, and takes its y from entry 7.
void clear_eddy_marker(int channel) {
    if (channel < 1 || channel > 10) return;
    static constexpr int kX[5][2] = {{14, 48}, {63, 98}, {113, 148}, {163, 198}, {213, 248}};
    TCanvas* c = Canvas();
    c->Pen()->SetColor(clBlack);
    c->Pen()->SetWidth(1);
    // The stored positions: the y of channels 1-5 in entries 0-4, the x of channel 6
    // in entry 5, the y of channels 6-10 in entries 6-10, the x of channel 1 in entry 11.
    const int k = (channel - 1) % 5;
    const int y = gauge_marker_positions[channel <= 5 ? channel - 1 : channel];
    c->MoveTo(kX[k][0], y);
    c->LineTo(kX[k][1], y);
    if (channel == 1 || channel == 6) {
        const int x = 280 + gauge_marker_positions[channel == 1 ? 11 : 5];
        c->MoveTo(x, channel == 1 ? 540 : 523);
        c->LineTo(x, channel == 1 ? 551 : 534);
    }
}

void draw_eddy_lambda_labels() {
    if (state::Window(Form6Controls) == nullptr) return;
    TCanvas* c = Canvas();
    SetFont(c, 12, clSilver, true);
    const auto texts = Form6Controls->LambdaTexts();
    const auto positions = Form6Controls->LambdaPositions();
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (texts[k] == nullptr || positions[k] == nullptr) continue;
        SeeThroughText(c, bench::LambdaLabelPosition(positions[k], static_cast<int>(k)), 730, texts[k]->Text());
    }
    c->Font()->SetStyle(TFontStyles());
}

void copy_eddy_picture(TImage* image) {
    TPicture* picture = image->Picture();
    if (picture->Graphic() == nullptr || picture->Width() == 0) {
        TBitmap* bitmap = picture->Bitmap();
        bitmap->SetSize(1024, 768);
        bitmap->Canvas()->Brush()->SetColor(clBlack);
        bitmap->Canvas()->FillRect(Rect(0, 0, 1024, 768));
    }
    image->SetBounds(0, 0, 1024, 768);
    const TRect all = Rect(0, 0, 1024, 768);
    state::Window(Form17)->Canvas()->CopyRect(all, image->Canvas(), all);
}

// Shows the start picture in Image13, not the test background in Image12, which ShowBackground in
// BrakeTestStart.cpp copies. The call also resizes Image13 to the whole window.
void paint_eddy_background() { copy_eddy_picture(state::Window(Form17)->Image13); }

// With no scale chosen nothing is drawn and the flag keeps its old value. The labels are
// see-through, so they belong on a freshly painted background.
void select_test_scale() {
    const TRadioGroup* group = Form1Controls != nullptr ? Form1Controls->test_scales : nullptr;
    bench::TestScaleLabels labels{};
    if (group == nullptr || !bench::TestScaleLabelsOf(group->ItemIndex(), labels)) return;
    TCanvas* c = Canvas();
    PenAndBrush(c, clBlack, clBlack);
    SetFont(c, 14, clRed);
    SeeThroughText(c, 177, 387, labels.speed);
    // The power dial shows the power the brake absorbs (no inertia), in the scale's unit.
    SeeThroughText(c, 130, 625, labels.kw ? "Brake Kw" : "Brake Hp");
    SeeThroughText(c, 360, 625, labels.torque);
    test_scale_flags[3] = labels.kw ? 0 : 1;
}

void clear_eddy_rect() {
    TCanvas* c = Canvas();
    PenAndBrush(c, clBlack, clBlack);
    c->Rectangle(0, 0, 1020, 50);
}

void close_run() {
    // Only the low 16 bits are kept, in a signed word: a code of 40000 is stored as -25536.
    brake_header_words[0][0] = static_cast<std::int16_t>(static_cast<std::uint16_t>(zovi_type_code & 0xFFFF));
    for (int k = 1; k <= 4; ++k) brake_header_values[0][k] = 0.0;
    const TCustomEdit* moment = Form1Controls != nullptr ? Form1Controls->moment_edit : nullptr;
    // If the text is no number the error leaves the function here, so the words below are not
    // cleared and the weather correction does not run.
    brake_header_values[0][6] = moment != nullptr ? state::FieldNumber(moment->Text(), "W.cell const.") : 0.0;
    for (int k = 2; k <= 4; ++k) brake_header_words[0][k] = 0;
    weather_correction();
}
