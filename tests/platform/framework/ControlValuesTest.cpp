// Reading and setting controls that a window under test may not have built: a
// missing control reads as empty, unchecked or its group's stand-in, and taking a
// value does nothing; a built one reads and takes its own value.
#include <functional>
#include <string>

#include "ControlTestSupport.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Label.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"

namespace {

// Exercises the fw helpers that read and set controls through pointers which may be null. Each
// test works on two sets: one filled by Built() with real controls on the form, and a default
// Controls whose pointers are all null. The first test runs a table of readers over both sets, and
// the second writes through the setters and reads the result back. The form owns the controls, so
// these plain pointers hold only until TearDown resets it.
struct Controls {
    TEdit* edit = nullptr;
    TLabel* label = nullptr;
    TCheckBox* box = nullptr;
    TRadioButton* radio = nullptr;
    TRadioGroup* group = nullptr;  // three items, none chosen
};

class ControlValuesTest : public ShownForm {
protected:
    // Text and check states differ from what a missing control reads as ("12,5" against "", on
    // against off), so a helper that ignored its control would fail.
    Controls Built() {
        Controls c;
        c.edit = Place<TEdit>(10, 10, 80, 21);
        c.edit->SetText("12,5");
        c.label = Place<TLabel>(10, 40, 80, 17);
        c.label->SetCaption("Tlf. 12 34");
        c.box = Place<TCheckBox>(10, 60, 80, 17);
        c.box->SetChecked(true);
        c.radio = Place<TRadioButton>(10, 80, 80, 17);
        c.radio->SetChecked(true);
        c.group = Place<TRadioGroup>(10, 100, 120, 90);
        for (const char* item : {"Multiply", "Divide", "Off"}) c.group->Items()->Add(item);
        return c;
    }
};

TEST_F(ControlValuesTest, MissingControlsReadAsTheirStandInAndBuiltOnesAsShown) {
    // The readers are lambdas of different types, some with captures; std::function lets one table
    // hold them all.
    struct Read {
        const char* what;
        std::function<std::string(const Controls&)> read;
        std::string built;
        std::string missing;
    };
    // The item index readers capture this by reference, so it has to outlive the table.
    auto number = [](int n) { return std::to_string(n); };
    const Read reads[] = {
        {"edit text", [](const Controls& c) { return fw::TextOf(c.edit).str(); }, "12,5", ""},
        {"label caption", [](const Controls& c) { return fw::TextOf(c.label).str(); }, "Tlf. 12 34", ""},
        {"check box", [](const Controls& c) { return std::string(fw::CheckedOf(c.box) ? "on" : "off"); }, "on", "off"},
        {"radio button", [](const Controls& c) { return std::string(fw::CheckedOf(c.radio) ? "on" : "off"); }, "on",
         "off"},
        // A group with no item chosen reads -1 whatever stands in for a missing one.
        {"item index", [&](const Controls& c) { return number(fw::ItemIndexOf(c.group)); }, "-1", "-1"},
        {"item index or 0", [&](const Controls& c) { return number(fw::ItemIndexOr(c.group, 0)); }, "-1", "0"},
        {"item index or 1", [&](const Controls& c) { return number(fw::ItemIndexOr(c.group, 1)); }, "-1", "1"},
    };
    const Controls built = Built();
    // A const object without an initializer compiles here because every member has a default of
    // its own.
    const Controls missing;
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.read(built), r.built);
        EXPECT_EQ(r.read(missing), r.missing);
    }
}

TEST_F(ControlValuesTest, SettingTakesOnBuiltControlsAndPassesOverMissingOnes) {
    Controls c = Built();
    // Each new value differs from the one Built() left, so a setter that did nothing would show:
    // the group, for one, goes from -1 to 2, its last item.
    fw::SetTextOf(c.edit, "0,68");
    fw::SetCheckedOf(c.box, false);
    fw::SetCheckedOf(c.radio, false);
    fw::SetItemIndexOf(c.group, 2);
    fw::SetEnabledOf(c.edit, false);
    EXPECT_EQ(c.edit->Text(), "0,68");
    EXPECT_FALSE(c.box->Checked());
    EXPECT_FALSE(c.radio->Checked());
    EXPECT_EQ(fw::ItemIndexOf(c.group), 2);
    // With an item chosen the fallback 0 plays no part.
    EXPECT_EQ(fw::ItemIndexOr(c.group, 0), 2);
    EXPECT_FALSE(c.edit->Enabled());

    const Controls missing;
    fw::SetTextOf(missing.edit, "0,68");
    fw::SetCheckedOf(missing.box, true);
    fw::SetCheckedOf(missing.radio, true);
    fw::SetItemIndexOf(missing.group, 1);
    fw::SetEnabledOf(missing.label, false);
    EXPECT_EQ(fw::TextOf(missing.edit), "");
    EXPECT_FALSE(fw::CheckedOf(missing.box));
    EXPECT_EQ(fw::ItemIndexOf(missing.group), -1);
}

}  // namespace
