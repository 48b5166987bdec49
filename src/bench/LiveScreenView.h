#pragma once
// The main test's view on the live screen TForm12 (Form12): the prompt line, the run
// number, the speed and rpm needles from the needle tables, the analog indicators and
// the throttle box of the screen's drawing functions, and the rpm at 100 km/h of each
// run in the main window's four "Run" edits.
#include "bench/MainTestLoop.h"

class TCanvas;

namespace bench {

class LiveScreenView : public MainTestView {
public:
    void ShowPrompt(Prompt prompt) override;
    void ShowRunNumber(int run) override;
    void DrawSpeedNeedle(int index, NeedlePen pen) override;
    void DrawRpmNeedle(int index, NeedlePen pen) override;
    void DrawLambdaLabels() override;
    void DrawChannelBar(std::uint16_t raw, int channel) override;
    int DrawThrottleBox() override;
    void HoldScreen() override;
    void ReleaseScreen() override;
    void ShowRunRatios() override;
    void ShowPresetError() override;

private:
    static TCanvas* Canvas();
};

// The prompt's text, its left edge, colour (0x00BBGGRR) and font size.
struct PromptLine {
    const char* text;
    int x;
    unsigned colour;
    int size;
};
PromptLine PromptLineOf(Prompt prompt);

}  // namespace bench
