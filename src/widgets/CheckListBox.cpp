// The check list box: item records, states, radio mode, user toggles, drawing of the
// pictures and ini storage of the states.
#include "widgets/CheckListBox.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/kernel/IniFiles.h"
#include "platform/runtime/Filer.h"
#include "platform/kernel/Registry.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/StringUtils.h"
#include "utilities/AppUtils.h"
#include "widgets/CheckItemsStream.h"
#include "utilities/Placement.h"
#include "images/UxResources.h"

// Hangs a heap record on a list item once its state, flag or object is written, and stores the
// pointer in the integer the base list box keeps for that item. FindRecord and GetRecord are the
// way to it: reads cope with an item that has no record, writes make one. Clicks, keys, form
// streams and ini files end in SetState, which keeps one item checked in radio mode, invalidates
// the picture and reports the change. The flags updatingStates_ and readingItems_ bend those steps
// during bulk work. Code that removes an item must free its record first, while the pointer can
// still be read.
struct TUxCheckListBox::Record {
    std::intptr_t data = 0;
    TCheckBoxState state = cbUnchecked;
    bool enabled = true;
};

namespace {

// The pictures of every check list box: 6 columns (unchecked, checked, grayed, then the
// same disabled) by 3 rows (check box, radio button, check mark).
constexpr int kCheckColumns = 6;
constexpr int kCheckRows = 3;

// Loaded on the first call and then shared by the check list boxes of the program, so callers must
// not change it. The constructor takes the cell size from it and DrawCheck copies cells out of it.
TBitmap& CheckBitmap() {
    static std::unique_ptr<TBitmap> bitmap;
    if (!bitmap) {
        bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromResourceName(ux::ResourceModule(), "CHECK_IMAGES");
    }
    return *bitmap;
}

// In the order of the published list: the check settings first, then the list box's.
// A stored form sets the items before a checked index that refers to them.
const bool kCheckListBoxPublished = fw::PublishOnFirstUse([] {
    using C = TUxCheckListBox;
    // The names of an enum stand in the order of its C++ values: ckRadioButtons is entry 1 here
    // and 1 in TCheckKind, so a new kind has to be added at the same place in both.
    fw::Publish<C, TUxCustomListBox>("TUxCheckListBox")
        .Boolean("AllowGrayed", &C::AllowGrayed, &C::SetAllowGrayed, false)
        .Enum("CheckKind", MakeEnumTypeInfo("TCheckKind", {"ckCheckBoxes", "ckRadioButtons", "ckCheckMarks"}),
              &C::CheckKind, &C::SetCheckKind, ckCheckBoxes)
        .Integer("CheckedIndex", &C::CheckedIndex, &C::SetCheckedIndex, -1)
        .Object("IniStorage", MakeClassTypeInfo("TFormPlacement"), &C::IniStorage, &C::SetIniStorage)
        .Boolean("AutoScroll", [](C& c) { return c.AutoScroll(); }, &C::SetAutoScroll, true)
        .Enum("BorderStyle", BorderStyleTypeInfo(), &C::BorderStyle, &C::SetBorderStyle, bsSingle)
        .Integer("Columns", &C::Columns, &C::SetColumns, 0)
        .Boolean("ExtendedSelect", &C::ExtendedSelect, &C::SetExtendedSelect, true)
        .Boolean("GraySelection", &C::GraySelection, &C::SetGraySelection, false)
        .Boolean("IntegralHeight", &C::IntegralHeight, &C::SetIntegralHeight, false)
        .Integer("ItemHeight", &C::ItemHeight, &C::SetItemHeight, 16)
        .Object("Items", StringsClassInfo(), &C::Items, &C::SetItems)
        .Boolean("MultiSelect", &C::MultiSelect, &C::SetMultiSelect, false)
        .Boolean("Sorted", &C::Sorted, &C::SetSorted, false)
        .Enum("Style", MakeEnumTypeInfo("TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable"}),
              &C::Style, &C::SetStyle, lbStandard)
        .Integer("TabWidth", &C::TabWidth, &C::SetTabWidth, 0)
        .InOrder({"AllowGrayed", "CheckKind", "CheckedIndex", "IniStorage", "Align", "AutoScroll", "BorderStyle",
                  "Color", "Columns", "Ctl3D", "DragCursor", "DragMode", "Enabled", "ExtendedSelect", "Font",
                  "GraySelection", "Anchors", "BiDiMode", "Constraints", "DragKind", "ParentBiDiMode", "ImeMode",
                  "ImeName", "IntegralHeight", "ItemHeight", "Items", "MultiSelect", "ParentColor", "ParentCtl3D",
                  "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Sorted", "Style", "TabOrder", "TabWidth",
                  "Visible"})
        .Creatable();
    return true;
});

}  // namespace

