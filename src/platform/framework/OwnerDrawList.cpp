// The layer's list control: items, selection, layout, scroll bars and drawing.
#include "platform/framework/OwnerDrawList.h"

#include <algorithm>

#include "platform/framework/Panel.h"
#include "platform/framework/ScrollBar.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/StringUtils.h"

namespace {
// Keeps a list of text items and lays out, scrolls, draws and selects them in a control with two
// child scroll bars. Changes to items, size or style go through UpdateBars, which works out which
// bars are needed and their ranges, and Changed, which repaints unless redraw is off. A moved bar
// comes back through OnChange to SetTopIndex or hpos_, and updatingBars_ keeps UpdateBars' own
// settings out of that path. Mouse and keys change the caret, the anchor and the items' selected
// flags and tell SelectionChanged through UserChanged; setters called from code, such as
// SetCurSel, only repaint.
constexpr int kBarSize = 16;
constexpr int kEdge = 2;
}  // namespace

TOwnerDrawList::TOwnerDrawList(TComponent* AOwner) : TCustomControl(AOwner) {
    // OnClick runs when the user changes the selection, not for every press and release.
    SetControlStyle(ControlStyle() << csOpaque << csDoubleClicks >> csClickEvents);
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetColor(clWindow);
    vbar_ = MakeBar(sbVertical);
    vbar_->OnChange = [this](TObject*) {
        // UpdateBars sets the position itself; without this test that would come back as
        // scrolling.
        if (updatingBars_) return;
        SetTopIndex(style_.multiColumn ? vbar_->Position() * RowsPerColumn() : vbar_->Position());
    };
    hbar_ = MakeBar(sbHorizontal);
    hbar_->OnChange = [this](TObject*) {
        if (updatingBars_) return;
        if (style_.multiColumn) {
            // In a multi-column list the bar counts columns: position 3 with 10 rows makes item 30
            // the top one. Otherwise it counts pixels.
            SetTopIndex(hbar_->Position() * RowsPerColumn());
        } else {
            hpos_ = hbar_->Position();
            Changed();
        }
    };
    UpdateBars();
}

TOwnerDrawList::~TOwnerDrawList() = default;

TScrollBar* TOwnerDrawList::MakeBar(TScrollBarKind kind) {
    auto* bar = new TScrollBar(this);
    bar->SetKind(kind);
    // Keyboard focus stays with the list, and the bar stays hidden until UpdateBars finds it
    // needed.
    bar->SetTabStop(false);
    bar->SetVisible(false);
    bar->SetParent(this);
    return bar;
}

// Compares by index, so before must be a copy taken with the same number of items; nothing may be
// added or removed in between.
bool TOwnerDrawList::SelectionDiffers(const std::vector<Item>& before, int caretBefore) const {
    if (caret_ != caretBefore) return true;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].selected != before[i].selected) return true;
    return false;
}

void TOwnerDrawList::SetListStyle(const TListWindowStyle& style) {
    // Only a change of the selection kind clears the flags; a new border or sort order leaves
    // them.
    const bool kindChanged = style.multipleSel != style_.multipleSel || style.extendedSel != style_.extendedSel;
    style_ = style;
    if (kindChanged)
        for (auto& item : items_) item.selected = false;
    // Items whose texts compare equal keep their order. AddString's search relies on this order
    // and uses the same comparison.
    if (style_.sorted)
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return AnsiCompareText(a.text, b.text) < 0; });
    hpos_ = 0;
    // A new style can change how many items fit, so the old top may lie too far down.
    top_ = std::clamp(top_, 0, LastTop());
    UpdateBars();
    SnapHeight();
    Changed();
}

void TOwnerDrawList::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Variable heights have no common row to round to. During loading the height is taken as it
    // comes, and Loaded rounds it once at the end.
    if (style_.integralHeight && !style_.ownerDrawVariable && !IsLoading()) AHeight = IntegralHeightFor(AHeight);
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TOwnerDrawList::Loaded() {
    TCustomControl::Loaded();
    SnapHeight();
}

