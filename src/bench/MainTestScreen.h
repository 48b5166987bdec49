#pragma once
// The live test screen of the main-window tests (TForm12): a borderless, black,
// always-on-top 1024 x 768 window with the speedometer, the rpm meter, four small
// dials and four level bars for analog channels, two lambda bars, a throttle box and
// a prompt line. The acquisition loop draws on it through the functions below; all
// drawing goes straight onto pbox12's canvas (clear_speedo_rect onto Image12's),
// erasing the old indicator in black and drawing the new one, so a pass touches only
// what changed.
#include <array>
#include <cstdint>

#include "platform/framework/Forms.h"

class TCanvas;
class TImage;
class TPaintBox;
class TGvAngularMeter;
class TGvLevelBar;

class TForm12 : public TForm {
public:
    explicit TForm12(TComponent* AOwner);

    // Background picture of the test screen (hidden; the run loop shows it).
    TImage* Image12 = nullptr;
    // All live drawing.
    TPaintBox* pbox12 = nullptr;
    TGvAngularMeter* dialmeter4 = nullptr;
    TGvAngularMeter* dialmeter3 = nullptr;
    TGvAngularMeter* dialmeter2 = nullptr;
    TGvAngularMeter* dialmeter1 = nullptr;
    TGvLevelBar* levelbar1 = nullptr;
    TGvLevelBar* levelbar2 = nullptr;
    TGvLevelBar* levelbar3 = nullptr;
    TGvLevelBar* levelbar4 = nullptr;
    // The picture shown while "Start new test" is asked (hidden).
    TImage* Image13 = nullptr;
    TGvAngularMeter* speedometer = nullptr;
    TGvAngularMeter* rpmmeter = nullptr;
    TImage* vandorlogo1 = nullptr;

    // The four small dials, dial 1 first.
    std::array<TGvAngularMeter*, 4> SmallDials() const { return {dialmeter1, dialmeter2, dialmeter3, dialmeter4}; }
};

// Draws analog channel 1..10's indicator for a 12-bit converter value: the lambda
// bars for channels 1 and 6, a dial needle or a column marker for the others.
void draw_channel_bar(std::uint16_t raw, int channel);
// Draws the channel names (each at the indicator its channel uses) and the level-bar
// labels and sets the dial ranges and the dial and bar colour zones, all from the
// display settings in use.
void setup_speedo_screen();
// Draws the lambda scale labels of the left-scale window.
void draw_speedo_lambda_labels();
// Blacks out the four column-marker strips on Image12.
void clear_speedo_rect();
// Blacks out the prompt line, the box below the meters and the run number.
void clear_speedo_prompt();
// Reads the throttle position, shows it in the throttle box and returns the
// percentage plus 0.5, truncated.
int draw_throttle_box();

namespace bench {
// The run number during a run: its font and where it is written.
inline constexpr const char* kRunNumberFont = "BankGothic Md BT";
inline constexpr int kRunNumberSize = 80;
inline constexpr int kRunNumberX = 347, kRunNumberY = 280;
// The box any run number (1 to 4) covers on the canvas, measured in its font; the
// canvas's font is left as it was.
TRect RunNumberCell(TCanvas* c);
}  // namespace bench
