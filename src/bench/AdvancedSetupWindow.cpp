/*
 * Builds the service window's panels, radio groups and check boxes in code and fills them from the
 * stored settings. The constructor uses three small helpers to place the controls, publishes the
 * window through Form9Controls and binds FormCreate, which copies the settings into the controls.
 * Data flows only from the settings to the controls here.
 */
#include "bench/AdvancedSetupWindow.h"

#include "bench/WindowDesign.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
#include "state/HardwareState.h"
#include "state/Settings.h"

namespace {

// The panels differ only in their left edge: 8, 272 and 536. With a width of 256 this leaves gaps
// of 8, and the last one ends at 792 in the 800 wide window.
TGroupBox* MakePanel(TForm9* form, const char* name, const char* caption, int left) {
    auto* panel = new TGroupBox(form);
    panel->SetName(name);
    panel->SetParent(form);
    panel->SetBounds(left, 8, 256, 357);
    panel->SetCaption(caption);
    return panel;
}

// The top is measured inside the panel, not the window. The order of items matters, as the
// settings store an item's index: an io_card_index of 1 selects "0290 - 0297".
TRadioGroup* MakeGroup(TForm9* form, TGroupBox* parent, const char* name, const char* caption,
                       std::initializer_list<const char*> items, int top, int height) {
    auto* group = new TRadioGroup(form);
    group->SetName(name);
    group->SetParent(parent);
    group->SetBounds(8, top, 240, height);
    group->SetCaption(caption);
    for (const char* item : items) group->Items()->Add(item);
    return group;
}

TCheckBox* MakeCheck(TForm9* form, TGroupBox* parent, const char* name, const char* caption, int top) {
    auto* box = new TCheckBox(form);
    box->SetName(name);
    box->SetParent(parent);
    box->SetBounds(8, top, 240, 20);
    box->SetCaption(caption);
    return box;
}

}  // namespace

TForm9::TForm9(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form9", "Advanced setup", bsDialog, 800, 373});
    Form9Controls = this;
    zovipanel = MakePanel(this, "zovipanel", "Zovi electronics", 8);
    weatherpanel = MakePanel(this, "weatherpanel", "Weatherstation", 272);
    voltagepanel = MakePanel(this, "voltagepanel", "Check analog voltages", 536);
    zovi_io_group = MakeGroup(this, zovipanel, "zovi_io_group", "I/O adress", {" 1B0 - 1BB", " 1F0 - 1FB"}, 28, 64);
    useoptdelaybutton_check =
        MakeCheck(this, zovipanel, "useoptdelaybutton_check", "Use optimized testbutton delay", 100);
    io_group = MakeGroup(this, weatherpanel, "io_group", "I/O adress",
                         {"0280 - 0287", "0290 - 0297", "02A0 - 02A7", "02B0 - 02B7"}, 28, 104);
    useoptdelay_check = MakeCheck(this, weatherpanel, "useoptdelay_check", "Use optimized delay", 140);
    weathertypebox = MakeCheck(this, weatherpanel, "weathertypebox", "Type 2 weatherstation", 164);
    // Bound once the controls exist, because FormCreate uses them without null checks.
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    EndLoading();
}

TForm9::~TForm9() {
    // The pointer is cleared only if it still refers to this window, so one that has since been
    // set to another window survives.
    if (Form9Controls == this) Form9Controls = nullptr;
}

void TForm9::FormCreate(TObject*) {
    io_group->SetItemIndex(io_card_index);
    zovi_io_group->SetItemIndex(zovi_io_index);
    // For these three settings only the value 1 shows as checked; any other value shows as
    // unchecked.
    weathertypebox->SetChecked(weather_type2 == 1);
    useoptdelay_check->SetChecked(use_opt_delay == 1);
    useoptdelaybutton_check->SetChecked(use_opt_button_delay == 1);
}