int TOwnerDrawList::IntegralHeightFor(int height) const {
    const int edges = style_.border ? 2 * kEdge : 0;
    const int bar = hbar_ && hbar_->Visible() ? kBarSize : 0;
    // Rounds down to whole rows: height 97 with a border and 13-pixel items gives (97 - 4) / 13 =
    // 7 rows, so 4 + 91 = 95. A height too small for one row is returned unchanged.
    const int rows = (height - edges - bar) / std::max(1, itemHeight_);
    return rows >= 1 ? edges + bar + rows * itemHeight_ : height;
}

void TOwnerDrawList::SnapHeight() {
    // Setting the same bounds again is enough, as SetBounds does the rounding.
    if (style_.integralHeight) SetBounds(Left(), Top(), Width(), Height());
}

// --- Items ---

int TOwnerDrawList::AddString(const AnsiString& text) {
    int at = Count();
    if (style_.sorted) {
        // Finds the place after equal texts: adding "c" to "a", "c", "d" gives index 2.
        const auto it = std::upper_bound(items_.begin(), items_.end(), text, [](const AnsiString& t, const Item& i) {
            return AnsiCompareText(t, i.text) < 0;
        });
        at = static_cast<int>(it - items_.begin());
    }
    return InsertString(at, text);
}

int TOwnerDrawList::InsertString(int index, const AnsiString& text) {
    // -1 appends, and so does Count(). The index is taken as given even in a sorted list;
    // AddString is the one that looks for the place.
    if (index == -1) index = Count();
    if (index < 0 || index > Count()) return ListError;
    items_.insert(items_.begin() + index, Item{text, 0, false, itemHeight_});
    // Measured after the insertion because MeasureListItem gets only an index, and an override may
    // look the item up. At least 1 pixel keeps the item's rectangle from being empty.
    if (style_.ownerDrawVariable) items_[static_cast<std::size_t>(index)].height = std::max(1, MeasureListItem(index));
    // Caret and anchor stay with their items: inserting at 2 moves a caret on 2 to 3. The value
    // -1, for none, is below any index and stays.
    if (caret_ >= index) ++caret_;
    if (anchor_ >= index) ++anchor_;
    UpdateBars();
    Changed();
    return index;
}

int TOwnerDrawList::RemoveString(int index) {
    if (!Valid(index)) return ListError;
    items_.erase(items_.begin() + index);
    // A caret on the removed item becomes -1, and one further down moves up by one. The anchor
    // follows the same rule.
    if (caret_ == index) caret_ = -1;
    else if (caret_ > index) --caret_;
    if (anchor_ == index) anchor_ = -1;
    else if (anchor_ > index) --anchor_;
    // The layout loops start at top_, so it must stay a valid index, or 0 when the list is empty.
    top_ = std::clamp(top_, 0, std::max(0, Count() - 1));
    UpdateBars();
    Changed();
    // Success returns the number of items left, not 0.
    return Count();
}

void TOwnerDrawList::ClearStrings() {
    items_.clear();
    caret_ = anchor_ = -1;
    top_ = 0;
    UpdateBars();
    Changed();
}

int TOwnerDrawList::GetText(int index, AnsiString& text) const {
    // On a bad index the caller's text is left as it was.
    if (!Valid(index)) return ListError;
    text = items_[static_cast<std::size_t>(index)].text;
    return text.Length();
}

std::intptr_t TOwnerDrawList::StringData(int index) const {
    return Valid(index) ? items_[static_cast<std::size_t>(index)].data : ListError;
}

int TOwnerDrawList::SetStringData(int index, std::intptr_t data) {
    if (!Valid(index)) return ListError;
    items_[static_cast<std::size_t>(index)].data = data;
    return 0;
}

// --- Selection ---

int TOwnerDrawList::SetCurSel(int index) {
    if (index != -1 && !Valid(index)) return ListError;
    // With multiple selection only the caret moves; the selected flags and the anchor stay. In a
    // single-selection list the caret is the selection, and -1 clears it.
    if (MultiSel()) {
        caret_ = index;
    } else {
        caret_ = index;
        anchor_ = index;
    }
    if (index >= 0) EnsureVisible(index);
    Changed();
    return index;
}

