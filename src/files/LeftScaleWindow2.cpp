/*
 * Builds a dialog with the left-scale panels of channels 6 to 10 and ties its creation to loading
 * the analog settings. The constructor publishes the form in Form11Controls, builds the panels and
 * then hooks up FormCreate, which calls load_ana_file; the button calls save_ana_file.
 */
#include "files/LeftScaleWindow2.h"

#include "bench/WindowDesign.h"
#include "files/AnalogSettingsFile.h"
#include "files/AnalogWindowParts.h"
#include "platform/framework/Button.h"

namespace {

using files::kWindowMargin;

}  // namespace

TForm11::TForm11(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form11", "Set left scale values 6-10", bsDialog,
                                     2 * kWindowMargin + 5 * files::kLeftScalePanelWidth + 4 * files::kPanelGap,
                                     kWindowMargin + files::kLeftScalePanelHeight + 48});
    Form11Controls = this;
    // The column is counted from channel 6, so channel 6 starts at the margin and channel 10 lies
    // four panel-and-gap steps further right.
    for (int channel = 6; channel <= 10; ++channel)
        files::BuildLeftScalePanel(*this, channel,
                                   kWindowMargin + (channel - 6) * (files::kLeftScalePanelWidth + files::kPanelGap),
                                   kWindowMargin,
                                   files::LeftScaleSlotsOf(*this, channel));
    Button1 = files::AddSaveButton(*this, "Button1");
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    EndLoading();
}

TForm11::~TForm11() {
    // Another instance that has replaced this one in the global stays registered.
    if (Form11Controls == this) Form11Controls = nullptr;
}

// The program builds this window after TForm6, TForm8 and TForm10, so every control
// the settings fill exists.
void TForm11::FormCreate(TObject*) { load_ana_file(); }

void TForm11::Button1Click(TObject*) { save_ana_file(); }
