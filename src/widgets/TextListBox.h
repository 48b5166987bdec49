#pragma once
// TTextListBox: the framework's list box that keeps its horizontal extent equal to the
// width of its widest line (the text and one "x" of margin, tabs expanded to the
// box's tab stop), so that the horizontal scroll bar shows exactly while some line is
// wider than the box. Adding a wider line widens the extent; deleting the widest line
// scrolls back to the left edge and shrinks the extent to the next widest; clearing
// sets it to 0; a new font measures every line again.
#include <memory>

#include "platform/framework/ListBox.h"

class TBitmap;

class TTextListBox : public TCustomListBox {
public:
    explicit TTextListBox(TComponent* AOwner);
    ~TTextListBox() override;

    // The width of the widest line, as the extent holds it.
    int WidestItem() const { return widest_; }
    // The width a line takes: its text and "x", on the box's font.
    int ItemWidth(int Index);

protected:
    void CMFontChanged() override;
    void ItemInserted(int Index) override;
    void ItemRemoved(const AnsiString& Text) override;
    void ItemsCleared() override;

private:
    int TextWidthOf(const AnsiString& Text);
    void RecomputeExtent();

    std::unique_ptr<TBitmap> measure_;  // its canvas measures the lines
    int widest_ = 0;
};
