// The published properties every control shares (position, size, alignment,
// visibility, colour, font, hints, pointer) and those of its font, so that the
// property storage can read and write them by name. Control.cpp refers to this
// file, which links it into every program that has controls.
#include "platform/framework/CheckBox.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Memo.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"

namespace {

const TTypeInfo* AlignInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
    return info;
}

const TTypeInfo* FontStylesInfo() {
    static const TTypeInfo* info = MakeSetTypeInfo(
        "TFontStyles", MakeEnumTypeInfo("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
    return info;
}

bool PublishControls() {
    fw::Publish<TGraphicsObject, TPersistent>("TGraphicsObject");
    fw::Publish<TFont, TGraphicsObject>("TFont")
        .Integer("Color", &TFont::Color, &TFont::SetColor)
        .Integer("Height", &TFont::Height, &TFont::SetHeight)
        .String("Name", &TFont::Name, &TFont::SetName)
        .Integer("Size", &TFont::Size, &TFont::SetSize)
        .Enum("Style", FontStylesInfo(), &TFont::Style, &TFont::SetStyle);
    fw::Publish<TControl, TComponent>("TControl")
        .Integer("Left", &TControl::Left, &TControl::SetLeft)
        .Integer("Top", &TControl::Top, &TControl::SetTop)
        .Integer("Width", &TControl::Width, &TControl::SetWidth)
        .Integer("Height", &TControl::Height, &TControl::SetHeight)
        .Enum("Align", AlignInfo(), &TControl::Align, &TControl::SetAlign, alNone)
        .Integer("Color", &TControl::Color, &TControl::SetColor)
        .Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault)
        .Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
        .Object("Font", MakeClassTypeInfo("TFont"), &TControl::Font, &TControl::SetFont)
        .String("Hint", &TControl::Hint, &TControl::SetHint)
        .Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
        .Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
        .Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
        .Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
        .Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true);
    fw::Publish<TWinControl, TControl>("TWinControl")
        .Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
    fw::Publish<TCustomEdit, TWinControl>("TCustomEdit").String("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
    fw::Publish<TEdit, TCustomEdit>("TEdit");
    fw::Publish<TCheckBox, TWinControl>("TCheckBox")
        .Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false);
    fw::Publish<TMemo, TWinControl>("TMemo")
        .Object("Lines", MakeClassTypeInfo("TStrings"), &TMemo::Lines, &TMemo::SetLines);
    return true;
}

}  // namespace

namespace fw::detail {
extern const bool kControlsPublished;
const bool kControlsPublished = PublishControls();
}  // namespace fw::detail
