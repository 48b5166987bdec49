#pragma once
// A group box of radio buttons, one per line of Items, laid out in Columns (filled
// top to bottom, then left to right). ItemIndex is the checked button (-1: none).
//
// - Editing Items rebuilds the buttons; the checked index stays when it still
//   exists, else it becomes the last item's.
// - ItemIndex set in code is limited to -1..Items->Count()-1; -1 unchecks every
//   button. Set while the window is loading it is kept as given and checked in
//   Loaded (where an index outside the items becomes -1).
// - OnClick runs when a button becomes checked: by a click, by an arrow key or by
//   code setting ItemIndex - not while loading, not for -1, not when the index stays.
#include <memory>
#include <vector>

#include "platform/framework/GroupBox.h"

class TStrings;
class TStringList;
namespace fw::detail {
class RadioWidget;
}

class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;

    TStrings* Items() const;
    void SetItems(TStrings* value);
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value);
    int Columns() const { return columns_; }
    // 1..16; anything else raises EInvalidOperation.
    void SetColumns(int value);

protected:
    void Loaded() override;
    void BoundsChanged(const TRect& old) override;
    void CMFontChanged() override;
    void CMColorChanged() override;

private:
    void ItemsChanged();
    void UpdateButtons();
    void ArrangeButtons();
    void StyleButton(fw::detail::RadioWidget* button);
    void ButtonClicked(int index);

    std::unique_ptr<TStringList> items_;
    std::vector<fw::detail::RadioWidget*> buttons_;  // children of the widget
    int itemIndex_ = -1;
    int columns_ = 1;
};
