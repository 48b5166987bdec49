#pragma once
// A list of lines to choose from (a Qt list widget underneath).
//
// - Items are the lines (bound to the widget). ItemIndex is the chosen line (-1:
//   none). With MultiSelect several lines can be chosen (Selected, SelCount): with
//   ExtendedSelect (the default) by Shift and Ctrl clicks, without it each click
//   toggles a line.
// - OnClick runs when the user changes the choice (the left button or the keys),
//   not when code does; without MultiSelect the choice stays one line (Ctrl takes
//   none away). A double click runs OnDblClick, then the second press's OnMouseDown
//   (with ssDouble).
// - Sorted keeps the lines in alphabetical order (Add puts a line at its place).
// - HorizontalExtent, once set, is the width the lines scroll over: the horizontal
//   scroll bar shows exactly while it is wider than the area the lines are shown in.
//   Unset (-1), the list measures its lines itself.
// - IntegralHeight shrinks the box to its last whole line, so that no line shows in
//   part (a box lower than one line keeps its height).
// - TabWidth sets the tab stops of the lines, in quarters of the width of "0" of the
//   font (0: a tab stop every 8 average characters).
// - ItemHeight, once set (1 or more), is the height of every line; unset, the lines
//   take the height of the font.
// - BorderStyle bsSingle shows the frame around the lines, bsNone shows none.
#include <memory>

#include "platform/framework/Forms.h"

class QListWidget;
class TStrings;
namespace fw::detail {
class TItemStrings;
class ListItems;
}  // namespace fw::detail

class TCustomListBox : public TWinControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TStrings* Items() const;
    void SetItems(TStrings* value);
    int ItemIndex() const;
    void SetItemIndex(int value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool value);
    bool Selected(int Index) const;
    void SetSelected(int Index, bool value);
    int SelCount() const;
    bool Sorted() const;
    void SetSorted(bool value);
    // The first line shown.
    int TopIndex() const;
    void SetTopIndex(int value);
    // The line at a point of the client area; -1 where there is none, or (Existing
    // false) the count of lines below the last one.
    int ItemAtPos(const TPoint& Pos, bool Existing) const;
    TRect ItemRect(int Index) const;
    void Clear();

    int HorizontalExtent() const { return extent_; }
    void SetHorizontalExtent(int value);
    // Scrolls the lines back to their left edge.
    void ScrollToLeft();
    bool IntegralHeight() const { return integralHeight_; }
    void SetIntegralHeight(bool value);
    // The height of one line, in pixels.
    int ItemHeight() const;
    // Values below 1 are ignored.
    void SetItemHeight(int value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    int TabWidth() const { return tabWidth_; }
    // A negative value counts as 0.
    void SetTabWidth(int value);
    // The tab stop in pixels (0 while TabWidth is 0).
    int TabStopPixels() const;

    // While loading the height is taken as given; it shrinks (IntegralHeight) once loaded.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void Loaded() override;

    // The Qt list (for the framework and for tests that drive it).
    QListWidget* ListWidget() const;

protected:
    void ApplyWidgetFont() override;
    void ApplyWidgetColor() override;
    void CMFontChanged() override;
    // Right-to-left alignment mirrors the list (lines at the right edge, the scroll bar
    // at the left); right-to-left reading reads the lines right to left.
    void CMBiDiModeChanged() override;

    // Changes of the lines, after they happened (code or user): a line was put at Index,
    // a line of the text was taken out, all lines went.
    virtual void ItemInserted(int Index) { (void)Index; }
    virtual void ItemRemoved(const AnsiString& Text) { (void)Text; }
    virtual void ItemsCleared() {}

private:
    friend class fw::detail::ListItems;
    void ApplySelectionMode();
    void UserChangedSelection();
    // The height the box may take for the height asked (IntegralHeight).
    int IntegralHeightFor(int height) const;

    std::unique_ptr<fw::detail::ListItems> list_;
    std::unique_ptr<fw::detail::TItemStrings> items_;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    int quiet_ = 0;  // changes made in code: no OnClick
    int extent_ = -1;
    bool integralHeight_ = false;
    int tabWidth_ = 0;
    int itemHeight_ = 0;  // 0: the lines follow the font
    TBorderStyle borderStyle_ = bsSingle;
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};