// --- TCheckListBoxStrings ---

void TCheckListBoxStrings::Exchange(int Index1, int Index2) {
    // All four values are read before the base exchange, since afterwards the indexes stand for
    // other items. In radio mode, writing unchecked to an Index1 that is still the checked item is
    // refused by SetState; the later write of checked to Index2 then unchecks it, so the pair
    // still ends up swapped.
    auto* box = static_cast<TUxCheckListBox*>(ListBox());
    const TCheckBoxState state1 = box->State(Index1);
    const bool enabled1 = box->ItemEnabled(Index1);
    const TCheckBoxState state2 = box->State(Index2);
    const bool enabled2 = box->ItemEnabled(Index2);
    TUxListBoxStrings::Exchange(Index1, Index2);
    box->SetState(Index1, state2);
    box->SetItemEnabled(Index1, enabled2);
    box->SetState(Index2, state1);
    box->SetItemEnabled(Index2, enabled1);
}

// The state and flag are read at CurIndex before the base moves the item and written back at
// NewIndex, so they arrive whatever the base move does with the item's data.
void TCheckListBoxStrings::Move(int CurIndex, int NewIndex) {
    auto* box = static_cast<TUxCheckListBox*>(ListBox());
    const TCheckBoxState state = box->State(CurIndex);
    const bool enabled = box->ItemEnabled(CurIndex);
    TUxListBoxStrings::Move(CurIndex, NewIndex);
    box->SetState(NewIndex, state);
    box->SetItemEnabled(NewIndex, enabled);
}

// --- TUxCheckListBox ---

TUxCheckListBox::TUxCheckListBox(TComponent* AOwner) : TUxCustomListBox(AOwner) {
    SetAutoScroll(true);
    TBitmap& bitmap = CheckBitmap();
    // One cell is a sixth of the picture's width and a third of its height. A 96 by 39 bitmap
    // would give cells of 16 by 13.
    cellWidth_ = bitmap.Width() / kCheckColumns;
    cellHeight_ = bitmap.Height() / kCheckRows;
    iniLink_ = std::make_unique<TIniLink>();
    iniLink_->OnSave = [this](TObject*) { IniSave(); };
    iniLink_->OnLoad = [this](TObject*) { IniLoad(); };
    ApplyStyle();
}

// The link goes first because its handlers hold this and would read the records. The base list box
// knows the records only as integers, so they are deleted here, while Count and StringData still
// work.
TUxCheckListBox::~TUxCheckListBox() {
    iniLink_.reset();
    for (int i = 0; i < Count(); ++i) delete FindRecord(i);
}

// Gives the control a list whose Exchange and Move carry the states. SetItems also relies on this
// class to recognise that a source belongs to another check list box.
std::unique_ptr<TUxListBoxStrings> TUxCheckListBox::CreateItemList() {
    return std::make_unique<TCheckListBoxStrings>(this);
}

TFormPlacement* TUxCheckListBox::IniStorage() const { return iniLink_->Storage(); }
void TUxCheckListBox::SetIniStorage(TFormPlacement* value) { iniLink_->SetStorage(value); }

// The stored flag keeps its value in radio mode and counts again as soon as the kind is changed
// back.
bool TUxCheckListBox::AllowGrayed() const {
    return allowGrayed_ && (checkKind_ == ckCheckBoxes || checkKind_ == ckCheckMarks);
}

// --- Records ---

TUxCheckListBox::Record* TUxCheckListBox::FindRecord(int Index) const {
    // The base's integer for the item is a Record pointer here, not the caller's item data; 0
    // means that no record was made yet. ListError is the base's answer for a bad index and must
    // not be cast to a pointer.
    const std::intptr_t data = StringData(Index);
    if (data == ListError) ListIndexError(Index);
    return reinterpret_cast<Record*>(data);
}

