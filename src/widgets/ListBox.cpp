// The list box over the layer's owner-draw list: its strings, properties, extent,
// drawing, selection and automatic dragging.
#include "widgets/ListBox.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/GraphicsMath.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/SysUtils.h"

namespace {

// The list box base publishes nothing beyond the windowed control's (its tab stop);
// its descendants publish the rest.
const bool kCustomListBoxPublished = fw::PublishOnFirstUse([] {
    // The call sits in an initialiser of a namespace constant, so it is made during static
    // initialisation, before a list box is created by hand in main.
    fw::Publish<TUxCustomListBox, TWinControl>("TUxCustomListBox");
    return true;
});
constexpr const char* kInsertLineError = "Unable to insert a line";
}

// --- TUxListBoxStrings ---

AnsiString TUxListBoxStrings::Get(int Index) const {
    AnsiString text;
    if (listBox_->GetText(Index, text) < 0) TUxCustomListBox::ListIndexError(Index);
    return text;
}

int TUxListBoxStrings::GetCount() const { return listBox_->Count(); }

// The object is kept as the line's integer data, so the pointer is a cast of what GetItemData
// answers; ListError in its place raises the index error.
TObject* TUxListBoxStrings::GetObject(int Index) const {
    const std::intptr_t data = listBox_->GetItemData(Index);
    if (data == TOwnerDrawList::ListError) TUxCustomListBox::ListIndexError(Index);
    return reinterpret_cast<TObject*>(data);
}

void TUxListBoxStrings::PutObject(int Index, TObject* AObject) {
    listBox_->SetItemData(Index, reinterpret_cast<std::intptr_t>(AObject));
}

// Goes through AddLine, not AddString, so that the horizontal extent grows with the new line and a
// failed insertion throws.
int TUxListBoxStrings::Add(const AnsiString& S) { return listBox_->AddLine(S); }

void TUxListBoxStrings::Clear() { listBox_->ResetContent(); }

void TUxListBoxStrings::Delete(int Index) { listBox_->DeleteString(Index); }

void TUxListBoxStrings::Insert(int Index, const AnsiString& S) { listBox_->InsertLine(Index, S); }

// The sense is inverted: drawing is off while an update runs and on again when it ends.
void TUxListBoxStrings::SetUpdateState(bool Updating) { listBox_->SetRedraw(!Updating); }

// --- TUxCustomListBox ---

TUxCustomListBox::TUxCustomListBox(TComponent* AOwner) : TOwnerDrawList(AOwner) {
    SetControlStyle(ControlStyle() << csSetCaption << csDoubleClicks);
    SetBounds(0, 0, 121, 97);
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    ApplyStyle();
}

TUxCustomListBox::~TUxCustomListBox() = default;

std::unique_ptr<TUxListBoxStrings> TUxCustomListBox::CreateItemList() {
    return std::make_unique<TUxListBoxStrings>(this);
}

// The strings object is made on the first call and owned by items_; callers get a borrowed pointer
// that must not be deleted.
TStrings* TUxCustomListBox::Items() {
    if (!items_) items_ = CreateItemList();
    return items_.get();
}

void TUxCustomListBox::SetItems(TStrings* Value) { Items()->Assign(Value); }

// Does not return, and callers rely on that: the code after a failed index check assumes a valid
// index.
void TUxCustomListBox::ListIndexError(int Index) { throw EStringListError(Format(SListIndexError, Index)); }

// --- Properties ---

void TUxCustomListBox::ApplyStyle() {
    TListWindowStyle style;
    style.ownerDrawFixed = style_ == lbOwnerDrawFixed;
    style.ownerDrawVariable = style_ == lbOwnerDrawVariable;
    style.sorted = sorted_;
    // At most one of the two selection styles is set. ExtendedSelect alone changes nothing: with
    // multiSelect_ false both flags stay false.
    style.multipleSel = multiSelect_ && !extendedSelect_;
    style.extendedSel = multiSelect_ && extendedSelect_;
    style.multiColumn = columns_ > 0;
    style.useTabStops = tabWidth_ != 0;
    style.border = borderStyle_ == bsSingle;
    style.integralHeight = integralHeight_;
    SetListStyle(style);
    // The canvas needs the control's font before the steps below measure with it. ResetExtent
    // measures every line again when the extent is in effect, so each ApplyStyle call can cost a
    // pass over the list.
    Canvas()->Font()->Assign(Font());
    TOwnerDrawList::SetItemHeight(ListItemHeight());
    TOwnerDrawList::SetTabStop(TabStopPixels());
    ApplyColumnWidth();
    ResetExtent();
}

