/*
 * A combo box that shows a colour bar and a name for each entry of a palette. Colours, names and
 * edit flags lie in parallel arrays of kEntries places, of which the first numColors_ appear in
 * the list. The arrays and the list count from 0, while selIndex_ and the index of the array
 * accessors count from 1. Selecting a colour looks for an entry that has it and otherwise
 * overwrites the selected entry. A click moves the selection, and dropping down the list with the
 * mouse over the bar can open a colour dialog first.
 */
#include "charts/ColSel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/framework/ColorDialog.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"

namespace {

// The order matters, because the palettes are slices of this table: 0..15, 0..19, 0..46 and
// 20..46.
constexpr std::uint32_t kTable[TColSel::kEntries] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
    0x8000000A, 0x80000002, 0x8000000C, 0x80000001, 0x8000000F, 0x80000014, 0x80000010, 0x80000012,
    0x80000009, 0x20000000, 0x80000011, 0x8000000D, 0x8000000E, 0x8000000B, 0x80000003, 0x80000013,
    0x80000018, 0x80000017, 0x80000004, 0x80000007, 0x1FFFFFFF, 0x80000000, 0x80000015, 0x80000016,
    0x80000005, 0x80000006, 0x80000008};

TColor TableColor(int i) { return static_cast<TColor>(kTable[i]); }

}  // namespace

namespace {

// Its own Enabled replaces the control's.
const bool kColSelPublished = [] {
    // Runs while the program's static objects are initialised, so the registration needs no call
    // from elsewhere.
    fw::Publish<TColSel, TCustomComboBox>("TColSel")
        .Integer("ColorBarWidth", &TColSel::ColorBarWidth, &TColSel::SetColorBarWidth, 30)
        .Boolean("Enabled", &TColSel::Enabled, &TColSel::SetEnabled, true)
        .Integer("NumColors", &TColSel::NumColors, &TColSel::SetNumColors, 20)
        .Integer("SelColor", &TColSel::GetSelColor, &TColSel::SetSelColor)
        .InOrder({"ColorBarWidth", "Enabled", "NumColors", "SelColor", "Color", "DropDownCount", "Font",
                  "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible"})
        .Creatable();
    return true;
}();

}  // namespace

// Fills all kEntries places, so a later, larger NumColors finds valid colours and names. The list
// itself is not filled here; Loaded, SetNumColors and the palette methods do that.
TColSel::TColSel(TComponent* AOwner) : TCustomComboBox(AOwner) {
    SetStyle(csOwnerDrawFixed);
    for (int i = 0; i < kEntries; ++i) {
        colors_[i] = TableColor(i);
        names_[i] = ColorToString(colors_[i]);
    }
}

void TColSel::Loaded() {
    TCustomComboBox::Loaded();
    LoadColorsIntoComboList();
    // The list has to be filled before the selection can be set in it. The exchange empties the
    // kept colour, so it is applied once.
    if (const std::optional<TColor> c = std::exchange(loadingSelColor_, std::nullopt)) SetSelColor(*c);
}

TColor TColSel::GetSelColor() const {
    // While loading, the colour as given is returned, even if NumColors has since moved the
    // selection to the first entry.
    if (IsLoading() && loadingSelColor_) return *loadingSelColor_;
    return colors_[selIndex_ - 1];
}

void TColSel::LoadColorsIntoComboList() {
    Items()->Clear();
    for (int e = 1; e <= numColors_; ++e) Items()->Add(names_[e - 1]);
    // Clearing the items loses the list's own selection, so it is set again from selIndex_.
    SetItemIndex(selIndex_ - 1);
}

// Copies count table entries from first to the start of the arrays: the system palette puts
// entries 20..46 into places 0..26. first + count must not exceed kEntries. Places behind count
// keep their colours, and the edit flags are not touched.
void TColSel::LoadPalette(int first, int count) {
    selIndex_ = 1;
    for (int i = 0; i < count; ++i) {
        colors_[i] = TableColor(first + i);
        names_[i] = ColorToString(colors_[i]);
    }
    numColors_ = count;
    LoadColorsIntoComboList();
}