// Makes the record on demand, so call it only to write. The base stores the new pointer, and
// DeleteString, ResetContent or the destructor frees it.
TUxCheckListBox::Record& TUxCheckListBox::GetRecord(int Index) {
    Record* record = FindRecord(Index);
    if (!record) {
        record = new Record;
        SetStringData(Index, reinterpret_cast<std::intptr_t>(record));
    }
    return *record;
}

// Callers get the value kept inside the record, never the pointer that occupies the base's slot.
// An item without a record answers 0, and reading does not create one.
std::intptr_t TUxCheckListBox::GetItemData(int Index) {
    const Record* record = FindRecord(Index);
    return record ? record->data : 0;
}

void TUxCheckListBox::SetItemData(int Index, std::intptr_t AData) { GetRecord(Index).data = AData; }

void TUxCheckListBox::DeleteString(int Index) {
    // The record is freed and its slot cleared before the base removes the item; later the index
    // would belong to the next item, and the base never gets to see a dangling pointer.
    delete FindRecord(Index);
    SetStringData(Index, 0);
    TUxCustomListBox::DeleteString(Index);
}

void TUxCheckListBox::ResetContent() {
    // Frees the records while the items still exist, clearing each slot as it goes, so that the
    // base empties a list with no pointers left in it.
    for (int i = Count() - 1; i >= 0; --i) {
        delete FindRecord(i);
        SetStringData(i, 0);
    }
    TUxCustomListBox::ResetContent();
}

void TUxCheckListBox::SetItems(TStrings* Value) {
    Items()->BeginUpdate();
    try {
        // The base takes over the items first. States and flags follow only when the source is the
        // item list of a check list box; other string lists carry none. The smaller of the two
        // counts bounds the copy, so neither list is indexed past its end.
        TUxCustomListBox::SetItems(Value);
        if (auto* strings = dynamic_cast<TCheckListBoxStrings*>(Value)) {
            auto* other = static_cast<TUxCheckListBox*>(strings->ListBox());
            const int n = std::min(Count(), other->Count());
            for (int i = 0; i < n; ++i) {
                SetState(i, other->State(i));
                SetItemEnabled(i, other->ItemEnabled(i));
            }
        }
    } catch (...) {
        // EndUpdate has to match BeginUpdate on the failing path too, or the list would stay in
        // its updating state.
        Items()->EndUpdate();
        throw;
    }
    Items()->EndUpdate();
}

// --- States ---

TCheckBoxState TUxCheckListBox::State(int Index) const {
    const Record* record = FindRecord(Index);
    const TCheckBoxState state = record ? record->state : cbUnchecked;
    // A grayed record reads unchecked in radio mode but is not rewritten, so the item can show
    // grayed again after a return to check boxes.
    if (checkKind_ == ckRadioButtons && state != cbChecked) return cbUnchecked;
    return state;
}

bool TUxCheckListBox::Checked(int Index) const {
    const Record* record = FindRecord(Index);
    return record && record->state == cbChecked;
}

bool TUxCheckListBox::ItemEnabled(int Index) const {
    const Record* record = FindRecord(Index);
    // An item without a record counts as enabled, the same default that a new Record has.
    return !record || record->enabled;
}

void TUxCheckListBox::SetChecked(int Index, bool value) { SetState(Index, value ? cbChecked : cbUnchecked); }

void TUxCheckListBox::SetState(int Index, TCheckBoxState value) {
    // An unchanged state stops here, so no record is made and no event runs. KeepOneChecked sets
    // updatingStates_ to get past this test, because it needs the loop below even when its item is
    // already checked.
    if (State(Index) == value && !updatingStates_) return;
    // The checked item of a radio list cannot be unchecked by itself; only checking another item
    // does that.
    if (checkKind_ == ckRadioButtons && value != cbChecked && CheckedIndex() == Index) return;
    GetRecord(Index).state = value;
    if (checkKind_ == ckRadioButtons && value == cbChecked) {
        // The others are written straight into their records. Going through SetState could be
        // refused: with item 1 checked and item 3 just set, CheckedIndex still answers 1, and
        // unchecking 1 would be turned away by the test above.
        for (int i = Count() - 1; i >= 0; --i) {
            if (i == Index || State(i) != cbChecked) continue;
            GetRecord(i).state = cbUnchecked;
            InvalidateCheck(i);
        }
    }
    InvalidateCheck(Index);
    // Only the item asked for is reported, and only after the others are unchecked, so a handler
    // already sees a consistent list.
    if (!IsLoading() && !readingItems_) ChangeItemState(Index);
}

