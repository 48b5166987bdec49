#pragma once
// TColSel: a drop-down list of colours, each line a colour bar and the colour's name.
// The list shows entries 1..NumColors of a table of 47 (item k is entry k + 1, and
// the items carry the entries' names in that same order, so that what is read from
// an item is what its line shows); four fixed palettes refill the table. A line marked
// editable shows a small marker on its bar, and opening the list with the mouse on
// the bar of such a line lets the user pick its colour in the colour dialog.
#include <array>
#include <optional>

#include "platform/framework/ComboBox.h"
#include "platform/graphics/Colors.h"

class TColSel : public TCustomComboBox {
public:
    static constexpr int kEntries = 47;

    explicit TColSel(TComponent* AOwner);

    void LoadColorsIntoComboList();
    void LoadBasicVGAPalette();
    void LoadExtendedPalette();
    void LoadStandardPalette();
    void LoadWindowsSystemPalette();

    int NumColors() const { return numColors_; }
    void SetNumColors(int n);  // 1..47, others ignored
    int SelIndex() const { return selIndex_; }
    TColor GetSelColor() const;
    AnsiString GetSelColorID() const;
    void SetSelColor(TColor c);

    TColor GetArrayColor(int i) const;
    AnsiString GetArrayColorName(int i) const;
    bool GetArrayAllowEdit(int i) const;
    void SetArrayColor(int i, TColor c);
    void SetArrayColorName(int i, const AnsiString& name);
    void SetArrayAllowEdit(int i, bool b);
    void SetAllColorEditFlags();
    void ResetAllColorEditFlags();

    int ColorBarWidth() const { return barWidth_; }
    void SetColorBarWidth(int w);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool b);
    // Whether the mouse was last over the colour bar.
    bool MouseOverBar() const { return overBar_; }

    void Loaded() override;

protected:
    void Click() override;
    void DropDown() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;

private:
    bool InList(int i) const { return i >= 1 && i <= numColors_; }
    void LoadPalette(int first, int count);
    void DrawBar(TCanvas* c, const TRect& r, int entry);

    std::array<TColor, kEntries> colors_{};
    std::array<AnsiString, kEntries> names_;
    std::array<bool, kEntries> allowEdit_{};
    int numColors_ = 20;
    int selIndex_ = 1;
    std::optional<TColor> loadingSelColor_;  // the selection given while loading
    int barWidth_ = 30;
    bool enabled_ = true;
    bool overBar_ = false;
};
