// The controls' shared published properties, read and written by name as the
// property storage does, on a button of a shown form.
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ControlTestSupport.h"
#include "platform/framework/Button.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Panel.h"
#include "platform/framework/ProgressBar.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Published.h"
#include "support/SelfProcess.h"

namespace {

class PublishedControlsTest : public ShownForm {};

}  // namespace

TEST_F(PublishedControlsTest, PositionAlignmentAndFontByName) {
    auto* button = Place<TButton>(10, 20, 75, 25);
    button->SetName("OkButton");
    struct Case {
        const char* name;
        Variant value;
        const char* read;
    } cases[] = {
        {"left", Variant(40), "40"},       {"Width", Variant(120), "120"},  {"Align", Variant("alBottom"), "alBottom"},
        {"Visible", Variant(false), "False"}, {"Hint", Variant("Zur\xFC" "ck"), "Zur\xFC" "ck"},
        {"TabStop", Variant(false), "False"},
        {"DragKind", Variant("dkDock"), "dkDock"}, {"DragMode", Variant("dmAutomatic"), "dmAutomatic"},
        {"DragCursor", Variant(crHandPoint), "-21"}, {"DockSite", Variant(true), "True"},
        {"UseDockManager", Variant(true), "True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetPropValue(button, c.name, c.value);
        EXPECT_EQ(VarToStr(GetPropValue(button, c.name)), c.read);
    }
    EXPECT_EQ(button->Left(), 0);  // aligned to the bottom of the form: from its left edge
    EXPECT_EQ(button->Align(), alBottom);
    EXPECT_FALSE(button->Visible());
    EXPECT_EQ(button->Hint(), "Zur\xFC" "ck");
    EXPECT_EQ(button->DragKind(), dkDock);
    EXPECT_TRUE(button->DockSite() && button->UseDockManager());

    auto* font = dynamic_cast<TFont*>(GetObjectProp(button, GetPropInfo(button, "Font")));
    ASSERT_NE(font, nullptr);
    SetSetProp(font, "Style", "[fsBold,fsUnderline]");
    EXPECT_EQ(button->Font()->Style(), (TFontStyles{fsBold, fsUnderline}));
    EXPECT_EQ(GetStrProp(button, GetPropInfo(button, "Name")), "OkButton");
    EXPECT_EQ(GetPropInfo(button, "Caption"), nullptr);  // each control class publishes its own text
    // A panel lists the windowed control's properties, then its edge and repaint.
    auto* panel = Place<TPanel>(0, 0, 50, 50);
    std::vector<std::string> names;
    for (const TPropInfo* p : GetPropList(panel)) names.push_back(p->Name.str());
    ASSERT_EQ(names.size(), GetPropList(button).size() + 6);
    EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()),
              (std::vector<std::string>{"BevelInner", "BevelOuter", "BevelWidth", "BorderWidth", "BorderStyle",
                                        "FullRepaint"}));
}

// The reading order, look, input method and edit options by name: their defaults are
// not stored, and a value set by name reaches the control.
TEST_F(PublishedControlsTest, LookInputAndEditOptionsByNameWithTheirDefaults) {
    auto* edit = Place<TEdit>(10, 10, 100, 21);
    auto* combo = Place<TComboBox>(10, 40, 100, 21);
    struct Case {
        TObject* control;
        const char* name;
        const char* byDefault;
        Variant value;
    } cases[] = {
        {edit, "ParentBiDiMode", "True", Variant(false)},
        {edit, "BiDiMode", "bdLeftToRight", Variant("bdRightToLeftNoAlign")},
        {edit, "ParentCtl3D", "True", Variant(false)},
        {edit, "Ctl3D", "True", Variant(false)},
        {edit, "ImeMode", "imDontCare", Variant("imClose")},
        {edit, "ImeName", "", Variant("Anthy")},
        {edit, "OEMConvert", "False", Variant(true)},
        {edit, "HideSelection", "True", Variant(false)},
        {edit, "AutoSize", "True", Variant(false)},
        {combo, "DropDownCount", "8", Variant(12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPropInfo* info = GetPropInfo(c.control, c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(VarToStr(GetPropValue(c.control, c.name)), c.byDefault);
        if (info->Default) {
            EXPECT_FALSE(IsStoredProp(c.control, info)) << "the default is not stored";
        }
        SetPropValue(c.control, c.name, c.value);
        EXPECT_EQ(VarToStr(GetPropValue(c.control, c.name)), VarToStr(c.value));
    }
    EXPECT_EQ(edit->BiDiMode(), bdRightToLeftNoAlign);
    EXPECT_FALSE(edit->Ctl3D());
    EXPECT_EQ(edit->ImeMode(), imClose);
    EXPECT_TRUE(edit->OEMConvert());
    EXPECT_EQ(combo->DropDownCount(), 12);

    const TPropInfo* password = GetPropInfo(edit, "PasswordChar");
    ASSERT_NE(password, nullptr);
    EXPECT_FALSE(IsStoredProp(edit, password));
    SetOrdProp(edit, password, '*');
    EXPECT_EQ(edit->PasswordChar(), '*');
    EXPECT_TRUE(IsStoredProp(edit, password));
}

// Stored lines come back in any order: a parent flag given while the window loads is
// kept when the property it follows comes after it, and the control takes the
// parent's value when the loading ends.
TEST_F(PublishedControlsTest, AParentFlagGivenWhileLoadingOutlivesTheValueAfterIt) {
    struct Case {
        const char* flag;
        const char* value;
        Variant given;
    };
    const Case cases[] = {{"ParentColor", "Color", Variant(0x123456)},
                          {"ParentShowHint", "ShowHint", Variant(true)},
                          {"ParentBiDiMode", "BiDiMode", Variant("bdRightToLeft")},
                          {"ParentCtl3D", "Ctl3D", Variant(false)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        form->BeginLoading();
        auto* edit = new TEdit(form.get());
        edit->SetParent(form.get());
        SetPropValue(edit, c.flag, Variant(true));
        SetPropValue(edit, c.value, c.given);
        EXPECT_EQ(VarToStr(GetPropValue(edit, c.flag)), "True");
        form->EndLoading();
        EXPECT_EQ(VarToStr(GetPropValue(edit, c.flag)), "True");
        EXPECT_EQ(VarToStr(GetPropValue(edit, c.value)), VarToStr(GetPropValue(form.get(), c.value)));
        delete edit;
    }
}

namespace {

constexpr const char* kFreshVariable = "DYNO_TEST_FRESH_PROGRAM";

}  // namespace

// Run by the test below in a program of its own, which has made no progress bar: the
// class is found by its name (as a form storage or a stored form's reader finds it)
// and makes a bar.
TEST(FreshProgramProcess, FindsTheProgressBarClassByName) {
    if (std::getenv(kFreshVariable) == nullptr) GTEST_SKIP() << "a helper of ProgressBarClass";
    const TClassInfo* info = GetClass("TProgressBar");
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(info->Create);
    std::unique_ptr<TComponent> bar(info->Create(nullptr));
    EXPECT_NE(dynamic_cast<TProgressBar*>(bar.get()), nullptr);
}

TEST(ProgressBarClass, IsFoundByNameBeforeAnyBarIsMade) {
    std::vector<pid_t> fresh = {
        test_support::StartThisProgram("FreshProgramProcess.FindsTheProgressBarClassByName", kFreshVariable, "1")};
    while (test_support::StillRunning(fresh) > 0) usleep(20000);
}