void TUxCheckListBox::SetItemEnabled(int Index, bool value) {
    // Enabling an item that is enabled anyway returns before GetRecord and so makes no record. A
    // real change redraws the whole item, since DrawItem grays the text as well as the picture.
    if (ItemEnabled(Index) == value) return;
    GetRecord(Index).enabled = value;
    InvalidateItem(Index);
}

// The strip never reaches beyond the item. With a check width of 18, an item from 0 to 100 gives 0
// to 18, or 82 to 100 when mirrored; an item only 10 wide gives its full width.
TRect TUxCheckListBox::CheckArea(const TRect& ItemRect) {
    TRect r = ItemRect;
    if (UseRightToLeftAlignment()) r.Left = std::max(r.Left, r.Right - GetCheckWidth());
    else r.Right = std::min(r.Right, r.Left + GetCheckWidth());
    return r;
}

void TUxCheckListBox::InvalidateCheck(int Index) { InvalidateRect(CheckArea(ItemRect(Index))); }

void TUxCheckListBox::InvalidateItem(int Index) { InvalidateRect(ItemRect(Index)); }

int TUxCheckListBox::CheckedIndex() const {
    if (checkKind_ != ckRadioButtons) return -1;
    for (int i = 0; i < Count(); ++i)
        if (State(i) == cbChecked) return i;
    return -1;
}

void TUxCheckListBox::SetCheckedIndex(int value) {
    const bool applies = checkKind_ == ckRadioButtons && Count() > 0;
    // A stored form may give the checked item before the kind and the items: Loaded checks it.
    if (!applies && IsLoading()) checkedWhenLoaded_ = value;
    // Negative values check the first item, since a radio list with items cannot have none
    // checked. An index past the end raises the list index error inside SetState.
    if (applies) SetState(std::max(value, 0), cbChecked);
}

void TUxCheckListBox::KeepOneChecked() {
    if (checkKind_ != ckRadioButtons || Count() == 0) return;
    updatingStates_ = true;
    try {
        // Writes the first checked item again, or item 0 when none is. If items 1 and 3 were
        // checked as check boxes, switching to radio buttons rewrites item 1, and the loop in
        // SetState unchecks 3. The flag is reset on the failing path too, or SetState would stop
        // skipping unchanged states.
        SetState(std::max(CheckedIndex(), 0), cbChecked);
    } catch (...) {
        updatingStates_ = false;
        throw;
    }
    updatingStates_ = false;
}

void TUxCheckListBox::SetCheckKind(TCheckKind value) {
    if (value == checkKind_) return;
    // The new kind must be in place before KeepOneChecked, which does nothing unless the list is
    // in radio mode.
    checkKind_ = value;
    KeepOneChecked();
    Invalidate();
}

void TUxCheckListBox::Loaded() {
    TUxCustomListBox::Loaded();
    // The kept index is applied before KeepOneChecked; the other way round, item 0 would be
    // checked first when the stream marked none. The exchange empties the member, so the index is
    // used once.
    if (const std::optional<int> checked = std::exchange(checkedWhenLoaded_, std::nullopt)) SetCheckedIndex(*checked);
    KeepOneChecked();
}

void TUxCheckListBox::ApplyState(TCheckBoxState AState, bool EnabledOnly) {
    // Radio mode is left out because one state for all items contradicts its single checked item.
    // Each item passes through SetState and is reported separately, while OnClickCheck is left to
    // the caller.
    if (checkKind_ != ckCheckBoxes && checkKind_ != ckCheckMarks) return;
    for (int i = 0; i < Count(); ++i)
        if (!EnabledOnly || ItemEnabled(i)) SetState(i, AState);
}

void TUxCheckListBox::ClickCheck() {
    if (OnClickCheck) OnClickCheck(this);
}

