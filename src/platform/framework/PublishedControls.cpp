// The published properties every control shares (position, size, alignment,
// visibility, colour, font, hints, pointer) and those of its font, so that the
// property storage can read and write them by name. Control.cpp refers to this
// file, which links it into every program that has controls.
#include "platform/framework/CheckBox.h"
#include "platform/framework/ComboBox.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Memo.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Panel.h"
#include "platform/framework/ProgressBar.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"

namespace {

// The names carry no numbers, so their order has to be that of the enum's values; the same holds
// for the other lists here. The static is built on the first call and then shared, which also
// makes the function usable while other files' statics are still being set up.
const TTypeInfo* AlignInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"});
    return info;
}

const TTypeInfo* AnchorsInfo() {
    // A set is described through the enum of its elements, so the inner list follows the order of
    // TAnchorKind.
    static const TTypeInfo* info =
        MakeSetTypeInfo("TAnchors", MakeEnumTypeInfo("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}));
    return info;
}

const TTypeInfo* SizeConstraintsInfo() {
    // Only the class name is given here; the four limits themselves are published under the same
    // name in PublishControls.
    static const TTypeInfo* info = MakeClassTypeInfo("TSizeConstraints");
    return info;
}

const TTypeInfo* DragKindInfo() {
    // dkDrag is the default that TControl's DragKind is published with.
    static const TTypeInfo* info = MakeEnumTypeInfo("TDragKind", {"dkDrag", "dkDock"});
    return info;
}

const TTypeInfo* DragModeInfo() {
    // dmManual is the default that TControl's DragMode is published with.
    static const TTypeInfo* info = MakeEnumTypeInfo("TDragMode", {"dmManual", "dmAutomatic"});
    return info;
}

}  // namespace

// This function and those down to BitmapClassInfo stand outside the unnamed namespace, so other
// files can describe their properties with the same type objects.
const TTypeInfo* BiDiModeTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TBiDiMode", {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
    return info;
}

const TTypeInfo* ImeModeTypeInfo() {
    static const TTypeInfo* info =
        MakeEnumTypeInfo("TImeMode", {"imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha", "imAlpha", "imHira",
                                      "imSKata", "imKata", "imChinese", "imSHanguel", "imHanguel"});
    return info;
}

