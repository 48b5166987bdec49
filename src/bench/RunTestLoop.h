#pragma once
// The main test on the live screen TForm12: run_test_loop sets the screen up (the
// question "Start new test", the gauges' ranges, the brake between runs), clears
// slot 0 and runs the acquisition (bench/MainTestLoop.h) with the settings of the main
// window, the analog windows and the display settings; the closing handlers of the
// main window follow it.
//
// RunMainTestOnScreen is what every main-test button does around it: it tells the
// bench which test starts (a bench that cannot serve it names why, and nothing
// starts), places and shows the screen, runs the loop and closes the screen. An error
// inside the test (a dial range, a conversion, a bench that stopped answering) closes
// the screen as well, sets the brake output to 0 and shows what went wrong.
#include <cstdint>
#include <functional>

#include "bench/ChannelIndicators.h"
#include "bench/MainTestLoop.h"
#include "platform/ports/TestAnnouncement.h"

class TCustomForm;
class TEdit;
class TGvAngularMeter;

namespace bench {

// The loop's settings from the main window's controls and the analog windows' (a
// control that is not built reads as unchecked, or as 0).
MainTestSettings GatherMainTestSettings();

// What a main test with these settings tells the bench.
ports::TestAnnouncement MainTestAnnouncement(const MainTestSettings& settings);

enum class ScreenTestOutcome {
    Refused,    // the bench could not serve the test; its message was shown
    Cancelled,  // "Start new test" answered Cancel
    Ended,      // the loop ran to its end (runs recorded, a check ended, a preset error)
    Failed,     // an error stopped the test; the brake output is 0
};

// run_test_loop's work, with what became of the test.
MainTestOutcome RunTestLoop();

// Places TForm12 at speedo_x / speedo_y (a text that is no whole number raises the
// framework's conversion error).
void PlaceLiveScreen();

// Tells the bench which test starts; a bench that cannot serve it names why, and that
// is shown (false).
bool AnnounceOrRefuse(const ports::TestAnnouncement& test);

// Runs a test on a shown live screen and closes the screen. An error (a bench that
// stopped answering, a text that is no number) closes it as well, sets the brake
// output to 0 and shows what went wrong (false).
bool RunOnScreenStoppingOnError(TCustomForm* screen, const std::function<void()>& test);

// Announces the test, shows TForm12, runs the loop and closes the screen.
ScreenTestOutcome RunMainTestOnScreen();

}  // namespace bench

namespace bench {
// The conversion values of analog channels 1..10 from the two conversion windows;
// every box is read before any value changes, and a box that holds no number raises
// EConvertError naming it.
void ReadChannelConversion();
// The number of a conversion window's box `caption` ("\"* / factor\"", ...) of channel
// 1..10; 0 for an edit that is not built.
double ConversionNumber(const TEdit* edit, const char* caption, int channel);
// The conversion of channel 1..10 as ReadChannelConversion last read it.
ChannelConversion ChannelConversionOf(int channel);
// Gives a small dial (1 .. 4) of a live screen its range, refused as the setup window
// refuses it (EConvertError naming the dial's boxes) where the minimum lies above the
// maximum.
void SetDialRange(TGvAngularMeter& dial, std::int32_t min, std::int32_t max, int number);
// The x position of the high-resolution lambda scale's label of row 0..10, from its
// "Position" box on the scale window; EConvertError naming the box when it holds no
// whole number.
int LambdaLabelPosition(const TEdit* box, int row);
}

// The same as the live screens call it.
void read_channel_conversion();

// The whole main test on the shown TForm12.
void run_test_loop();
