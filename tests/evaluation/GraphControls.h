#pragma once
// The Graphs page's controls that a graph-page update reads, built on a form of the
// caller's own into its TForm1Controls record: the four paint boxes at their places,
// the run choice groups (slot s showing run s + 1 unless told otherwise), the power
// and torque boxes, the axis edits with the default ranges, the scale and smoothing
// groups, the brake-test boxes and the inertia and "Hp const." settings.
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Forms.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
#include "state/MainWindowControls.h"

namespace graphtest {

inline TPaintBox* PlaceBox(TForm* form, const char* name, int left, int top, int width, int height) {
    auto* box = new TPaintBox(form);
    box->SetParent(form);
    box->SetName(name);
    box->SetBounds(left, top, width, height);
    return box;
}

inline TCheckBox* PlaceCheck(TForm* form, bool checked, int left, int top) {
    auto* box = new TCheckBox(form);
    box->SetParent(form);
    box->SetBounds(left, top, 40, 20);
    box->SetChecked(checked);
    return box;
}

inline TRadioGroup* PlaceGroup(TForm* form, std::initializer_list<const char*> items, int index, int left, int top) {
    auto* group = new TRadioGroup(form);
    group->SetParent(form);
    group->SetBounds(left, top, 126, 40);
    for (const char* item : items) group->Items()->Add(item);
    group->SetItemIndex(index);
    return group;
}

inline TEdit* PlaceEdit(TForm* form, const char* text, int left, int top) {
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(left, top, 60, 20);
    edit->SetText(text);
    return edit;
}

// `rpmAxis` chooses the "Rpm" item of the horizontal scale.
inline void BuildGraphControls(TForm* form, TForm1Controls& c, bool rpmAxis) {
    c.grafwin = PlaceBox(form, "grafwin", 178, 0, 800, 550);
    c.lodret = PlaceBox(form, "lodret", 152, 0, 25, 561);
    c.vandret = PlaceBox(form, "vandret", 176, 555, 828, 19);
    c.data1 = PlaceBox(form, "data1", 1, 0, 148, 97);
    TRadioGroup** groups[4] = {&c.test1group, &c.test2group, &c.test3group, &c.test4group};
    TCheckBox** powers[4] = {&c.test1hp, &c.test2hp, &c.test3hp, &c.test4hp};
    TCheckBox** torques[4] = {&c.test1tq, &c.test2tq, &c.test3tq, &c.test4tq};
    TCheckBox** shows[4] = {&c.showtest1, &c.showtest2, &c.showtest3, &c.showtest4};
    TCheckBox** steps[4] = {&c.use_samplenr_check, &c.use_samplenr_check2, &c.use_samplenr_check3,
                            &c.use_samplenr_check4};
    for (int s = 0; s < 4; ++s) {
        *groups[s] = PlaceGroup(form, {" 1", " 2", " 3", " 4"}, s, 2 + s * 128, 580);
        *powers[s] = PlaceCheck(form, true, 2 + s * 128, 622);
        *torques[s] = PlaceCheck(form, false, 44 + s * 128, 622);
        *shows[s] = PlaceCheck(form, false, 2 + s * 128, 644);
        *steps[s] = PlaceCheck(form, false, 44 + s * 128, 644);
    }
    c.scalegroup = PlaceGroup(form, {"Speed", "Rpm"}, rpmAxis ? 1 : 0, 520, 580);
    c.smoothing = PlaceGroup(form, {"Standard", "Low"}, 0, 650, 580);
    const char* axes[6] = {"0", "300", "0", "150", "0", "15000"};
    TEdit** edits[6] = {&c.startkmhedit, &c.endkmhedit, &c.starthpedit, &c.endhpedit, &c.startrpmedit, &c.endrpmedit};
    for (int k = 0; k < 6; ++k) *edits[k] = PlaceEdit(form, axes[k], 780 + (k % 2) * 64, 580 + (k / 2) * 22);
    c.acc_comp_check = PlaceCheck(form, true, 920, 580);
    c.hp_reg_edit = PlaceEdit(form, "0,68", 920, 602);
}

}  // namespace graphtest