int TUxCustomListBox::ListItemHeight() {
    // An owner-drawn list takes the height that was set; a standard one follows the font, so a
    // text height of 13 gives rows of 15.
    if (style_ != lbStandard) return itemHeight_;
    Canvas()->Font()->Assign(Font());
    return Canvas()->TextHeight("Wg") + 2;
}

void TUxCustomListBox::ApplyColumnWidth() {
    // Divides Width() - 2 by the column count, rounding up: 121 pixels and 3 columns give (121 + 3
    // - 3) / 3 = 40. The test also keeps a count of zero out of the division.
    if (columns_ > 0) SetColumnWidth((Width() + columns_ - 3) / columns_);
}

void TUxCustomListBox::SetBorderStyle(TBorderStyle value) {
    if (value == borderStyle_) return;
    borderStyle_ = value;
    ApplyStyle();
}

void TUxCustomListBox::SetColumns(int value) {
    if (value == columns_) return;
    // Only a step between zero and non-zero switches the multi-column style. Going from 2 to 3
    // columns needs just a new column width, while 3 to 0 rebuilds the style.
    const bool relayout = (value == 0) != (columns_ == 0);
    columns_ = value;
    if (relayout) ApplyStyle();
    else ApplyColumnWidth();
}

void TUxCustomListBox::SetItemHeight(int value) {
    // Heights below 1 are ignored without an error. Under lbStandard the value is still stored,
    // though ListItemHeight measures the font instead.
    if (value < 1 || value == itemHeight_) return;
    itemHeight_ = value;
    ApplyStyle();
}

void TUxCustomListBox::SetStyle(TListBoxStyle value) {
    if (value == style_) return;
    style_ = value;
    ApplyStyle();
}

void TUxCustomListBox::SetIntegralHeight(bool value) {
    if (value == integralHeight_) return;
    integralHeight_ = value;
    ApplyStyle();
}

void TUxCustomListBox::SetMultiSelect(bool value) {
    if (value == multiSelect_) return;
    multiSelect_ = value;
    ApplyStyle();
}

void TUxCustomListBox::SetExtendedSelect(bool value) {
    if (value == extendedSelect_) return;
    extendedSelect_ = value;
    ApplyStyle();
}

void TUxCustomListBox::SetSorted(bool value) {
    if (value == sorted_) return;
    sorted_ = value;
    ApplyStyle();
}

void TUxCustomListBox::SetTabWidth(int value) {
    // Clamped before the comparison, so a negative value on a list without tab stops counts as no
    // change.
    value = std::max(0, value);
    if (value == tabWidth_) return;
    tabWidth_ = value;
    ApplyStyle();
}

int TUxCustomListBox::TabStopPixels() {
    if (tabWidth_ <= 0) return 0;
    Canvas()->Font()->Assign(Font());
    // The tab width counts quarters of the width of "0": with a 7 pixel digit, 32 gives 7 * 32 *
    // 0.25 = 56 pixels. In the default rounding mode halves go to the even number, so 2.5 becomes
    // 2 and 3.5 becomes 4.
    return static_cast<int>(std::nearbyint(Canvas()->TextWidth("0") * tabWidth_ * 0.25));
}

void TUxCustomListBox::SetAutoScroll(bool value) {
    // Compares the answers of AutoScroll() and not the field, so an assignment that leaves the
    // answer unchanged keeps the scroll position and the extent.
    const bool before = AutoScroll();
    autoScroll_ = value;
    if (AutoScroll() == before) return;
    ScrollToLeft();
    ResetExtent();
}

void TUxCustomListBox::SetGraySelection(bool value) {
    if (value == graySelection_) return;
    graySelection_ = value;
    // With the focus the selection is drawn in the highlight colours whatever this setting is, so
    // a repaint is needed only without it.
    if (!Focused()) Invalidate();
}

// --- Current item and selection ---

void TUxCustomListBox::SetItemIndex(int value) {
    if (value == ItemIndex()) return;
    if (SetCurSel(value) == ListError) ListIndexError(value);
}

void TUxCustomListBox::SetTopIndex(int value) {
    if (value == TopIndex()) return;
    if (TOwnerDrawList::SetTopIndex(value) == ListError) ListIndexError(value);
}

