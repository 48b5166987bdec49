#pragma once
// The layer's list control: a column of lines the control draws itself, for list
// boxes that draw their own items. It keeps the strings with one data word each and
// offers the platform list box's operations as methods (add, insert, delete, reset,
// text, data, current item, top item, selection, item rectangles, item height,
// horizontal extent, column width, tab stop, redraw).
//
// - Items are drawn by DrawListItem (overridable; the default draws the text) and, for
//   variable heights, measured by MeasureListItem when they are added.
// - The horizontal scroll bar shows only while HorizontalExtent is wider than the
//   item area (one column), or while columns lie beyond the right edge (several
//   columns); the vertical one while items lie below the bottom edge, at the right edge,
//   or at the left edge with mirrored alignment (UseRightToLeftAlignment).
// - The user selects with the mouse (press and move, Ctrl and Shift in extended
//   selection, each click toggles in multiple selection) and with the keys (arrows,
//   Page Up/Down, Home, End, Space in multiple selection). SelectionChanged runs after
//   a change by the user, ItemDoubleClicked after a double click on an item.
// - Operations with an index outside the list answer ListError (-1) and change
//   nothing; the window's messages behave so.
#include <cstdint>
#include <vector>

#include "platform/framework/ControlTypes.h"
#include "platform/framework/Forms.h"
#include "platform/runtime/SysUtils.h"  // EOutOfResources: the list refused a new item

class TScrollBar;

// The width of a text whose tabs move on to the next multiple of tabStop pixels (0: of
// 8 widths of "0"), and drawing it so at (x, y).
int TabbedTextWidth(TCanvas* canvas, const AnsiString& text, int tabStop);
void TabbedTextOut(TCanvas* canvas, int x, int y, const AnsiString& text, int tabStop);

// How a list box draws its items: the text (standard), or by the program with one
// height (fixed) or a height per item (variable).
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

// How the list lays out, selects and draws (the platform list box's styles).
struct TListWindowStyle {
    bool ownerDrawFixed = false;     // items drawn by the control, one height
    bool ownerDrawVariable = false;  // items drawn by the control, each measured
    bool sorted = false;             // AddString puts the text at its place
    bool multipleSel = false;        // each click toggles an item
    bool extendedSel = false;        // Shift and Ctrl clicks select ranges and more
    bool multiColumn = false;        // items flow in columns of ColumnWidth
    bool useTabStops = false;        // tabs in texts expand to the tab stop
    bool border = true;              // a sunken edge around the items
    bool integralHeight = false;     // the height shrinks to the last whole item
};

class TOwnerDrawList : public TCustomControl {
public:
    static constexpr int ListError = -1;

    explicit TOwnerDrawList(TComponent* AOwner);
    ~TOwnerDrawList() override;

    const TListWindowStyle& ListStyle() const { return style_; }
    // A new style keeps the items, the top item and the current item (by number); the
    // selection is cleared when its kind changes.
    void SetListStyle(const TListWindowStyle& style);

    // --- Items ---
    int AddString(const AnsiString& text);
    // Inserts at index (-1 or Count: at the end, unsorted).
    int InsertString(int index, const AnsiString& text);
    // Answers the count left, or ListError.
    int RemoveString(int index);
    void ClearStrings();
    int Count() const { return static_cast<int>(items_.size()); }
    // The item's text; ListError when the index is outside the list.
    int GetText(int index, AnsiString& text) const;
    // The item's data word; ListError (-1) when the index is outside the list.
    std::intptr_t StringData(int index) const;
    int SetStringData(int index, std::intptr_t data);

    // --- Current item, top item and selection ---
    int CurSel() const { return caret_; }
    // -1 clears it; ListError for an index outside the list (the current one stays).
    int SetCurSel(int index);
    int TopIndex() const { return top_; }
    int SetTopIndex(int index);
    // Whether the item is selected: 1 or 0, ListError outside the list.
    int GetSel(int index) const;
    // Selects or deselects one item, or every item for index -1 (multiple selection only).
    int SetSel(bool select, int index);
    int SelCount() const;