int TOwnerDrawList::SetTopIndex(int index) {
    if (!Valid(index)) return ListError;
    // The top must be the first item of a column, as GetItemRect counts columns from it. With 5
    // rows, 17 becomes 15.
    if (style_.multiColumn) index -= index % RowsPerColumn();
    index = std::min(index, LastTop());
    if (index != top_) {
        top_ = index;
        UpdateBars();
        Changed();
    }
    return 0;
}

int TOwnerDrawList::GetSel(int index) const {
    if (!Valid(index)) return ListError;
    // A single-selection list goes by the caret and ignores the selected flags.
    if (!MultiSel()) return index == caret_ ? 1 : 0;
    return items_[static_cast<std::size_t>(index)].selected ? 1 : 0;
}

int TOwnerDrawList::SetSel(bool select, int index) {
    if (!MultiSel() || (index != -1 && !Valid(index))) return ListError;
    // -1 stands for the whole list, so one call selects or clears all items.
    if (index == -1)
        for (auto& item : items_) item.selected = select;
    else
        items_[static_cast<std::size_t>(index)].selected = select;
    Changed();
    return 0;
}

int TOwnerDrawList::SelCount() const {
    if (!MultiSel()) return ListError;
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.selected; }));
}

// --- Geometry ---

TRect TOwnerDrawList::ItemArea() const {
    const int e = style_.border ? kEdge : 0;
    TRect r = Rect(e, e, Width() - e, Height() - e);
    // Reads the bars' present visibility, so a caller sees the area of the last UpdateBars.
    if (vbar_ && vbar_->Visible()) {
        if (BarAtLeft()) r.Left += kBarSize;
        else r.Right -= kBarSize;
    }
    if (hbar_ && hbar_->Visible()) r.Bottom -= kBarSize;
    // A control smaller than its edges and bars gets an empty area, not one with its sides
    // swapped.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

bool TOwnerDrawList::BarAtLeft() const { return UseRightToLeftAlignment(); }

void TOwnerDrawList::CMBiDiModeChanged() {
    TCustomControl::CMBiDiModeChanged();
    // The vertical bar changes sides with the reading direction.
    UpdateBars();
}

// The index must be valid: it is not checked here.
int TOwnerDrawList::HeightOf(int index) const {
    return style_.ownerDrawVariable ? items_[static_cast<std::size_t>(index)].height : itemHeight_;
}

// Counts whole rows only: 95 pixels with 20-pixel items give 4. The minimum of 1 matters because
// callers divide by it.
int TOwnerDrawList::RowsPerColumn() const { return std::max(1, ItemArea().Height() / std::max(1, itemHeight_)); }

int TOwnerDrawList::VisibleRows() const {
    const int height = ItemArea().Height();
    if (style_.multiColumn) {
        const int columns = std::max(1, ItemArea().Width() / std::max(1, columnWidth_ > 0 ? columnWidth_ : 1));
        return RowsPerColumn() * columns;
    }
    int rows = 0;
    // Counts items from the top that fit whole, so one cut off at the bottom is left out. One
    // taller than the area still counts as 1, which keeps paging moving.
    for (int i = top_, y = 0; i < Count() && y + HeightOf(i) <= height; y += HeightOf(i), ++i) ++rows;
    return std::max(1, rows);
}

// The highest top index that still fills the area.
int TOwnerDrawList::LastTop() const {
    if (Count() == 0) return 0;
    if (style_.multiColumn) {
        const int rows = RowsPerColumn();
        // The first item of the last column: 23 items in 5 rows give 22 / 5 * 5 = 20.
        return ((Count() - 1) / rows) * rows;
    }
    const int height = ItemArea().Height();
    int i = Count() - 1;
    // Walks up from the last item while the next one still fits whole. With ten 20-pixel items in
    // 50 pixels it takes 9 and 8 and stops before 7, so the result is 8.
    for (int y = HeightOf(i); i > 0 && y + HeightOf(i - 1) <= height; --i) y += HeightOf(i - 1);
    return i;
}

int TOwnerDrawList::GetItemRect(int index, TRect& rect) const {
    // Index 0 of an empty list is allowed because Paint needs a place for the focus rectangle.
    if (!Valid(index) && !(index == 0 && Count() == 0)) return ListError;
    const TRect area = ItemArea();
    if (style_.multiColumn) {
        const int rows = RowsPerColumn();
        const int width = columnWidth_ > 0 ? columnWidth_ : area.Width();
        // With 5 rows and top 10, item 17 lies in column 3 - 2 = 1, row 2. Items before the top
        // get negative columns, left of the area.
        const int column = index / rows - top_ / rows;
        const int x = area.Left + column * width;
        const int y = area.Top + (index % rows) * itemHeight_;
        rect = Rect(x, y, x + width, y + itemHeight_);
        return 0;
    }
    int y = area.Top;
    // Rectangles are stacked from the top item, down or up, so an item above the top lies above
    // the area.
    if (index >= top_)
        for (int i = top_; i < index; ++i) y += HeightOf(i);
    else
        for (int i = index; i < top_; ++i) y -= HeightOf(i);
    const int left = area.Left - hpos_;
    const int h = Count() == 0 ? itemHeight_ : HeightOf(index);
    // At least as wide as the area and reaching the horizontal extent, so the row's background
    // stays unbroken when scrolled sideways.
    rect = Rect(left, y, std::max(area.Right, left + extent_), y + h);
    return 0;
}

int TOwnerDrawList::ItemFromPoint(const TPoint& point) const {
    const TRect area = ItemArea();
    if (!area.Contains(point)) return -1;
    for (int i = top_; i < Count(); ++i) {
        TRect r;
        GetItemRect(i, r);
        if (r.Contains(point)) return i;
        // Only a single column can stop here: in a multi-column list later items start again at
        // the top of the next column.
        if (!style_.multiColumn && r.Top >= area.Bottom) break;
    }
    return -1;
}

void TOwnerDrawList::SetItemHeight(int value) {
    if (value < 1 || value == itemHeight_) return;
    itemHeight_ = value;
    // Measured heights of a variable list are kept; the new value then serves only as the default
    // measure.
    for (auto& item : items_)
        if (!style_.ownerDrawVariable) item.height = value;
    UpdateBars();
    SnapHeight();
    Changed();
}

void TOwnerDrawList::SetHorizontalExtent(int value) {
    value = std::max(0, value);
    if (value == extent_) return;
    extent_ = value;
    UpdateBars();
    Changed();
}

void TOwnerDrawList::ScrollToLeft() {
    if (style_.multiColumn) {
        SetTopIndex(0);
        return;
    }
    if (hpos_ == 0) return;
    hpos_ = 0;
    UpdateBars();
    Changed();
}

void TOwnerDrawList::SetColumnWidth(int value) {
    if (value == columnWidth_) return;
    columnWidth_ = std::max(1, value);
    UpdateBars();
    Changed();
}

void TOwnerDrawList::SetTabStop(int pixels) {
    // 0 selects the default stop of eight zeros' width, worked out when text is measured or drawn.
    tabStop_ = std::max(0, pixels);
    Changed();
}

void TOwnerDrawList::SetRedraw(bool value) {
    // Redraw off holds back only the repaint in Changed; items and bars go on changing. Turning it
    // on repaints once for all that was held back.
    redraw_ = value;
    if (value) {
        UpdateBars();
        Invalidate();
    }
}

void TOwnerDrawList::Changed() {
    if (redraw_) Invalidate();
}

void TOwnerDrawList::EnsureVisible(int index) {
    if (!Valid(index)) return;
    if (index < top_) {
        SetTopIndex(index);
        return;
    }
    if (style_.multiColumn) {
        const int visible = VisibleRows();
        // Moves by whole columns: with 5 rows, 10 items visible from 0 and index 12, it asks for
        // 12 - 10 + 5 = 7, which SetTopIndex rounds to 5, showing 5 to 14.
        if (index >= top_ + visible) SetTopIndex(index - visible + RowsPerColumn());
        return;
    }
    const int height = ItemArea().Height();
    int y = 0;
    // Adds up the heights from the top through the item, then drops items from the top until the
    // rest fits. With 20-pixel items in 50 pixels and index 4 from top 0, 100 shrinks to 40 and
    // the top becomes 3. An item taller than the area ends up as the top itself.
    for (int i = top_; i <= index; ++i) y += HeightOf(i);
    int top = top_;
    while (y > height && top < index) y -= HeightOf(top++);
    SetTopIndex(top);
}

void TOwnerDrawList::UpdateBars() {
    // A size change during construction can come here before both bars are made.
    if (!vbar_ || !hbar_) return;
    // A count, not a flag, so that a nested call does not lift the guard too early.
    ++updatingBars_;
    const int e = style_.border ? kEdge : 0;
    const int fullW = std::max(0, Width() - 2 * e);
    const int fullH = std::max(0, Height() - 2 * e);
    bool needV = false;
    bool needH = false;
    // A bar takes room from the other direction, so a second pass sees what the first decided. In
    // 100 by 100 pixels, 95 pixels of items and an extent of 120 need only the horizontal bar at
    // first; that leaves 84 pixels of height, and the second pass adds the vertical one.
    for (int pass = 0; pass < 2; ++pass) {
        const int w = fullW - (needV ? kBarSize : 0);
        const int h = fullH - (needH ? kBarSize : 0);
        if (style_.multiColumn) {
            const int rows = std::max(1, h / std::max(1, itemHeight_));
            // Rounds up: 11 items in 5 rows take 3 columns.
            const int columns = (Count() + rows - 1) / rows;
            const int shown = std::max(1, w / std::max(1, columnWidth_ > 0 ? columnWidth_ : std::max(1, w)));
            needH = columns > shown;
            needV = false;
        } else {
            int total = 0;
            // Stops once the total passes the height, so a long list is not walked to its end.
            for (int i = 0; i < Count() && total <= h; ++i) total += HeightOf(i);
            needV = total > h;
            needH = extent_ > w;
        }
    }
    // Visibility is set before the ranges because ItemArea, RowsPerColumn and VisibleRows below
    // depend on it.
    vbar_->SetVisible(needV);
    hbar_->SetVisible(needH);
    const bool left = BarAtLeft();
    // Where both bars show, the vertical one ends above the corner and the horizontal one beside
    // it; Paint fills that corner.
    vbar_->SetBounds(left ? e : Width() - e - kBarSize, e, kBarSize, std::max(0, fullH - (needH ? kBarSize : 0)));
    hbar_->SetBounds(left && needV ? e + kBarSize : e, Height() - e - kBarSize,
                     std::max(0, fullW - (needV ? kBarSize : 0)), kBarSize);
    const TRect area = ItemArea();
    // Without a horizontal bar the user could not scroll back, so the sideways shift is dropped.
    if (!needH && !style_.multiColumn) hpos_ = 0;
    if (needV) {
        const int last = std::max(0, Count() - 1);
        const int page = std::clamp(VisibleRows(), 1, last + 1);
        // The page size is 0 while the range changes, so an old, larger page does not meet a new,
        // smaller range. The new page follows once the range stands.
        vbar_->SetPageSize(0);
        vbar_->SetParams(std::min(top_, last), 0, last);
        vbar_->SetPageSize(page);
        vbar_->SetLargeChange(page);
    }
    if (needH) {
        if (style_.multiColumn) {
            const int rows = RowsPerColumn();
            // The range is in columns: 23 items in 5 rows run from 0 to 4.
            const int last = std::max(0, (Count() - 1) / rows);
            hbar_->SetPageSize(0);
            hbar_->SetParams(top_ / rows, 0, last);
            hbar_->SetPageSize(1);
        } else {
            const int page = std::max(1, area.Width());
            // The furthest shift still fills the area: extent 300 with 100 pixels visible stops at
            // 200.
            hpos_ = std::clamp(hpos_, 0, std::max(0, extent_ - page));
            hbar_->SetPageSize(0);
            hbar_->SetParams(hpos_, 0, std::max(0, extent_ - 1));
            hbar_->SetPageSize(std::min(page, extent_));
            hbar_->SetSmallChange(8);
            hbar_->SetLargeChange(page);
        }
    }
    --updatingBars_;
}

// --- Drawing ---

int TabbedTextWidth(TCanvas* canvas, const AnsiString& text, int tabStop) {
    const int stop = std::max(1, tabStop > 0 ? tabStop : canvas->TextWidth("0") * 8);
    int x = 0;
    int start = 1;
    // Strings count from 1, and the loop goes one past the end so that the last part is handled
    // like one closed by a tab.
    for (int i = 1; i <= text.Length() + 1; ++i) {
        if (i <= text.Length() && text[i] != '\t') continue;
        x += canvas->TextWidth(text.SubString(start, i - start));
        // A tab goes to the next stop strictly further on: with stops 40 apart, 30 goes to 40 and
        // 40 goes to 80.
        if (i <= text.Length()) x = (x / stop + 1) * stop;
        start = i + 1;
    }
    return x;
}

void TabbedTextOut(TCanvas* canvas, int x, int y, const AnsiString& text, int tabStop) {
    // Stops and steps match TabbedTextWidth, so measured and drawn widths agree; change both
    // together. Stops count from x, not from the canvas edge.
    const int stop = std::max(1, tabStop > 0 ? tabStop : canvas->TextWidth("0") * 8);
    int dx = 0;
    int start = 1;
    for (int i = 1; i <= text.Length() + 1; ++i) {
        if (i <= text.Length() && text[i] != '\t') continue;
        const AnsiString part = text.SubString(start, i - start);
        canvas->TextOut(x + dx, y, part);
        dx += canvas->TextWidth(part);
        if (i <= text.Length()) dx = (dx / stop + 1) * stop;
        start = i + 1;
    }
}

int TOwnerDrawList::ListTextWidth(TCanvas* canvas, const AnsiString& text) const {
    return style_.useTabStops ? TabbedTextWidth(canvas, text, tabStop_) : canvas->TextWidth(text);
}

void TOwnerDrawList::DrawListText(TCanvas* canvas, int x, int y, const AnsiString& text) const {
    if (style_.useTabStops) TabbedTextOut(canvas, x, y, text, tabStop_);
    else canvas->TextOut(x, y, text);
}

void TOwnerDrawList::DrawListItem(int index, const TRect& rect, TOwnerDrawState state) {
    TCanvas* canvas = Canvas();
    // Paint has already set the normal font and colours, so only a selected item changes them.
    if (state.Contains(odSelected)) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    }
    canvas->FillRect(rect);
    // Paint passes -1 for an empty list, which leaves just the background and the focus rectangle.
    if (Valid(index))
        DrawListText(canvas, rect.Left + 2, rect.Top + 1, items_[static_cast<std::size_t>(index)].text);
    if (state.Contains(odFocused)) canvas->DrawFocusRect(rect);
}