bool TUxCustomListBox::Selected(int Index) const {
    const int answer = GetSel(Index);
    if (answer == ListError) ListIndexError(Index);
    return answer != 0;
}

void TUxCustomListBox::SetSelected(int Index, bool value) {
    if (multiSelect_) {
        // Index -1 is refused before SetSel sees it and raises the same error as an index SetSel
        // rejects.
        if (Index == -1 || SetSel(value, Index) == ListError) ListIndexError(Index);
        return;
    }
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    // In a single-selection list, selecting means making the line current. Deselecting clears the
    // current line only if it is this one; for another line nothing happens.
    if (value) SetItemIndex(Index);
    else if (ItemIndex() == Index) SetItemIndex(-1);
}

// A point outside the client area gives -1 in either mode. Over the blank space of a list with
// three lines the answer is -1 when Existing is true and 3, the place after the last line, when it
// is false.
int TUxCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
    if (!ClientRect().Contains(Pos)) return -1;
    for (int i = TOwnerDrawList::TopIndex(); i < Count(); ++i) {
        TRect r;
        if (GetItemRect(i, r) != ListError && r.Contains(Pos)) return i;
    }
    return Existing ? -1 : Count();
}

TRect TUxCustomListBox::ItemRect(int Index) const {
    TRect r{};
    // Index 0 is taken here even when the list is empty, so the branch for Count() never asks for
    // the row at -1.
    if (Index == 0 || (Index > 0 && Index < Count())) {
        GetItemRect(Index, r);
    } else if (Index == Count()) {
        // The index just past the end gets the last row moved down by its own height: a last row
        // from 30 to 45 gives 45 to 60. Indexes outside the range leave r as initialised.
        GetItemRect(Index - 1, r);
        const int h = r.Height();
        r.Top += h;
        r.Bottom += h;
    }
    return r;
}

// --- Item storage and the extent ---

int TUxCustomListBox::AddLine(const AnsiString& S) {
    const int index = AddString(S);
    if (index < 0) throw EOutOfResources(kInsertLineError);
    // Measures the line at the index AddString answered, without assuming that it went to the end.
    WidenExtent(index);
    return index;
}

int TUxCustomListBox::InsertLine(int Index, const AnsiString& S) {
    // An index equal to Count() is accepted and appends the line.
    if (Index < 0 || Index > Count()) ListIndexError(Index);
    const int index = InsertString(Index, S);
    if (index < 0) throw EOutOfResources(kInsertLineError);
    WidenExtent(index);
    return index;
}

std::intptr_t TUxCustomListBox::GetItemData(int Index) { return StringData(Index); }

void TUxCustomListBox::SetItemData(int Index, std::intptr_t AData) {
    if (SetStringData(Index, AData) == ListError) ListIndexError(Index);
}

void TUxCustomListBox::ResetContent() {
    // WidenExtent only ever raises widest_, so it has to return to zero here or later short lines
    // would keep the old scroll range.
    if (ExtentInEffect()) {
        widest_ = 0;
        SetHorizontalExtent(0);
        ScrollToLeft();
    }
    ClearStrings();
}

void TUxCustomListBox::DeleteString(int Index) {
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    // The width is taken while the index still means this line. Only losing a widest line calls
    // for a rescan: with widths 40, 90 and 60, deleting the 90 brings the extent to 60, while
    // deleting the 60 leaves it at 90.
    if (ExtentInEffect() && GetItemWidth(Index) >= widest_) {
        ScrollToLeft();
        RemoveString(Index);
        RecomputeExtent();
        return;
    }
    RemoveString(Index);
}

bool TUxCustomListBox::UsesItemWidthHandler() const {
    // The width handler counts only together with a draw handler in an owner-draw style; otherwise
    // DrawItem paints the plain text, and its measured width is the right one.
    return style_ != lbStandard && onGetItemWidth_ && onDrawItem_;
}

int TUxCustomListBox::GetItemWidth(int Index) {
    if (UsesItemWidthHandler()) {
        // Starts at zero, so a handler that leaves the width alone adds nothing to the extent.
        int width = 0;
        onGetItemWidth_(this, Index, width);
        return width;
    }
    Canvas()->Font()->Assign(Font());
    AnsiString text;
    GetText(Index, text);
    // The extra letter leaves some room after the text, which DrawItem starts 2 pixels inside the
    // row.
    text += "x";
    return tabWidth_ > 0 ? ListTextWidth(Canvas(), text) : Canvas()->TextWidth(text);
}