void TUxCheckListBox::ChangeItemState(int Index) {
    if (OnStateChange) OnStateChange(this, Index);
}

// --- User input ---

void TUxCheckListBox::ToggleClickCheck(int Index) {
    // Also covers an index of -1, as when Space is pressed with no current item. A disabled item
    // can be changed by code but not by the user.
    if (Index < 0 || Index >= Count() || !ItemEnabled(Index)) return;
    TCheckBoxState next = cbChecked;
    switch (State(Index)) {
        case cbUnchecked: next = AllowGrayed() ? cbGrayed : cbChecked; break;
        case cbChecked: next = cbUnchecked; break;
        case cbGrayed: next = cbChecked; break;
    }
    // In radio mode a click on the checked item asks for unchecked, which SetState refuses;
    // ClickCheck runs all the same.
    SetState(Index, next);
    ClickCheck();
}

void TUxCheckListBox::KeyPress(char& Key) {
    // The base sees the key first and may change it through the reference; the switch then works
    // on what is left.
    TUxCustomListBox::KeyPress(Key);
    switch (Key) {
        case ' ':
            ToggleClickCheck(ItemIndex());
            // Space is used up here, so nothing after this call treats it as typed text. The plus
            // and minus keys are passed on unchanged.
            Key = 0;
            break;
        case '+':
            ApplyState(cbChecked, true);
            ClickCheck();
            break;
        case '-':
            ApplyState(cbUnchecked, true);
            ClickCheck();
            break;
        default: break;
    }
}

void TUxCheckListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TUxCustomListBox::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // With true as its second argument the position must lie on an existing item, so a press below
    // the last one gives a negative index and toggles nothing.
    const int index = ItemAtPos(Point(X, Y), true);
    if (index < 0) return;
    const TRect item = ItemRect(index);
    if (UseRightToLeftAlignment()) {
        const int d = X - (item.Right - GetCheckWidth());
        if (d > 0 && d < GetCheckWidth()) ToggleClickCheck(index);
    } else if (X - item.Left < GetCheckWidth()) {
        ToggleClickCheck(index);
    }
}

// --- Drawing ---

int TUxCheckListBox::ListItemHeight() {
    if (Style() == lbStandard || (Style() == lbOwnerDrawFixed && !OnDrawItem())) {
        // The canvas may still hold another font, so the list's own is assigned before measuring.
        // A row is never lower than the picture: text 11 high with a cell of 13 gives 13, and a
        // fixed style with an ItemHeight of 16 gives 16.
        Canvas()->Font()->Assign(Font());
        int height = std::max(Canvas()->TextHeight("Wg"), cellHeight_);
        if (Style() == lbOwnerDrawFixed) height = std::max(height, ItemHeight());
        return height;
    }
    return TUxCustomListBox::ListItemHeight();
}

int TUxCheckListBox::GetItemWidth(int Index) { return TUxCustomListBox::GetItemWidth(Index) + GetCheckWidth(); }

void TUxCheckListBox::DrawListItem(int index, const TRect& rect, TOwnerDrawState state) {
    // Passes on only the text part of the row. DrawItem finds the picture's strip again by
    // stepping GetCheckWidth back out of that rectangle, so the two must use the same width: a row
    // starting at 0 gives text from 18 and a strip from 0 to 18.
    TRect text = rect;
    if (UseRightToLeftAlignment()) text.Right -= GetCheckWidth();
    else text.Left += GetCheckWidth();
    TUxCustomListBox::DrawListItem(index, text, state);
}

void TUxCheckListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    if (Index < Count()) {
        // The strip beside the text: left of it, or right of it with mirrored alignment.
        const TRect area = UseRightToLeftAlignment() ? TRect(Rect.Right, Rect.Top, Rect.Right + GetCheckWidth(), Rect.Bottom)
                                                     : TRect(Rect.Left - GetCheckWidth(), Rect.Top, Rect.Left, Rect.Bottom);
        const bool enabled = ItemEnabled(Index);
        // The parameter State hides the method of the same name, hence this->. The font colour is
        // set before the base draws the text, so a disabled item comes out gray.
        DrawCheck(area, this->State(Index), enabled);
        if (!enabled) Canvas()->Font()->SetColor(State.Contains(odSelected) ? clInactiveCaptionText : clGrayText);
    }
    // A standard list is drawn with its OnDrawItem handler taken off for the time of the base
    // call. Both the normal and the failing path put it back, or the control would lose the
    // handler.
    if (Style() == lbStandard && OnDrawItem()) {
        TDrawItemEvent handler = OnDrawItem();
        SetOnDrawItem(nullptr);
        try {
            TUxCustomListBox::DrawItem(Index, Rect, State);
        } catch (...) {
            SetOnDrawItem(handler);
            throw;
        }
        SetOnDrawItem(handler);
        return;
    }
    TUxCustomListBox::DrawItem(Index, Rect, State);
}

