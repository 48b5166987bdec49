#pragma once
// A list box over the layer's owner-draw list (TOwnerDrawList), base of the check list
// box (CheckListBox.h).
//
// - Items is a TStrings that keeps nothing itself: every line and object lives in the
//   list. An index outside the list raises EStringListError ("List index out of
//   bounds (n)") and changes nothing; a line the list refuses raises EOutOfResources.
// - Style lbStandard draws the text; the owner-draw styles call OnDrawItem (or DrawItem
//   of a descendant) for each item and, with variable heights, OnMeasureItem.
// - AutoScroll keeps the horizontal extent equal to the widest item (GetItemWidth: the
//   text and one "x" of margin, or OnGetItemWidth for owner-drawn items), so the
//   horizontal scroll bar shows exactly when an item is wider than the box. It is in
//   effect only while Columns is 0.
// - GraySelection draws the selection of an unfocused box in button-face colour.
// - With right-to-left reading (BiDiMode, where the locale writes right to left) the
//   texts read right to left; with mirrored alignment (bdRightToLeft) they stand at
//   the right edge.
// - PaintTo draws the items onto another canvas (a printer's, a bitmap's).
// - With DragMode automatic, a press on a selected item of a multiple selection starts a
//   drag and keeps the selection; a press that becomes no drag selects as a click would.
// - Descendants keep records per item through the four item-storage operations
//   GetItemData, SetItemData, ResetContent and DeleteString.
#include <cstdint>
#include <memory>

#include "platform/framework/ComboBox.h"
#include "platform/framework/OwnerDrawList.h"
#include "platform/runtime/Strings.h"

class TUxCustomListBox;

using TGetItemWidthEvent = std::function<void(TWinControl* Control, int Index, int& Width)>;

// The items of a TUxCustomListBox: every operation goes to the list.
class TUxListBoxStrings : public TStrings {
public:
    explicit TUxListBoxStrings(TUxCustomListBox* ListBox) : listBox_(ListBox) {}

    AnsiString Get(int Index) const override;
    int GetCount() const override;
    TObject* GetObject(int Index) const override;
    void PutObject(int Index, TObject* AObject) override;
    int Add(const AnsiString& S) override;
    void Clear() override;
    void Delete(int Index) override;
    void Insert(int Index, const AnsiString& S) override;

    TUxCustomListBox* ListBox() const { return listBox_; }

protected:
    void SetUpdateState(bool Updating) override;

private:
    TUxCustomListBox* listBox_;
};

class TUxCustomListBox : public TOwnerDrawList {
public:
    explicit TUxCustomListBox(TComponent* AOwner);
    ~TUxCustomListBox() override;

    TStrings* Items();
    virtual void SetItems(TStrings* Value);
    void Clear() { Items()->Clear(); }

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    int Columns() const { return columns_; }
    void SetColumns(int value);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int value);
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle value);
    bool IntegralHeight() const { return integralHeight_; }
    // True: the box shrinks to its last whole item (see TOwnerDrawList::SetBounds).
    void SetIntegralHeight(bool value);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool value);
    bool ExtendedSelect() const { return extendedSelect_; }
    void SetExtendedSelect(bool value);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int value);
    // Reads true only while the extent is kept (AutoScroll set and Columns 0).
    bool AutoScroll() const { return autoScroll_ && columns_ == 0; }
    void SetAutoScroll(bool value);
    bool GraySelection() const { return graySelection_; }
    void SetGraySelection(bool value);

    int ItemIndex() const { return CurSel(); }
    void SetItemIndex(int value);
    int TopIndex() const { return TOwnerDrawList::TopIndex(); }
    void SetTopIndex(int value);
    int SelCount() const { return TOwnerDrawList::SelCount(); }
    bool Selected(int Index) const;
    void SetSelected(int Index, bool value);
    // The item at a point (client coordinates): -1 outside the client area; below the
    // last item -1 (Existing) or Items->Count.
    int ItemAtPos(const TPoint& Pos, bool Existing) const;
    // The item's rectangle; for Items->Count the place a new item would take; all zeros
    // for any other index outside the list.
    TRect ItemRect(int Index) const;
    // The tab stop in pixels: a quarter of "0" of the font per unit of TabWidth.
    int TabStopPixels();

    // Draws the items from TopIndex down, as far as the box is high, onto Target with the
    // box's top-left corner at (X, Y): each item by the box's own drawing (OnDrawItem,
    // DrawItem) at the full width of the box and without selection or focus marks, on
    // the box's Color. On a canvas of other than 96 pixels per inch (a printer's) the
    // picture is scaled so that it keeps its size on paper.
    void PaintTo(TCanvas* Target, int X, int Y);

    const TDrawItemEvent& OnDrawItem() const { return onDrawItem_; }
    void SetOnDrawItem(TDrawItemEvent value);
    const TGetItemWidthEvent& OnGetItemWidth() const { return onGetItemWidth_; }
    void SetOnGetItemWidth(TGetItemWidthEvent value);
    TMeasureItemEvent OnMeasureItem;

    // --- Item storage (descendants keep their own records here) ---
    virtual std::intptr_t GetItemData(int Index);
    virtual void SetItemData(int Index, std::intptr_t AData);
    virtual void ResetContent();
    virtual void DeleteString(int Index);

    // The widest item's width while the extent is kept.
    int WidestItem() const { return widest_; }

protected:
    virtual std::unique_ptr<TUxListBoxStrings> CreateItemList();
    virtual int GetItemWidth(int Index);
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    virtual void MeasureItem(int Index, int& Height);
    // Draws a text at (X, Y) with the box's tab stop.
    void DefaultDrawText(int X, int Y, const AnsiString& S);
    // The item drawing of the list: colours of the selection, then DrawItem.
    void DrawListItem(int index, const TRect& rect, TOwnerDrawState state) override;
    int MeasureListItem(int index) override;
    void SelectionChanged() override;
    void ItemDoubleClicked() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool StartsOwnDrag() const override { return true; }
    // A press that became no drag: the list selects as for a click at the mouse.
    void DragCanceled() override;
    void DoEnter() override;
    void DoExit() override;
    void CMFontChanged() override;
    void BoundsChanged(const TRect& old) override;

    // Raises the list index error for Index.
    [[noreturn]] static void ListIndexError(int Index);
    // Re-applies the list's style after a property changed.
    void ApplyStyle();
    // The height of every item in the list: the text's for lbStandard, else ItemHeight.
    virtual int ListItemHeight();

private:
    friend class TUxListBoxStrings;
    int AddLine(const AnsiString& S);
    int InsertLine(int Index, const AnsiString& S);
    bool ExtentInEffect() const { return AutoScroll(); }
    void ExtentHandlerChanged(bool wasAssigned, bool isAssigned);
    void RecomputeExtent();
    // Recomputes the extent while it is kept, else sets it to 0.
    void ResetExtent();
    // Widens the extent to a new item.
    void WidenExtent(int index);
    void ApplyColumnWidth();
    bool UsesItemWidthHandler() const;

    std::unique_ptr<TUxListBoxStrings> items_;
    TBorderStyle borderStyle_ = bsSingle;
    int columns_ = 0;
    int itemHeight_ = 16;
    TListBoxStyle style_ = lbStandard;
    bool integralHeight_ = false;
    bool multiSelect_ = false;
    bool extendedSelect_ = true;
    bool sorted_ = false;
    int tabWidth_ = 0;
    bool autoScroll_ = false;
    bool graySelection_ = false;
    int widest_ = 0;
    TDrawItemEvent onDrawItem_;
    TGetItemWidthEvent onGetItemWidth_;
};