void TUxCustomListBox::ResetExtent() {
    if (ExtentInEffect()) {
        RecomputeExtent();
    } else {
        widest_ = 0;
        SetHorizontalExtent(0);
    }
}

void TUxCustomListBox::WidenExtent(int index) {
    if (!ExtentInEffect()) return;
    widest_ = std::max(widest_, GetItemWidth(index));
    SetHorizontalExtent(widest_);
}

void TUxCustomListBox::RecomputeExtent() {
    widest_ = 0;
    for (int i = 0; i < Count(); ++i) widest_ = std::max(widest_, GetItemWidth(i));
    SetHorizontalExtent(widest_);
}

void TUxCustomListBox::ExtentHandlerChanged(bool wasAssigned, bool isAssigned) {
    // UsesItemWidthHandler depends on whether the handlers are set, so only setting or clearing
    // one restarts the scrolling and the extent; swapping one handler for another does not.
    if (wasAssigned == isAssigned) return;
    ScrollToLeft();
    ResetExtent();
}

void TUxCustomListBox::SetOnDrawItem(TDrawItemEvent value) {
    // Read before the move below overwrites the field; afterwards the former state could not be
    // told.
    const bool was = static_cast<bool>(onDrawItem_);
    onDrawItem_ = std::move(value);
    ExtentHandlerChanged(was, static_cast<bool>(onDrawItem_));
}

void TUxCustomListBox::SetOnGetItemWidth(TGetItemWidthEvent value) {
    const bool was = static_cast<bool>(onGetItemWidth_);
    onGetItemWidth_ = std::move(value);
    ExtentHandlerChanged(was, static_cast<bool>(onGetItemWidth_));
}

// --- Drawing ---

void TUxCustomListBox::DrawListItem(int index, const TRect& rect, TOwnerDrawState state) {
    TCanvas* canvas = Canvas();
    // Font and brush are set afresh for each row, since a selected row drawn earlier leaves its
    // highlight colours on the shared canvas.
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(Color());
    if (index >= 0 && state.Contains(odSelected)) {
        if (!graySelection_ || Focused()) {
            canvas->Brush()->SetColor(clHighlight);
            canvas->Font()->SetColor(clHighlightText);
        } else {
            canvas->Brush()->SetColor(clBtnFace);
            // Text in the button face colour would vanish on the grey selection, so it switches to
            // the button text colour. Both sides go through ColorToRGB to compare actual colours,
            // not system colour names.
            if (ColorToRGB(Font()->Color()) == ColorToRGB(clBtnFace)) canvas->Font()->SetColor(clBtnText);
        }
    }
    if (index >= 0) DrawItem(index, rect, state);
    else canvas->FillRect(rect);
    // Drawn last, so that the row's background does not cover it; a negative index can show the
    // focus too.
    if (state.Contains(odFocused)) canvas->DrawFocusRect(rect);
}

void TUxCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    // A handler replaces the whole default drawing, background included, and finds the font and
    // brush already set by DrawListItem.
    if (onDrawItem_) {
        onDrawItem_(this, Index, Rect, State);
        return;
    }
    TCanvas* canvas = Canvas();
    canvas->FillRect(Rect);
    if (Index < Count()) {
        AnsiString text;
        GetText(Index, text);
        // Centres the text but never starts above the row: in a row from 20 to 35, a height of 13
        // gives (55 - 13) / 2 = 21, while a height of 19 gives 18, raised to 20.
        const int y = std::max(Rect.Top, (Rect.Bottom + Rect.Top - canvas->TextHeight("Wy")) / 2);
        // Mirrored alignment: the text ends 2 pixels short of the right edge.
        if (UseRightToLeftAlignment()) DefaultDrawText(Rect.Right - 2 - ListTextWidth(canvas, text), y, text);
        else DefaultDrawText(Rect.Left + 2, y, text);
    }
}

void TUxCustomListBox::DefaultDrawText(int X, int Y, const AnsiString& S) {
    TCanvas* canvas = Canvas();
    // The reading flag is removed first and then set from the control's present reading order, so
    // an earlier value cannot linger; the other alignment bits are kept.
    const unsigned align = canvas->TextAlign() & ~TA_RTLREADING;
    canvas->SetTextAlign(UseRightToLeftReading() ? align | TA_RTLREADING : align);
    DrawListText(canvas, X, Y, S);
}

