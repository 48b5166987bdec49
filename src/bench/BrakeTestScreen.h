#pragma once
// The live test screen of the brake-controlled tests (TForm17): a borderless, black,
// always-on-top 1024 x 768 window with the speedometer, the rpm meter, three small
// dials (power, brake force, brake output) and eight level bars for the analog
// channels. The brake-test loops draw on pbox17's canvas through BrakeScreenView.
#include <cstdint>

#include "bench/BrakeTestLoops.h"
#include "platform/framework/Forms.h"

class TImage;
class TPaintBox;
class TGvAngularMeter;
class TGvLevelBar;
class TCanvas;

class TForm17 : public TForm {
public:
    explicit TForm17(TComponent* AOwner);

    TImage* Image12 = nullptr;  // static background of the test screen (hidden)
    TPaintBox* pbox17 = nullptr;
    TImage* Image13 = nullptr;  // shown while a test asks to start (hidden)
    TGvLevelBar* levelbar2 = nullptr;
    TGvLevelBar* levelbar3 = nullptr;
    TGvLevelBar* levelbar4 = nullptr;
    TGvLevelBar* levelbar5 = nullptr;
    TGvLevelBar* levelbar7 = nullptr;
    TGvLevelBar* levelbar8 = nullptr;
    TGvLevelBar* levelbar9 = nullptr;
    TGvLevelBar* levelbar10 = nullptr;
    TGvAngularMeter* rpmmeter = nullptr;
    TImage* vandorlogo1 = nullptr;
    TGvAngularMeter* speedometer = nullptr;
    TGvAngularMeter* dialmeter1 = nullptr;
    TGvAngularMeter* dialmeter2 = nullptr;
    TGvAngularMeter* dialmeter3 = nullptr;
};

namespace bench {

// The labels of a scale choice of "Scale parameters" (items 0..5): speed unit, "Hp",
// torque or power unit, and whether the loops show power in kW. None for other items.
struct TestScaleLabels {
    const char* speed;
    const char* torque;
    bool kw;
};
bool TestScaleLabelsOf(int item, TestScaleLabels& labels);

// A channel's marker height on the brake-test screen for a converter value: the main
// screen's conversion, channels 7-10 scaled x 0.449 instead of 0.55, at most 247.
double EddyBarValue(std::uint16_t raw, int channel);

// The loops' view on the shown Form17.
class BrakeScreenView : public BrakeTestView {
public:
    void ShowPrompt(BrakePrompt prompt) override;
    void ClearPrompt() override;
    void DrawNeedle(BrakeNeedle needle, int index, bool visible) override;
    void ShowLockedValue(double value) override;
    void ShowReadouts(double forceAverage, double power) override;
    void ClearChannelMarker(int channel) override;
    void DrawChannelBar(int channel, std::uint16_t raw) override;
    void ShowRpmRatio(double rpmPerSpeed) override;
    void ShowRpmDataError() override;
    void HoldScreen() override;
    void ReleaseScreen() override;
    void CloseRun() override;
};

}  // namespace bench

extern std::int32_t test_scale_flags[4];

void draw_eddy_channel_bar(int channel, std::int32_t raw);
void clear_eddy_marker(int channel);
void draw_eddy_lambda_labels();
void paint_eddy_background();
// A picture over the whole window: the image placed at 0, 0, 1024 x 768 (an image
// without a picture gets a black one) and copied onto the window's canvas.
void copy_eddy_picture(TImage* image);
void select_test_scale();
void clear_eddy_rect();
// The header of the run in slot 0 (zovi code, moment value) and the weather
// correction; a moment text that is no number raises the conversion error.
void close_run();