void TColSel::LoadBasicVGAPalette() { LoadPalette(0, 16); }
void TColSel::LoadExtendedPalette() { LoadPalette(0, 20); }
void TColSel::LoadStandardPalette() { LoadPalette(0, 47); }
void TColSel::LoadWindowsSystemPalette() { LoadPalette(20, 27); }

// A number outside 1..kEntries is ignored. The selection returns to the first entry because the
// old one may lie beyond the new end.
void TColSel::SetNumColors(int n) {
    if (n < 1 || n > kEntries) return;
    numColors_ = n;
    selIndex_ = 1;
    LoadColorsIntoComboList();
}

AnsiString TColSel::GetSelColorID() const { return ItemIndex() >= 0 ? names_[selIndex_ - 1] : AnsiString(); }

// While loading, the colour is also kept as given: NumColors, which may come after it,
// starts the selection anew, and Loaded selects it again.
void TColSel::SetSelColor(TColor c) {
    if (IsLoading()) loadingSelColor_ = c;
    // Comparing RGB values lets a system colour match a plain colour that looks the same. The
    // first match wins and keeps its own colour value, but its name is made anew, which replaces a
    // name set by hand.
    const TColor rgb = ColorToRGB(c);
    for (int e = 1; e <= numColors_; ++e) {
        if (ColorToRGB(colors_[e - 1]) != rgb) continue;
        selIndex_ = e;
        SetItemIndex(e - 1);
        names_[e - 1] = ColorToString(colors_[e - 1]);
        Refresh();
        return;
    }
    colors_[selIndex_ - 1] = c;
    names_[selIndex_ - 1] = ColorToString(rgb);
    // The list can be shorter than the palette, for instance before it is first filled, so the
    // text is replaced just where a line exists.
    if (selIndex_ - 1 < Items()->Count()) Items()->SetStrings(selIndex_ - 1, names_[selIndex_ - 1]);
    Refresh();
}

// A refused index gives 0, which is also the value of black, so the result alone does not show a
// bad index.
TColor TColSel::GetArrayColor(int i) const { return InList(i) ? colors_[i - 1] : 0; }
AnsiString TColSel::GetArrayColorName(int i) const { return InList(i) ? names_[i - 1] : AnsiString(); }
bool TColSel::GetArrayAllowEdit(int i) const { return InList(i) && allowEdit_[i - 1]; }

// This also replaces the name, so a name of one's own has to be set after the colour.
void TColSel::SetArrayColor(int i, TColor c) {
    if (!InList(i)) return;
    colors_[i - 1] = c;
    SetArrayColorName(i, ColorToString(c));
}

void TColSel::SetArrayColorName(int i, const AnsiString& name) {
    if (!InList(i)) return;
    names_[i - 1] = name;
    if (i - 1 < Items()->Count()) Items()->SetStrings(i - 1, name);
    Refresh();
}

void TColSel::SetArrayAllowEdit(int i, bool b) {
    if (!InList(i)) return;
    allowEdit_[i - 1] = b;
    Refresh();
}

void TColSel::SetAllColorEditFlags() {
    allowEdit_.fill(true);
    Refresh();
}

void TColSel::ResetAllColorEditFlags() {
    allowEdit_.fill(false);
    Refresh();
}

void TColSel::SetColorBarWidth(int w) {
    if (w == barWidth_ || w < 0) return;
    barWidth_ = w;
    Refresh();
}

void TColSel::SetEnabled(bool b) {
    enabled_ = b;
    TCustomComboBox::SetEnabled(b);
    Refresh();
}

// The selection is updated before the inherited Click, so code run from there sees the new entry.
void TColSel::Click() {
    if (ItemIndex() >= 0) selIndex_ = std::clamp(ItemIndex() + 1, 1, numColors_);
    TCustomComboBox::Click();
}