// The default gives all items the same height; an override is what makes heights differ in a
// variable list.
int TOwnerDrawList::MeasureListItem(int) { return itemHeight_; }

void TOwnerDrawList::Paint() {
    TCanvas* canvas = Canvas();
    TRect edge = ClientRect();
    if (style_.border) {
        // Frame3D shrinks the rectangle it gets, so the second frame lies inside the first;
        // together they fill the kEdge pixels.
        Frame3D(canvas, edge, clBtnShadow, clBtnHighlight, 1);
        Frame3D(canvas, edge, clWindowFrame, clBtnFace, 1);
    }
    const TRect area = ItemArea();
    canvas->Brush()->SetColor(clBtnFace);
    // Neither bar covers the corner between them, so it is filled here.
    if (vbar_->Visible() && hbar_->Visible()) {
        const int x = BarAtLeft() ? area.Left - kBarSize : area.Right;
        canvas->FillRect(Rect(x, area.Bottom, x + kBarSize, area.Bottom + kBarSize));
    }
    const int saved = canvas->SaveState();
    // Keeps partly visible items from drawing over the border and the bars.
    canvas->IntersectClipRect(area);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(area);
    for (int i = top_; i < Count(); ++i) {
        TRect r;
        GetItemRect(i, r);
        // Items come in layout order, so the first one past the edge ends the drawing.
        if (style_.multiColumn ? r.Left >= area.Right : r.Top >= area.Bottom) break;
        TOwnerDrawState state;
        if (GetSel(i) == 1) state << odSelected;
        if (i == caret_ && Focused()) state << odFocused;
        if (!Enabled()) state << odDisabled;
        // Font, brush and clip are restored after the item, so what an overridden DrawListItem
        // sets does not reach the next one.
        const int itemState = canvas->SaveState();
        canvas->IntersectClipRect(r);
        canvas->Font()->Assign(Font());
        canvas->Brush()->SetColor(Color());
        DrawListItem(i, r, state);
        canvas->RestoreState(itemState);
    }
    // An empty list shows focus too, on the place of a first item. An overridden DrawListItem must
    // therefore accept index -1.
    if (Count() == 0 && Focused()) {
        TRect r;
        GetItemRect(0, r);
        canvas->Font()->Assign(Font());
        canvas->Brush()->SetColor(Color());
        DrawListItem(-1, r, TOwnerDrawState() << odFocused);
    }
    canvas->RestoreState(saved);
}