void TUxCheckListBox::DrawCheck(const TRect& R, TCheckBoxState AState, bool AEnabled) {
    TBitmap& bitmap = CheckBitmap();
    // Kind picks the row, and the enabled flag and state the column. A disabled, checked radio
    // button is 1 * 6 + 3 + 1 = 10, thus column 4 of row 1; with cells of 16 by 13 its source
    // starts at 64, 13.
    const int cell = static_cast<int>(checkKind_) * kCheckColumns + (AEnabled ? 0 : 3) + static_cast<int>(AState);
    const int sx = (cell % kCheckColumns) * cellWidth_;
    const int sy = (cell / kCheckColumns) * cellHeight_;
    const int left = R.Left + (R.Width() - cellWidth_) / 2;
    const int top = R.Top + (R.Height() - cellHeight_) / 2;
    TCanvas* canvas = Canvas();
    const TColor saved = canvas->Brush()->Color();
    // BrushCopy puts the brush colour where the bitmap has its transparent colour, so the brush
    // takes the list's background. The old colour is restored because the item's text is drawn on
    // the same canvas afterwards.
    canvas->Brush()->SetColor(Color());
    try {
        canvas->BrushCopy(TRect(left, top, left + cellWidth_, top + cellHeight_), &bitmap,
                          TRect(sx, sy, sx + cellWidth_, sy + cellHeight_), bitmap.TransparentColor());
    } catch (...) {
        canvas->Brush()->SetColor(saved);
        throw;
    }
    canvas->Brush()->SetColor(saved);
}

// --- Form stream ---

std::vector<ux::TCheckItem> TUxCheckListBox::ItemRecords() {
    // States are taken through State, so a grayed record in radio mode is written as unchecked.
    std::vector<ux::TCheckItem> items;
    for (int i = 0; i < Count(); ++i) items.push_back({Items()->Strings(i), State(i), ItemEnabled(i)});
    return items;
}

void TUxCheckListBox::WriteItems(TStream* Stream) { ux::WriteCheckItems(Stream, ItemRecords()); }

// The whole list is read before TakeItems touches the control, so an error in the stream is raised
// while the old items are still there. Set the stream version beforehand, as it decides the layout
// expected.
void TUxCheckListBox::ReadItems(TStream* Stream) { TakeItems(ux::ReadCheckItems(Stream, streamVersion_)); }

void TUxCheckListBox::DefineProperties(TFiler* Filer) {
    TUxCustomListBox::DefineProperties(Filer);
    // The version is defined ahead of the items because reading them depends on it. A stream
    // without it leaves streamVersion_ as it was, which is 0 in a new control.
    Filer->DefineProperty(
        "InternalVersion", [this](TReader* Reader) { streamVersion_ = Reader->ReadInteger(); },
        [](TWriter* Writer) { Writer->WriteInteger(ux::CheckItemsVersion); }, Filer->Ancestor() == nullptr);
    Filer->DefineProperty(
        "Strings", [this](TReader* Reader) { TakeItems(ux::ReadCheckItems(Reader, streamVersion_)); },
        [this](TWriter* Writer) { ux::WriteCheckItems(Writer, ItemRecords()); },
        ItemsStored(dynamic_cast<TUxCheckListBox*>(Filer->Ancestor())));
}

