// The published properties every control shares (position, size, alignment,
// visibility, colour, font, hints, pointer) and those of its font, so that the
// property storage can read and write them by name. Control.cpp refers to this
// file, which links it into every program that has controls.
#include "platform/framework/CheckBox.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Memo.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"

namespace {

const TTypeInfo* AlignInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
    return info;
}

}  // namespace

const TTypeInfo* AlignmentTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
    return info;
}

const TTypeInfo* EditCharCaseTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
    return info;
}

const TTypeInfo* BorderStyleTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    return info;
}

const TTypeInfo* PanelBevelTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo("TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
    return info;
}

const TTypeInfo* PenStyleTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
    return info;
}

const TTypeInfo* FontStylesTypeInfo() {
    static const TTypeInfo* info = MakeSetTypeInfo(
        "TFontStyles", MakeEnumTypeInfo("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
    return info;
}

const TTypeInfo* FontClassInfo() {
    static const TTypeInfo* info = MakeClassTypeInfo("TFont");
    return info;
}

const TTypeInfo* StringsClassInfo() {
    static const TTypeInfo* info = MakeClassTypeInfo("TStrings");
    return info;
}

const TTypeInfo* BitmapClassInfo() {
    static const TTypeInfo* info = MakeClassTypeInfo("TBitmap");
    return info;
}

namespace {

bool PublishControls() {
    fw::Publish<TGraphicsObject, TPersistent>("TGraphicsObject");
    fw::Publish<TFont, TGraphicsObject>("TFont")
        .Integer("Color", &TFont::Color, &TFont::SetColor)
        .Integer("Height", &TFont::Height, &TFont::SetHeight)
        .String("Name", &TFont::Name, &TFont::SetName)
        .Integer("Size", &TFont::Size, &TFont::SetSize)
        .Enum("Style", FontStylesTypeInfo(), &TFont::Style, &TFont::SetStyle);
    fw::Publish<TControl, TComponent>("TControl")
        .Integer("Left", &TControl::Left, &TControl::SetLeft)
        .Integer("Top", &TControl::Top, &TControl::SetTop)
        .Integer("Width", &TControl::Width, &TControl::SetWidth)
        .Integer("Height", &TControl::Height, &TControl::SetHeight)
        .Enum("Align", AlignInfo(), &TControl::Align, &TControl::SetAlign, alNone)
        .Integer("Color", &TControl::Color, &TControl::SetColor)
        .Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault)
        .Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
        .Object("Font", FontClassInfo(), &TControl::Font, &TControl::SetFont)
        .String("Hint", &TControl::Hint, &TControl::SetHint)
        .Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
        .Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
        .Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
        .Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
        .Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true);
    fw::Publish<TWinControl, TControl>("TWinControl")
        .Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop);
    // The edit's properties that its descendants publish.
    fw::Publish<TCustomEdit, TWinControl>("TCustomEdit")
        .Boolean("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, true)
        .Enum("BorderStyle", BorderStyleTypeInfo(), &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle, bsSingle)
        .Enum("CharCase", EditCharCaseTypeInfo(), &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, ecNormal)
        .Integer("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0)
        .Boolean("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false)
        .String("Text", &TCustomEdit::Text, &TCustomEdit::SetText);
    fw::Publish<TEdit, TCustomEdit>("TEdit");
    fw::Publish<TCheckBox, TWinControl>("TCheckBox")
        .Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false);
    fw::Publish<TMemo, TWinControl>("TMemo")
        .Object("Lines", StringsClassInfo(), &TMemo::Lines, &TMemo::SetLines);
    return true;
}

}  // namespace

namespace fw::detail {
extern const bool kControlsPublished;
const bool kControlsPublished = fw::PublishOnFirstUse(PublishControls);
}  // namespace fw::detail