// --- User input ---

void TOwnerDrawList::SelectOnly(int index) {
    for (int i = 0; i < Count(); ++i) items_[static_cast<std::size_t>(i)].selected = i == index;
}

void TOwnerDrawList::SelectRange(int from, int to) {
    // Without an anchor the range is the one item.
    if (from < 0) from = to;
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    for (int i = 0; i < Count(); ++i) items_[static_cast<std::size_t>(i)].selected = i >= lo && i <= hi;
}

// Repaints in any case but notifies only on a real change, so clicking the item already selected
// stays silent.
void TOwnerDrawList::UserChanged(bool changed) {
    Changed();
    if (changed) SelectionChanged();
}

void TOwnerDrawList::ListMouseDown(TShiftState Shift, int X, int Y) {
    if (CanFocus() && !Focused()) SetFocus();
    const int index = ItemFromPoint(Point(X, Y));
    // A press outside the items leaves selection and caret alone.
    if (index < 0) return;
    // A full copy, since the branches below overwrite the flags that SelectionDiffers compares.
    const auto before = items_;
    const int caretBefore = caret_;
    if (style_.extendedSel) {
        if (Shift.Contains(ssShift)) {
            // The anchor stays put, so further Shift clicks start from the same item: from anchor
            // 3, a click on 6 selects 3 to 6 and then one on 1 selects 1 to 3.
            SelectRange(anchor_, index);
        } else if (Shift.Contains(ssCtrl)) {
            auto& item = items_[static_cast<std::size_t>(index)];
            item.selected = !item.selected;
            anchor_ = index;
        } else {
            SelectOnly(index);
            anchor_ = index;
        }
    } else if (style_.multipleSel) {
        auto& item = items_[static_cast<std::size_t>(index)];
        item.selected = !item.selected;
    }
    caret_ = index;
    // Dragging extends or moves the selection only after a press that did not toggle an item.
    tracking_ = !style_.multipleSel && !Shift.Contains(ssCtrl);
    UserChanged(SelectionDiffers(before, caretBefore));
}