void TUxCustomListBox::PaintTo(TCanvas* Target, int X, int Y) {
    TBitmap picture;
    picture.SetSize(Width(), Height());
    picture.Canvas()->Brush()->SetColor(Color());
    picture.Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    // The item drawing (and an OnDrawItem handler) draws on Canvas(): point it at the
    // picture meanwhile.
    TCanvas* canvas = Canvas();
    // The canvas must get this surface back on both ways out, because picture is destroyed at the
    // end of the method.
    QImage* surface = canvas->Image();
    canvas->SetImage(picture.Image());
    try {
        for (int index = TopIndex(), y = 0; index < Count() && y < Height(); ++index) {
            int height = itemHeight_;
            if (style_ == lbOwnerDrawVariable) MeasureItem(index, height);
            canvas->Font()->Assign(Font());
            canvas->Brush()->SetColor(Color());
            // The empty state draws each row without selection or focus marks.
            DrawListItem(index, Rect(0, y, Width(), y + height), TOwnerDrawState());
            y += height;
        }
    } catch (...) {
        canvas->SetImage(surface);
        throw;
    }
    canvas->SetImage(surface);
    const int screenDpi = ScreenPixelsPerInch;
    if (Target->PixelsPerInchX() == screenDpi && Target->PixelsPerInchY() == screenDpi) {
        Target->Draw(X, Y, &picture);
    } else {
        using fw::detail::MulDiv;
        // Scales by the ratio of resolutions to keep the physical size: from a 96 dpi screen to a
        // 192 dpi target, a width of 121 becomes 242.
        const int w = MulDiv(Width(), Target->PixelsPerInchX(), screenDpi);
        const int h = MulDiv(Height(), Target->PixelsPerInchY(), screenDpi);
        Target->StretchDraw(Rect(X, Y, X + w, Y + h), &picture);
    }
}

int TUxCustomListBox::MeasureListItem(int index) {
    // The set height is the starting value, and it stands when OnMeasureItem is absent or leaves
    // it alone.
    int height = itemHeight_;
    MeasureItem(index, height);
    return height;
}

void TUxCustomListBox::MeasureItem(int Index, int& Height) {
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

// --- Notifications, mouse and dragging ---

void TUxCustomListBox::SelectionChanged() { Click(); }

void TUxCustomListBox::ItemDoubleClicked() { TCustomControl::DblClick(); }

void TUxCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    const bool automatic = Button == mbLeft && DragMode() == dmAutomatic && !Shift.Contains(ssDouble);
    // Pressing a line that is already selected drags the selection as it stands, so the press is
    // kept from the base class. Shift without Ctrl is left to the normal handling.
    if (automatic && multiSelect_ && (!Shift.Contains(ssShift) || Shift.Contains(ssCtrl))) {
        const int index = ItemAtPos(Point(X, Y), true);
        if (index >= 0 && Selected(index)) {
            // The early return skips the base class's MouseDown, so the focus is set here.
            if (CanFocus() && !Focused()) SetFocus();
            BeginDrag(false);
            return;
        }
    }
    TOwnerDrawList::MouseDown(Button, Shift, X, Y);
    // Here the list has handled the press first, so the drag starts with the updated selection. In
    // a multi-selection list, Ctrl or Shift means the press only changes the selection.
    if (automatic && !(multiSelect_ && (Shift.Contains(ssCtrl) || Shift.Contains(ssShift)))) {
        ListMouseUp();
        BeginDrag(false);
    }
}

// Replays a plain click, without shift keys, at the present mouse position. MouseDown may have
// withheld the press from the list, and this lets it act once the drag has come to nothing.
void TUxCustomListBox::DragCanceled() {
    const TPoint at = ScreenToClient(MouseCursorPos());
    ListMouseDown(TShiftState(), at.x, at.y);
    ListMouseUp();
}

void TUxCustomListBox::DoEnter() { TOwnerDrawList::DoEnter(); }

void TUxCustomListBox::DoExit() { TOwnerDrawList::DoExit(); }

void TUxCustomListBox::CMFontChanged() {
    TOwnerDrawList::CMFontChanged();
    // Row height, tab stops and line widths are all measured from the font, so they are worked out
    // again after the base class has taken the change.
    ApplyStyle();
}

void TUxCustomListBox::BoundsChanged(const TRect& old) {
    TOwnerDrawList::BoundsChanged(old);
    // Column width derives from Width(); without columns the call does nothing.
    ApplyColumnWidth();
}
