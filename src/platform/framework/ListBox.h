#pragma once
// A list of lines to choose from (a Qt list widget underneath).
//
// - Items are the lines (bound to the widget). ItemIndex is the chosen line (-1:
//   none). With MultiSelect several lines can be chosen (Selected, SelCount): with
//   ExtendedSelect (the default) by Shift and Ctrl clicks, without it each click
//   toggles a line.
// - OnClick runs when the user changes the choice (mouse or keys), not when code
//   does. OnDblClick runs for a double click on a line.
// - Sorted keeps the lines in alphabetical order (Add puts a line at its place).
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

    // The Qt list (for the framework and for tests that drive it).
    QListWidget* ListWidget() const;

protected:
    void ApplyWidgetFont() override;
    void ApplyWidgetColor() override;

private:
    friend class fw::detail::ListItems;
    void ApplySelectionMode();
    void UserChangedSelection();

    std::unique_ptr<fw::detail::ListItems> list_;
    std::unique_ptr<fw::detail::TItemStrings> items_;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    int quiet_ = 0;  // changes made in code: no OnClick
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};
