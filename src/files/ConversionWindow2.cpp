/*
 * Builds the window for channels 6 to 10 from the shared conversion panels, without switch points.
 * It publishes itself through Form10Controls before the panels fill its slots, and its button
 * passes saving on to save_ana_file.
 */
#include "files/ConversionWindow2.h"

#include "bench/WindowDesign.h"
#include "files/AnalogSettingsFile.h"
#include "files/AnalogWindowParts.h"
#include "platform/framework/Button.h"

namespace {

using files::kConversionPanelStep;
using files::kWindowMargin;

}  // namespace

TForm10::TForm10(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form10", "Analog channels 6-10 conversion values", bsDialog,
                                     2 * kWindowMargin + 5 * files::kConversionPanelWidth + 4 * files::kPanelGap,
                                     kWindowMargin + files::kConversionPanelHeight + 48});
    Form10Controls = this;
    // Subtracting 6 makes the column zero-based: channel 6 stands at 8 and channel 10 at 608.
    for (int channel = 6; channel <= 10; ++channel)
        files::BuildConversionPanel(*this, channel, kWindowMargin + (channel - 6) * kConversionPanelStep, kWindowMargin,
                                    files::ConversionSlotsOf(*this, channel));
    Button1 = files::AddSaveButton(*this, "Button1");
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    EndLoading();
}

TForm10::~TForm10() {
    // A newer window that has taken over the pointer keeps it.
    if (Form10Controls == this) Form10Controls = nullptr;
}

void TForm10::Button1Click(TObject*) { save_ana_file(); }