const TTypeInfo* AlignmentTypeInfo() {
    // The order is left, right, centre, not the order on screen; swapping the last two would
    // exchange the meaning of stored names.
    static const TTypeInfo* info = MakeEnumTypeInfo("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
    return info;
}

const TTypeInfo* EditCharCaseTypeInfo() {
    // Used by TCustomEdit's CharCase, whose default is ecNormal.
    static const TTypeInfo* info = MakeEnumTypeInfo("TEditCharCase", {"ecNormal", "ecUpperCase", "ecLowerCase"});
    return info;
}

const TTypeInfo* BorderStyleTypeInfo() {
    // One enum serves windows and controls alike. TCustomEdit and TPanel both publish their
    // BorderStyle with it, but with different defaults: bsSingle for the edit, bsNone for the
    // panel. A panel turns the window styles into bsNone when they are set.
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
    return info;
}

const TTypeInfo* PanelBevelTypeInfo() {
    // Matches TPanelBevel in Panel.h: bvNone is 0, bvLowered 1, bvRaised 2 and bvSpace 3.
    static const TTypeInfo* info = MakeEnumTypeInfo("TPanelBevel", {"bvNone", "bvLowered", "bvRaised", "bvSpace"});
    return info;
}

const TTypeInfo* PenStyleTypeInfo() {
    static const TTypeInfo* info = MakeEnumTypeInfo(
        "TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
    return info;
}

const TTypeInfo* FontStylesTypeInfo() {
    // A set, so several styles can be on at once. TFont still publishes Style through Enum, as
    // TControl does with Anchors; the type object passed along marks it as a set.
    static const TTypeInfo* info = MakeSetTypeInfo(
        "TFontStyles", MakeEnumTypeInfo("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
    return info;
}

const TTypeInfo* FontClassInfo() {
    // Describes the Font property of TControl; the font's own properties are in the TFont entry of
    // PublishControls.
    static const TTypeInfo* info = MakeClassTypeInfo("TFont");
    return info;
}

const TTypeInfo* StringsClassInfo() {
    // Describes TMemo's Lines.
    static const TTypeInfo* info = MakeClassTypeInfo("TStrings");
    return info;
}

const TTypeInfo* BitmapClassInfo() {
    static const TTypeInfo* info = MakeClassTypeInfo("TBitmap");
    return info;
}

namespace {

// Each entry names its class and the published parent whose properties it builds on, and parents
// come before their descendants. A trailing value is the property's default and has to agree with
// what a new object holds: TPanel's BevelWidth of 1 and TProgressBar's Max of 100 repeat the
// initial values of their fields. Change both together.
bool PublishControls() {
    // Has no properties of its own; it links TFont to TPersistent.
    fw::Publish<TGraphicsObject, TPersistent>("TGraphicsObject");
    fw::Publish<TFont, TGraphicsObject>("TFont")
        .Integer("Color", &TFont::Color, &TFont::SetColor)
        .Integer("Height", &TFont::Height, &TFont::SetHeight)
        .String("Name", &TFont::Name, &TFont::SetName)
        .Integer("Size", &TFont::Size, &TFont::SetSize)
        .Enum("Style", FontStylesTypeInfo(), &TFont::Style, &TFont::SetStyle);
    // Zero is the default for all four limits.
    fw::Publish<TSizeConstraints, TPersistent>("TSizeConstraints")
        .Integer("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, 0)
        .Integer("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, 0)
        .Integer("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, 0)
        .Integer("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, 0);
    // Position, size and colour have no default here because they differ from class to class: a
    // paint box starts at 105 by 105, a panel at 185 by 41 with clBtnFace as its colour.
    fw::Publish<TControl, TComponent>("TControl")
        .Integer("Left", &TControl::Left, &TControl::SetLeft)
        .Integer("Top", &TControl::Top, &TControl::SetTop)
        .Integer("Width", &TControl::Width, &TControl::SetWidth)
        .Integer("Height", &TControl::Height, &TControl::SetHeight)
        .Enum("Align", AlignInfo(), &TControl::Align, &TControl::SetAlign, alNone)
        .Enum("Anchors", AnchorsInfo(), &TControl::Anchors, &TControl::SetAnchors, TAnchors{akLeft, akTop}.Bits())
        .Object("Constraints", SizeConstraintsInfo(), &TControl::Constraints, &TControl::SetConstraints)
        .Integer("Color", &TControl::Color, &TControl::SetColor)
        .Integer("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault)
        .Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
        .Object("Font", FontClassInfo(), &TControl::Font, &TControl::SetFont)
        .String("Hint", &TControl::Hint, &TControl::SetHint)
        .Boolean("ParentColor", &TControl::ParentColor, &TControl::SetParentColor)
        .Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont)
        .Boolean("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint)
        .Boolean("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
        .Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true)
        // The popup menu is a reference, stored as the name of a component of the owner.
        .Object("PopupMenu", MakeClassTypeInfo("TPopupMenu"), &TControl::PopupMenu, &TControl::SetPopupMenu)
        .Integer("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, crDrag)
        .Enum("DragKind", DragKindInfo(), &TControl::DragKind, &TControl::SetDragKind, dkDrag)
        .Enum("DragMode", DragModeInfo(), &TControl::DragMode, &TControl::SetDragMode, dmManual)
        // Reading order
        .Enum("BiDiMode", BiDiModeTypeInfo(), &TControl::BiDiMode, &TControl::SetBiDiMode, bdLeftToRight)
        .Boolean("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode, true);
    // TabStop has no default, since the starting value depends on the class; TProgressBar, for
    // one, turns it off in its constructor.
    fw::Publish<TWinControl, TControl>("TWinControl")
        .Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
        .Boolean("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop)
        .Boolean("DockSite", &TWinControl::DockSite, &TWinControl::SetDockSite, false)
        .Boolean("UseDockManager", &TWinControl::UseDockManager, &TWinControl::SetUseDockManager, false)
        // 3-D look and input method
        .Boolean("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D, true)
        .Boolean("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D, true)
        .Enum("ImeMode", ImeModeTypeInfo(), &TWinControl::ImeMode, &TWinControl::SetImeMode, imDontCare)
        .String("ImeName", &TWinControl::ImeName, &TWinControl::SetImeName);
    // The edit's properties that its descendants publish.
    fw::Publish<TCustomEdit, TWinControl>("TCustomEdit")
        .Boolean("AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect, true)
        .Enum("BorderStyle", BorderStyleTypeInfo(), &TCustomEdit::BorderStyle, &TCustomEdit::SetBorderStyle, bsSingle)
        .Enum("CharCase", EditCharCaseTypeInfo(), &TCustomEdit::CharCase, &TCustomEdit::SetCharCase, ecNormal)
        .Integer("MaxLength", &TCustomEdit::MaxLength, &TCustomEdit::SetMaxLength, 0)
        .Boolean("ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly, false)
        .String("Text", &TCustomEdit::Text, &TCustomEdit::SetText)
        // Edit options
        .Boolean("OEMConvert", &TCustomEdit::OEMConvert, &TCustomEdit::SetOEMConvert, false)
        .Boolean("HideSelection", &TCustomEdit::HideSelection, &TCustomEdit::SetHideSelection, true)
        .Char("PasswordChar", &TCustomEdit::PasswordChar, &TCustomEdit::SetPasswordChar, '\0')
        .Boolean("AutoSize", &TCustomEdit::AutoSize, &TCustomEdit::SetAutoSize, true);
    // Only the list's length is published at this level, 8 lines by default.
    fw::Publish<TCustomComboBox, TWinControl>("TCustomComboBox")
        .Integer("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount, 8);
    // The edge and the repaint on resize, which every panel publishes.
    fw::Publish<TPanel, TWinControl>("TPanel")
        .Enum("BevelInner", PanelBevelTypeInfo(), &TPanel::BevelInner, &TPanel::SetBevelInner, bvNone)
        .Enum("BevelOuter", PanelBevelTypeInfo(), &TPanel::BevelOuter, &TPanel::SetBevelOuter, bvRaised)
        .Integer("BevelWidth", &TPanel::BevelWidth, &TPanel::SetBevelWidth, 1)
        .Integer("BorderWidth", &TPanel::BorderWidth, &TPanel::SetBorderWidth, 0)
        .Enum("BorderStyle", BorderStyleTypeInfo(), &TPanel::BorderStyle, &TPanel::SetBorderStyle, bsNone)
        .Boolean("FullRepaint", &TPanel::FullRepaint, &TPanel::SetFullRepaint, true);
    // Adds nothing to TCustomEdit; the entry makes the class known under its own name.
    fw::Publish<TEdit, TCustomEdit>("TEdit");
    fw::Publish<TCheckBox, TWinControl>("TCheckBox")
        .Boolean("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked, false);
    // The parent is TWinControl, not TCustomEdit, so this entry brings in none of the edit
    // properties above, such as ReadOnly or MaxLength.
    fw::Publish<TMemo, TWinControl>("TMemo")
        .Object("Lines", StringsClassInfo(), &TMemo::Lines, &TMemo::SetLines);
    // TProgressBar::ClassInfo looks the class up by this exact name, so the two strings must stay
    // the same. It is the one entry in this function marked Creatable. The order of the three
    // values does no harm in loading, because the bar holds them to each other only in Loaded.
    fw::Publish<TProgressBar, TWinControl>("TProgressBar")
        .Integer("Max", &TProgressBar::Max, &TProgressBar::SetMax, 100)
        .Integer("Min", &TProgressBar::Min, &TProgressBar::SetMin, 0)
        .Integer("Position", &TProgressBar::Position, &TProgressBar::SetPosition, 0)
        .Creatable();
    return true;
}

}  // namespace

namespace fw::detail {
// A const at namespace scope is private to its file unless it is first declared extern; without
// this line no other file could refer to it and so pull this one into the link.
extern const bool kControlsPublished;
// Hands over the function without calling it here, so publishing waits until the register is first
// asked and does not depend on the order in which the files' statics are initialised.
const bool kControlsPublished = fw::PublishOnFirstUse(PublishControls);
}  // namespace fw::detail
