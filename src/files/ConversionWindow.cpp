/*
 * Builds the window for channels 1 to 5 and the lambda bar switch points beneath their panels. The
 * constructor sets the window's design, publishes the window through Form8Controls, then has the
 * panel builders fill its control slots, and adds the save button last. The destructor withdraws
 * the published pointer. Saving is handed to save_ana_file.
 */
#include "files/ConversionWindow.h"

#include "bench/WindowDesign.h"
#include "files/AnalogSettingsFile.h"
#include "files/AnalogWindowParts.h"
#include "platform/framework/Button.h"

namespace {

using files::kConversionPanelStep;
using files::kWindowMargin;

// 8 + 322 + 12 = 342, which leaves 12 pixels between the panels and the switch points.
constexpr int kSwitchPointsTop = kWindowMargin + files::kConversionPanelHeight + 12;

}  // namespace

TForm8::TForm8(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    // The width is 16 + 5 * 144 + 4 * 6 = 760. The fifth panel starts at 8 + 4 * 150 = 608 and
    // ends at 752, one margin short of the edge. The design has to come before AddSaveButton,
    // which reads the client size.
    bench::ApplyWindowDesign(*this, {"Form8", "Analog channels 1-5 conversion values", bsDialog,
                                     2 * kWindowMargin + 5 * files::kConversionPanelWidth + 4 * files::kPanelGap,
                                     kSwitchPointsTop + 100});
    Form8Controls = this;
    for (int channel = 1; channel <= 5; ++channel)
        files::BuildConversionPanel(*this, channel, kWindowMargin + (channel - 1) * kConversionPanelStep, kWindowMargin,
                                    files::ConversionSlotsOf(*this, channel));
    BuildSwitchPoints(kSwitchPointsTop);
    saveanasettingsbutton = files::AddSaveButton(*this, "saveanasettingsbutton");
    saveanasettingsbutton->OnClick = [this](TObject* Sender) { saveanasettingsbuttonClick(Sender); };
    EndLoading();
}

TForm8::~TForm8() {
    // Cleared only while it still points here, so destroying an older window does not take the
    // pointer away from a newer one.
    if (Form8Controls == this) Form8Controls = nullptr;
}

// "Lmb switchpoints:": the yellow and the blue switch point of each live screen's
// lambda bar, one row per screen.
void TForm8::BuildSwitchPoints(int top) {
    const TAnalogSettings d = files::DefaultAnalogSettings();
    files::AddLabel(*this, this, "Lmb switchpoints:", kWindowMargin, top, 140);
    files::AddLabel(*this, this, "Yellow", 160, top, 60);
    files::AddLabel(*this, this, "Blue", 230, top, 60);
    struct Row {
        const char* caption;
        const char* prefix;
        const files::LambdaScale& defaults;
        files::SwitchPointSlots slots;
    };
    // Each row holds a reference into d, so d must outlive the array. The prefix separates the
    // names: "yellow_sw_edit" for the first screen, "lo_yellow_sw_edit" for the second.
    const Row rows[] = {
        {"Hi Res. Testscreen", "", d.hiRes, files::HiResSwitchSlotsOf(*this)},
        {"Lo Res. testscreen", "lo_", d.loRes, files::LoResSwitchSlotsOf(*this)},
    };
    int y = top + 20;
    for (const Row& row : rows) {
        files::AddLabel(*this, this, row.caption, kWindowMargin, y + 3, 140);
        *row.slots.yellow = files::AddTextFieldEdit(*this, this, AnsiString(row.prefix) + "yellow_sw_edit",
                                                    files::AnalogTextOf(row.defaults.yellowSwitch), 160, y, 60);
        *row.slots.blue = files::AddTextFieldEdit(*this, this, AnsiString(row.prefix) + "blue_sw_edit",
                                                  files::AnalogTextOf(row.defaults.blueSwitch), 230, y, 60);
        y += 28;
    }
}

void TForm8::saveanasettingsbuttonClick(TObject*) { save_ana_file(); }