void TOwnerDrawList::ListMouseUp() { tracking_ = false; }

void TOwnerDrawList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) ListMouseDown(Shift, X, Y);
}

void TOwnerDrawList::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!tracking_ || !Shift.Contains(ssLeft) || Count() == 0) return;
    const TRect area = ItemArea();
    // The point is pulled into the area first, because ItemFromPoint finds nothing outside it.
    // Empty space below the last item counts as the last item.
    int index = ItemFromPoint(Point(std::clamp(X, area.Left, area.Right - 1), std::clamp(Y, area.Top, area.Bottom - 1)));
    if (index < 0) index = Y < area.Top ? std::max(0, top_ - 1) : Count() - 1;
    // Moves within the same item end here, so handlers hear only of a new one.
    if (index == caret_) return;
    caret_ = index;
    if (style_.extendedSel) SelectRange(anchor_, index);
    EnsureVisible(index);
    UserChanged(true);
}

void TOwnerDrawList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) ListMouseUp();
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TOwnerDrawList::DblClick() {
    if (caret_ >= 0) ItemDoubleClicked();
}

void TOwnerDrawList::MoveCaret(int index, TShiftState shift) {
    if (Count() == 0) return;
    // KeyDown may ask for places beyond either end, such as a page above item 2; they stop at the
    // first or last item.
    index = std::clamp(index, 0, Count() - 1);
    const auto before = items_;
    const int caretBefore = caret_;
    caret_ = index;
    // In an extended list Shift selects from the anchor, Ctrl moves the caret alone, and a plain
    // key selects just the new item. In a multiple-selection list only the caret moves, and Space
    // does the selecting.
    if (style_.extendedSel) {
        if (shift.Contains(ssShift)) {
            SelectRange(anchor_, index);
        } else if (!shift.Contains(ssCtrl)) {
            SelectOnly(index);
            anchor_ = index;
        }
    } else if (!style_.multipleSel) {
        anchor_ = index;
    }
    EnsureVisible(index);
    UserChanged(SelectionDiffers(before, caretBefore));
}

