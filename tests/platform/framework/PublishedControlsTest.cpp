// The controls' shared published properties, read and written by name as the
// property storage does, on a button of a shown form.
#include "ControlTestSupport.h"
#include "platform/framework/Button.h"
#include "platform/framework/Panel.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Published.h"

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
    auto* panel = Place<TPanel>(0, 0, 50, 50);
    EXPECT_EQ(GetPropList(panel).size(), GetPropList(button).size());
}
