/*
 * Builds the pieces the calibration windows share: labelled edits, choice groups, channel panels
 * and the save button. The two panel builders fill their controls with values from one default
 * record and store the pointer to each input control through the slots the caller passes, which is
 * how a window's control record gets filled. The text and number helpers below them do the
 * creation, naming and placing. Nothing here reads or writes the settings file. A window has to
 * have its size before it asks for the save button, because the button is placed from the client
 * area.
 */
#include "files/AnalogWindowParts.h"

#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/Label.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Strings.h"

namespace files {
namespace {

constexpr int kInner = 8;            // margin inside a panel
constexpr int kEditHeight = 22;

// The number of the first of a channel's nine intermediate left-scale edits
// (Edit28 and Edit38 do not exist).
int FirstIntermediateEdit(int channel) {
    // Each channel takes nine consecutive numbers, but the starts are not evenly spaced: channel 3
    // uses 19 to 27 and channel 4 begins at 29. A formula of nine per channel would therefore give
    // wrong names from channel 4 on. The channel must be 1 to 10, as the index is not checked.
    static const int kFirst[kAnalogChannels] = {1, 10, 19, 29, 39, 48, 57, 66, 75, 84};
    return kFirst[channel - 1];
}

const TAnalogSettings& Defaults() {
    // Built on the first call and kept until the program ends, so the panel builders may hold
    // references into it.
    static const TAnalogSettings defaults = DefaultAnalogSettings();
    return defaults;
}

TRadioGroup* AddChoice(TForm& form, TWinControl* parent, const AnsiString& name, const char* first,
                       const char* second, int index, int top) {
    auto* group = new TRadioGroup(&form);
    group->SetName(name);
    group->SetParent(parent);
    group->SetBounds(kInner, top, kConversionPanelWidth - 2 * kInner, 52);
    group->SetCaption("");
    // The order of the items gives the index its meaning: 0 is the first and 1 the second, as in
    // the record's use fields. Swapping them would turn Multiply into Divide.
    group->Items()->Add(first);
    group->Items()->Add(second);
    group->SetItemIndex(index);
    return group;
}

}  // namespace

TLabel* AddLabel(TForm& form, TWinControl* parent, const char* caption, int left, int top, int width) {
    auto* label = new TLabel(&form);
    label->SetParent(parent);
    label->SetBounds(left, top, width, 16);
    label->SetCaption(caption);
    return label;
}

TEdit* AddEdit(TForm& form, TWinControl* parent, const AnsiString& name, const AnsiString& text, int left, int top,
               int width) {
    auto* edit = new TEdit(&form);
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetBounds(left, top, width, kEditHeight);
    // The text comes after the name, so the caller's text is what stays even if naming a control
    // gives it a text.
    edit->SetText(text);
    return edit;
}

TEdit* AddTextFieldEdit(TForm& form, TWinControl* parent, const AnsiString& name, const AnsiString& text, int left,
                        int top, int width) {
    TEdit* edit = AddEdit(form, parent, name, text, left, top, width);
    edit->SetMaxLength(static_cast<int>(kAnalogTextWidth));
    return edit;
}

TGroupBox* AddPanel(TForm& form, const AnsiString& name, const AnsiString& caption, int left, int top, int width,
                    int height) {
    auto* panel = new TGroupBox(&form);
    panel->SetName(name);
    panel->SetParent(&form);
    panel->SetBounds(left, top, width, height);
    panel->SetCaption(caption);
    return panel;
}

void BuildConversionPanel(TForm& form, int channel, int left, int top, const ConversionSlots& slots) {
    const int k = channel - 1;
    const TAnalogSettings& d = Defaults();
    TGroupBox* panel = AddPanel(form, Format("channelpanel%d", channel), Format("Channel %d", channel), left, top,
                                kConversionPanelWidth, kConversionPanelHeight);
    const int width = kConversionPanelWidth - 2 * kInner;
    // The name is a pattern whose %d takes the channel, so "mul%dedit" becomes "mul3edit" for
    // channel 3. The inner top hides the outer one and counts from the panel's top edge.
    auto number = [&](const char* name, float value, int top) {
        return AddEdit(form, panel, Format(name, channel), DesignNumberText(value), kInner, top, width);
    };
    AddLabel(form, panel, "* / factor", kInner, 20);
    *slots.factor = number("mul%dedit", d.factor[k], 38);
    *slots.factorUse =
        AddChoice(form, panel, Format("mulch%dgroup", channel), "Multiply", "Divide", d.factorUse[k], 64);
    AddLabel(form, panel, "+ - factor", kInner, 124);
    *slots.offset = number("plus%dedit", d.offset[k], 142);
    *slots.offsetUse = AddChoice(form, panel, Format("plusch%dgroup", channel), "Add", "Subtract", d.offsetUse[k], 168);
    AddLabel(form, panel, "Time delay", kInner, 228);
    *slots.delay = number("delay%dedit", d.delay[k], 246);
    auto* invert = new TCheckBox(&form);
    invert->SetName(Format("invert%d", channel));
    invert->SetParent(panel);
    invert->SetBounds(kInner, 280, width, 20);
    invert->SetCaption("Invert");
    // Only the value 1 ticks the box; any other number counts as not inverted.
    invert->SetChecked(d.invert[k] == 1);
    *slots.invert = invert;
}

void BuildLeftScalePanel(TForm& form, int channel, int left, int top, const LeftScaleSlots& slots) {
    const auto& texts = Defaults().leftScale[channel - 1];
    TGroupBox* panel = AddPanel(form, Format("scalepanel%d", channel), Format("Channel %d", channel), left, top,
                                kLeftScalePanelWidth, kLeftScalePanelHeight);
    const int width = kLeftScalePanelWidth - 2 * kInner;
    // The index t picks both the default text and the slot, so the two arrays must keep the same
    // order: top, nine texts, bottom, unit.
    auto edit = [&](int t, const AnsiString& name, int y) {
        *slots[static_cast<std::size_t>(t)] =
            AddTextFieldEdit(form, panel, name, AnalogTextOf(texts[t]), kInner, y, width);
    };
    AddLabel(form, panel, "Top value", kInner, 18, width);
    edit(kLeftScaleTop, Format("slutvalueedit%d", channel), 34);
    const int first = FirstIntermediateEdit(channel);
    // Texts 1 to 9 stand 24 pixels apart, from 60 to 252, so the last edit ends at 274, just above
    // the next label at 280. For channel 4 they are named Edit29 to Edit37.
    for (int t = 1; t < kLeftScaleBottom; ++t) edit(t, Format("Edit%d", first + t - 1), 60 + (t - 1) * 24);
    AddLabel(form, panel, "Bottom value", kInner, 280, width);
    edit(kLeftScaleBottom, Format("startvalueedit%d", channel), 296);
    AddLabel(form, panel, "Text", kInner, 322, width);
    edit(kLeftScaleUnit, Format("textedit%d", channel), 338);
}

TButton* AddSaveButton(TForm& form, const char* name) {
    auto* button = new TButton(&form);
    button->SetName(name);
    button->SetParent(&form);
    // The place is worked out once from the current client size, so a later change of that size
    // needs a new call to SetBounds.
    button->SetBounds(form.ClientWidth() - 8 - 120, form.ClientHeight() - 8 - 28, 120, 28);
    button->SetCaption("Save settings");
    return button;
}

// %g drops trailing zeros and keeps six significant digits, so 1.0 becomes "1" and not "1.000000".
AnsiString DesignNumberText(float value) { return Format("%g", static_cast<double>(value)); }

}  // namespace files