void TOwnerDrawList::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    const int rows = style_.multiColumn ? RowsPerColumn() : 1;
    // One less than the visible rows in a single column, so an item of the old page stays in view:
    // 7 visible rows move by 6.
    const int page = std::max(1, VisibleRows() - (style_.multiColumn ? 0 : 1));
    const int from = std::max(caret_, 0);
    switch (Key) {
        // With no caret, Up and Down both start at the first item instead of stepping past it.
        case VK_UP: MoveCaret(caret_ < 0 ? 0 : from - 1, Shift); break;
        case VK_DOWN: MoveCaret(caret_ < 0 ? 0 : from + 1, Shift); break;
        case VK_PRIOR: MoveCaret(from - page, Shift); break;
        case VK_NEXT: MoveCaret(from + page, Shift); break;
        case VK_HOME: MoveCaret(0, Shift); break;
        case VK_END: MoveCaret(Count() - 1, Shift); break;
        case VK_LEFT:
        case VK_RIGHT: {
            const int sign = Key == VK_LEFT ? -1 : 1;
            if (style_.multiColumn) {
                MoveCaret(from + sign * rows, Shift);
            } else if (hbar_->Visible()) {
                // Goes through the bar, whose OnChange then sets hpos_, so the two stay in step.
                hbar_->SetPosition(std::clamp(hpos_ + sign * 8, hbar_->Min(), hbar_->Max()));
            }
            break;
        }
        case VK_SPACE:
            if (MultiSel() && Valid(caret_)) {
                auto& item = items_[static_cast<std::size_t>(caret_)];
                // Toggles in a multiple-selection list or with Ctrl; otherwise an extended list
                // only selects.
                item.selected = style_.multipleSel || Shift.Contains(ssCtrl) ? !item.selected : true;
                UserChanged(true);
            }
            // Space leaves here with Key still set, so it can be handled further; the navigation
            // keys get to the end and are used up.
            return;
        default: return;
    }
    Key = 0;
}