void TColSel::MouseMove(TShiftState Shift, int X, int Y) {
    // Kept for DropDown, which receives no mouse position.
    overBar_ = X < barWidth_;
    TCustomComboBox::MouseMove(Shift, X, Y);
}

void TColSel::DropDown() {
    // The dialog needs the mouse over the bar, a selected line and an entry that may be edited.
    // The list drops down afterwards whether or not a colour was chosen.
    if (overBar_ && ItemIndex() >= 0 && allowEdit_[selIndex_ - 1]) {
        TColorDialog dialog(this);
        dialog.SetColor(colors_[selIndex_ - 1]);
        if (dialog.Execute()) {
            colors_[selIndex_ - 1] = dialog.Color();
            names_[selIndex_ - 1] = ColorToString(ColorToRGB(dialog.Color()));
            if (selIndex_ - 1 < Items()->Count()) Items()->SetStrings(selIndex_ - 1, names_[selIndex_ - 1]);
        }
        Refresh();
    }
    TCustomComboBox::DropDown();
}

void TColSel::DrawBar(TCanvas* c, const TRect& r, int e) {
    const int L = r.Left, T = r.Top, B = r.Bottom;
    if (enabled_) {
        c->Brush()->SetColor(colors_[e]);
    } else {
        c->Pen()->SetColor(clSilver);
        c->Brush()->SetColor(clSilver);
        c->Rectangle(L - 1, T - 1, L + 3 + barWidth_, B + 1);
        c->Pen()->SetColor(clGray);
    }
    c->Rectangle(L + 3, T + 2, L + 3 + barWidth_, B - 2);
    // The mark for editable entries reaches from L + 5 to L + 11, so bars narrower than 12 go
    // without it.
    if (!allowEdit_[e] || barWidth_ < 12 || !enabled_) return;
    const TColor rgb = ColorToRGB(colors_[e]);
    const double R = GetRValue(rgb), G = GetGValue(rgb), Bl = GetBValue(rgb);
    // Green counts double, and the result lies in 0..255: white gives 255 and pure green about
    // 180.3, so both get a black mark, while pure red gives 127.5 and gets a white one.
    const double brightness = std::sqrt(R * R + Bl * Bl + 2 * G * G) / 2;
    c->Pen()->SetColor(brightness > 180 ? clBlack : clWhite);
    // A closed outline in the shape of a D.
    c->Polyline({TPoint{L + 5, T + 4}, TPoint{L + 5, B - 5}, TPoint{L + 8, B - 5}, TPoint{L + 11, B - 8},
                 TPoint{L + 11, T + 7}, TPoint{L + 8, T + 4}, TPoint{L + 5, T + 4}});
    // An enabled bar is drawn with the pen as it stands, so without this the next border would
    // take the mark's colour.
    c->Pen()->SetColor(clBlack);
}

// The owner-draw state is ignored, so a selected line gets the same colours as the others. The
// brush and font colours are put back at the end.
void TColSel::DrawItem(int Index, const TRect& Rect, TOwnerDrawState) {
    const int e = Index;  // entry Index + 1, 0-based here
    if (e < 0 || e >= kEntries) return;
    TCanvas* c = Canvas();
    const TColor brushWas = c->Brush()->Color(), fontWas = c->Font()->Color();
    c->Brush()->SetStyle(bsSolid);
    if (barWidth_ > 0) DrawBar(c, Rect, e);
    c->Font()->SetColor(enabled_ ? clBlack : clGray);
    c->Brush()->SetColor(enabled_ ? Color() : clSilver);
    TRect text = Rect;
    text.Left = Rect.Left + 3 + barWidth_;
    // With a bar of 30 the text field starts 33 pixels from the left and the name at 36. A text 12
    // high in a line of 16 starts 2 below the top.
    c->TextRect(text, text.Left + 3, Rect.Top + (Rect.Bottom - Rect.Top - c->TextHeight(names_[e])) / 2, names_[e]);
    c->Brush()->SetColor(brushWas);
    c->Font()->SetColor(fontWas);
}
