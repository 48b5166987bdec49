#pragma once
// A combo box: an edit field with a drop-down list (csDropDown), a drop-down list
// alone (csDropDownList), or a list whose lines the program draws itself
// (csOwnerDrawFixed: DrawItem / OnDrawItem paint each line, and the field, on Canvas).
//
// - Items are the list's lines (bound to the widget). ItemIndex is the chosen line
//   (-1: none); adding lines leaves it as it was.
// - The user choosing a line sets Text to it and runs OnClick, then OnChange.
//   Typing into the field runs OnChange for every change. Text or ItemIndex set in
//   code runs neither. A click in the field runs OnClick too, and the mouse there
//   reaches OnMouseDown, OnMouseUp, OnMouseMove and OnDblClick, as over an edit.
// - Sorted keeps the lines in alphabetical order (Add puts a line at its place).
// - MaxLength (0 = no limit) limits what the user types or pastes into the field; a
//   text set in code is kept whole, however long.
#include <memory>

#include "platform/framework/ControlTypes.h"
#include "platform/framework/Forms.h"

class QComboBox;
class TCanvas;
class TStrings;
namespace fw::detail {
class TItemStrings;
class ComboItems;
}  // namespace fw::detail

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

class TCustomComboBox : public TWinControl {
public:
    explicit TCustomComboBox(TComponent* AOwner);
    ~TCustomComboBox() override;

    TStrings* Items() const;
    void SetItems(TStrings* value);
    int ItemIndex() const;
    void SetItemIndex(int value);
    // csSimple shows like csDropDown; csOwnerDrawVariable like csOwnerDrawFixed.
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle value);
    bool Sorted() const;
    void SetSorted(bool value);
    // Lines the open list shows before it scrolls.
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int value);
    // Longest text the field takes from the user (0: no limit).
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int value);
    // Height of an owner-drawn line.
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    bool DroppedDown() const;
    void SetDroppedDown(bool value);
    void Clear();

    // The canvas an owner-drawn line is drawn on (while DrawItem runs).
    TCanvas* Canvas() const { return canvas_.get(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;

    // The Qt combo box (for the framework and for tests that drive it).
    QComboBox* ComboBox() const;

protected:
    AnsiString GetText() const override;
    void CMTextChanged() override;
    void ApplyWidgetFont() override;
    void ApplyWidgetColor() override;
    // Runs OnChange.
    virtual void Change();
    // The list is about to open: runs OnDropDown.
    virtual void DropDown();
    // The list closed: runs OnCloseUp.
    virtual void CloseUp();
    // Paints line Index (or, with odComboBoxEdit in State, the field) in Rect: runs
    // OnDrawItem, or fills Rect and writes the line's text.
    virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);

private:
    friend class fw::detail::ComboItems;
    bool OwnerDrawn() const { return style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable; }
    void UserChoseItem(int index);
    void UserEditedText();

    std::unique_ptr<fw::detail::ComboItems> list_;
    std::unique_ptr<fw::detail::TItemStrings> items_;
    std::unique_ptr<TCanvas> canvas_;
    TComboBoxStyle style_ = csDropDown;
    int dropDownCount_ = 8;
    int maxLength_ = 0;
    int itemHeight_ = 16;
};

class TComboBox : public TCustomComboBox {
public:
    using TCustomComboBox::TCustomComboBox;
};