bool TOwnerDrawList::WantsKey(WORD Key, TShiftState Shift) const {
    // The same keys that KeyDown uses up by setting Key to 0; a navigation key added there belongs
    // here too.
    switch (Key) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_HOME:
        case VK_END: return true;
        default: return TCustomControl::WantsKey(Key, Shift);
    }
}

bool TOwnerDrawList::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    const int step = style_.multiColumn ? RowsPerColumn() : 3;
    // One wheel notch is 120, and a positive delta scrolls up: from top 10, one notch up gives 7
    // in a single column.
    const int top = std::clamp(top_ - (WheelDelta / 120) * step, 0, LastTop());
    if (Count() > 0) SetTopIndex(top);
    // Reported as handled even at either end of the list.
    return true;
}

void TOwnerDrawList::BoundsChanged(const TRect& old) {
    TCustomControl::BoundsChanged(old);
    // A new size changes which bars are needed and how much they scroll.
    UpdateBars();
    Changed();
}

void TOwnerDrawList::DoEnter() {
    TCustomControl::DoEnter();
    // The focus rectangle is drawn only while focused, so gaining or losing focus needs a repaint,
    // here even with redraw off.
    Invalidate();
}

void TOwnerDrawList::DoExit() {
    TCustomControl::DoExit();
    Invalidate();
}
