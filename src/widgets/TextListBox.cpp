// The text list box: the horizontal extent follows the widest line.
#include "widgets/TextListBox.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/OwnerDrawList.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/Strings.h"

namespace {

// The framework list box's properties that the text list box publishes, in the order
// of its published list.
const bool kTextListBoxPublished = fw::PublishOnFirstUse([] {
    using L = TTextListBox;
    fw::Publish<L, TWinControl>("TTextListBox")
        .Enum("BorderStyle", BorderStyleTypeInfo(), &L::BorderStyle, &L::SetBorderStyle, bsSingle)
        .Boolean("ExtendedSelect", &L::ExtendedSelect, &L::SetExtendedSelect, true)
        .Boolean("IntegralHeight", &L::IntegralHeight, &L::SetIntegralHeight, false)
        .Integer("ItemHeight", &L::ItemHeight, &L::SetItemHeight, 16)
        .Object("Items", StringsClassInfo(), &L::Items, &L::SetItems)
        .Boolean("MultiSelect", &L::MultiSelect, &L::SetMultiSelect, false)
        .Boolean("Sorted", &L::Sorted, &L::SetSorted, false)
        .Integer("TabWidth", &L::TabWidth, &L::SetTabWidth, 0)
        .InOrder({"Align", "BorderStyle", "Color", "Ctl3D", "DragCursor", "DragMode", "Enabled", "ExtendedSelect",
                  "Font", "IntegralHeight", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode",
                  "ImeMode", "ImeName", "ItemHeight", "Items", "MultiSelect", "ParentColor", "ParentCtl3D",
                  "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Sorted", "TabOrder", "TabStop",
                  "TabWidth", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TTextListBox::TTextListBox(TComponent* AOwner) : TCustomListBox(AOwner), measure_(std::make_unique<TBitmap>()) {
    // Nothing is drawn on this bitmap; it only supplies a canvas to measure on, so one pixel is
    // enough.
    measure_->SetSize(1, 1);
    SetHorizontalExtent(0);
}

TTextListBox::~TTextListBox() = default;

int TTextListBox::TextWidthOf(const AnsiString& Text) {
    TCanvas* canvas = measure_->Canvas();
    // The font is copied for each measurement, so a changed box font takes effect without further
    // bookkeeping.
    canvas->Font()->Assign(Font());
    const AnsiString line = Text + "x";
    if (TabWidth() <= 0) return canvas->TextWidth(line);
    // The tab stop is TabWidth quarters of the width of "0", rounded to whole pixels: with a "0" 8
    // pixels wide and TabWidth 10 it is 8 * 10 * 0.25 = 20.
    const int stop = static_cast<int>(std::nearbyint(canvas->TextWidth("0") * TabWidth() * 0.25));
    return TabbedTextWidth(canvas, line, stop);
}

int TTextListBox::ItemWidth(int Index) { return TextWidthOf(Items()->Strings(Index)); }

void TTextListBox::RecomputeExtent() {
    // Starts from 0 rather than the old maximum, since otherwise the extent could never shrink. An
    // empty list ends with extent 0.
    widest_ = 0;
    for (int i = 0; i < Items()->Count(); ++i) widest_ = std::max(widest_, ItemWidth(i));
    SetHorizontalExtent(widest_);
}

void TTextListBox::ItemInserted(int Index) {
    // An insertion can only widen the extent, so measuring the new line is enough. The line must
    // already be in Items at Index.
    widest_ = std::max(widest_, ItemWidth(Index));
    SetHorizontalExtent(widest_);
}

void TTextListBox::ItemRemoved(const AnsiString& Text) {
    // A line narrower than the maximum did not set the extent, so the full rescan is skipped. A
    // line as wide as the maximum does cause one, which counts whatever Items holds; the removed
    // line must be gone from it by then.
    if (TextWidthOf(Text) < widest_) return;
    ScrollToLeft();
    RecomputeExtent();
}

void TTextListBox::ItemsCleared() {
    widest_ = 0;
    SetHorizontalExtent(0);
    ScrollToLeft();
}

void TTextListBox::CMFontChanged() {
    // The base class handles the change first; the old widths no longer apply, so each line is
    // then measured again.
    TCustomListBox::CMFontChanged();
    RecomputeExtent();
}