void TUxCheckListBox::TakeItems(const std::vector<ux::TCheckItem>& items) {
    Items()->BeginUpdate();
    readingItems_ = true;
    try {
        Items()->Clear();
        for (const ux::TCheckItem& item : items) {
            // Add answers where the item really went, which in a sorted list need not be the end,
            // so state and flag go to that index. If a stream marks two items checked in radio
            // mode, the later one wins, as each checked write unchecks the rest.
            const int index = Items()->Add(item.text);
            SetState(index, item.state);
            SetItemEnabled(index, item.enabled);
        }
        // Runs while readingItems_ is still set, so checking a first item for a stream that marked
        // none stays silent as well.
        KeepOneChecked();
    } catch (...) {
        readingItems_ = false;
        Items()->EndUpdate();
        throw;
    }
    readingItems_ = false;
    Items()->EndUpdate();
}

bool TUxCheckListBox::ItemsStored(TUxCheckListBox* Ancestor) {
    // Items are compared one by one only when both lists have the same number. With 3 in the
    // ancestor and 4 here the answer is true at once.
    if (Ancestor && Ancestor->Count() == Count() && Count() > 0) {
        for (int i = 0; i < Count(); ++i) {
            if (CompareText(Items()->Strings(i), Ancestor->Items()->Strings(i)) != 0 ||
                State(i) != Ancestor->State(i) || ItemEnabled(i) != Ancestor->ItemEnabled(i))
                return true;
        }
        return false;
    }
    return Count() > 0;
}

// --- Ini storage ---

void TUxCheckListBox::SaveStatesTo(TObject* IniFile, const AnsiString& Section) {
    // One change of the file: the old states stay until the new ones are stored whole.
    ux::IniChangeAsOne(IniFile, [&] {
        // Clears entries of an earlier, longer list: after saving 10 items and then 6, Item6 to
        // Item9 would otherwise remain.
        ux::IniEraseSection(IniFile, Section);
        ux::IniWriteInteger(IniFile, Section, "Count", Count());
        for (int i = 0; i < Count(); ++i) ux::IniWriteInteger(IniFile, Section, "Item" + IntToStr(i), State(i));
    });
}

void TUxCheckListBox::RestoreStatesFrom(TObject* IniFile, const AnsiString& Section) {
    // The states of one save, though another program saves them meanwhile.
    ux::IniReadAsOne(IniFile, [&] {
        // A missing section reads as a count of 0 and changes nothing. With 10 states stored and 6
        // items present only the first 6 are used; with fewer stored, the remaining items keep
        // their states.
        const int count = std::min(ux::IniReadInteger(IniFile, Section, "Count", 0), Count());
        for (int i = 0; i < count; ++i) {
            const int value = ux::IniReadInteger(IniFile, Section, "Item" + IntToStr(i), 0);
            // The file can hold any number, so only the values of checked and grayed are accepted;
            // a 7, for example, becomes unchecked.
            SetState(i, value == cbChecked ? cbChecked : value == cbGrayed ? cbGrayed : cbUnchecked);
            if (checkKind_ == ckRadioButtons && State(i) == cbChecked) break;
        }
    });
}

void TUxCheckListBox::SaveStates(TIniFile* IniFile) { SaveStatesTo(IniFile, ux::GetDefaultSection(this)); }
void TUxCheckListBox::RestoreStates(TIniFile* IniFile) { RestoreStatesFrom(IniFile, ux::GetDefaultSection(this)); }
void TUxCheckListBox::SaveStatesReg(TRegIniFile* IniFile) { SaveStatesTo(IniFile, ux::GetDefaultSection(this)); }
void TUxCheckListBox::RestoreStatesReg(TRegIniFile* IniFile) { RestoreStatesFrom(IniFile, ux::GetDefaultSection(this)); }

void TUxCheckListBox::IniSave() {
    TObject* ini = iniLink_->GetIniObject();
    // A control without a name, or a link without an ini object, neither saves nor loads.
    // Otherwise the link's root section goes in front of the default section, and IniLoad must
    // build the same name to find what was saved.
    if (Name().IsEmpty() || !ini) return;
    SaveStatesTo(ini, iniLink_->GetRootSection() + ux::GetDefaultSection(this));
}

void TUxCheckListBox::IniLoad() {
    TObject* ini = iniLink_->GetIniObject();
    if (Name().IsEmpty() || !ini) return;
    RestoreStatesFrom(ini, iniLink_->GetRootSection() + ux::GetDefaultSection(this));
}