    // --- Geometry ---
    int GetItemRect(int index, TRect& rect) const;
    // The item under a point of the item area, or -1.
    int ItemFromPoint(const TPoint& point) const;
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    int HorizontalExtent() const { return extent_; }
    void SetHorizontalExtent(int value);
    int HorizontalPosition() const { return hpos_; }
    // Scrolls to the left edge (or to the first column).
    void ScrollToLeft();
    void SetColumnWidth(int value);
    int ColumnWidth() const { return columnWidth_; }
    // The tab stop in pixels (0: every 8 average characters).
    void SetTabStop(int pixels);
    int TabStopPixels() const { return tabStop_; }
    // Off: changes are not shown until it is switched on again (which repaints).
    void SetRedraw(bool value);
    // The area the items are drawn in (client area less edge and scroll bars).
    TRect ItemArea() const;

    // With the integral-height style (and one height for all items), a height that
    // would show an item in part shrinks to the last whole item; a box lower than one
    // item keeps its height. While loading the height is taken as given and shrinks
    // once loaded, when the item height and style are settled.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;

    // Draws a text at (x, y) with the tab stop when the style uses tab stops.
    void DrawListText(TCanvas* canvas, int x, int y, const AnsiString& text) const;
    // Width of a text as DrawListText draws it.
    int ListTextWidth(TCanvas* canvas, const AnsiString& text) const;

    // The scroll bars (for tests).
    TScrollBar* VerticalBar() const { return vbar_; }
    TScrollBar* HorizontalBar() const { return hbar_; }

protected:
    using TCustomControl::GetText;  // the control's caption, beside the items' texts
    // Draws one item (index -1: an empty list with the focus) on Canvas(), clipped to rect.
    virtual void DrawListItem(int index, const TRect& rect, TOwnerDrawState state);
    // The height of a new item with variable heights (ItemHeight by default).
    virtual int MeasureListItem(int index);
    virtual void SelectionChanged() {}
    virtual void ItemDoubleClicked() {}
    // The list's own reaction to a press and a release of the left button (selection);
    // descendants that start drags call them when the press belongs to the list.
    void ListMouseDown(TShiftState Shift, int X, int Y);
    void ListMouseUp();

    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool WantsKey(WORD Key, TShiftState Shift) const override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void BoundsChanged(const TRect& old) override;
    void CMBiDiModeChanged() override;
    void DoEnter() override;
    void DoExit() override;

private:
    struct Item {
        AnsiString text;
        std::intptr_t data = 0;
        bool selected = false;
        int height = 0;
    };
    TScrollBar* MakeBar(TScrollBarKind kind);
    bool BarAtLeft() const;
    // Whether the selection or the current item differ from before.
    bool SelectionDiffers(const std::vector<Item>& before, int caretBefore) const;
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    bool MultiSel() const { return style_.multipleSel || style_.extendedSel; }
    int HeightOf(int index) const;
    int IntegralHeightFor(int height) const;
    void SnapHeight();
    int RowsPerColumn() const;
    int VisibleRows() const;
    int LastTop() const;
    void MoveCaret(int index, TShiftState shift);
    void SelectOnly(int index);
    void SelectRange(int from, int to);
    void UserChanged(bool changed);
    void UpdateBars();
    void Changed();
    void EnsureVisible(int index);

    TListWindowStyle style_;
    std::vector<Item> items_;
    int caret_ = -1;   // current item (the selected one in single selection)
    int anchor_ = -1;  // where a Shift range starts
    int top_ = 0;
    int hpos_ = 0;     // pixels (one column) or columns (several)
    int itemHeight_ = 16;
    int extent_ = 0;
    int columnWidth_ = 0;
    int tabStop_ = 0;
    bool redraw_ = true;
    bool tracking_ = false;
    TScrollBar* vbar_ = nullptr;
    TScrollBar* hbar_ = nullptr;
    int updatingBars_ = 0;
};
