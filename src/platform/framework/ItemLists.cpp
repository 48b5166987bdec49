/*
 * Carries string-list calls through to a list widget and renders owner-drawn items into images.
 * TItemStrings keeps no copy of the items: it checks the index, converts the text and passes the
 * call on, adding only the choice of position when sorted. For painting, OwnerDrawDelegate turns
 * Qt's item state into the framework's and draws the image its render callback returns.
 * PaintOwnerDrawnItem makes such an image by lending the canvas a temporary target.
 */
#include "platform/framework/ItemLists.h"

#include <algorithm>

#include <QImage>
#include <QPainter>

#include "platform/framework/QtBridge.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ResourceStrings.h"
#include "platform/runtime/StringUtils.h"

namespace fw::detail {

void TItemStrings::CheckIndex(int index, int last) const {
    if (index < 0 || index > last) throw EStringListError(Format(SListIndexError, index));
}

AnsiString TItemStrings::Get(int Index) const {
    CheckIndex(Index, GetCount() - 1);
    return AnsiText(list_.ItemText(Index));
}

TObject* TItemStrings::GetObject(int Index) const {
    CheckIndex(Index, GetCount() - 1);
    return list_.ItemObject(Index);
}

void TItemStrings::Put(int Index, const AnsiString& S) {
    CheckIndex(Index, GetCount() - 1);
    list_.SetItemText(Index, QText(S));
}

void TItemStrings::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index, GetCount() - 1);
    list_.SetItemObject(Index, AObject);
}

void TItemStrings::Delete(int Index) {
    CheckIndex(Index, GetCount() - 1);
    list_.RemoveItem(Index);
}

void TItemStrings::Insert(int Index, const AnsiString& S) {
    // The count itself is allowed here, unlike in the other calls, so a line can be put after the
    // last one.
    CheckIndex(Index, GetCount());
    list_.InsertItem(Index, QText(S));
}

// Binary search for the place after any equal items, so equal texts keep the order they were added
// in. For "B" in a, b, b, c: the middle 2 is not greater, so low is 3; then c is greater, so 3 is
// returned. It relies on the items being in order, which Put and Insert do not maintain.
int TItemStrings::SortedPosition(const AnsiString& S) const {
    int low = 0;
    int high = GetCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (AnsiCompareText(Get(middle), S) <= 0) low = middle + 1;
        else high = middle;
    }
    return low;
}

int TItemStrings::Add(const AnsiString& S) { return AddObject(S, nullptr); }

int TItemStrings::AddObject(const AnsiString& S, TObject* AObject) {
    const int index = sorted_ ? SortedPosition(S) : GetCount();
    list_.InsertItem(index, QText(S));
    if (AObject) list_.SetItemObject(index, AObject);
    return index;
}

void TItemStrings::SetSorted(bool value) {
    if (sorted_ == value) return;
    sorted_ = value;
    if (!value || GetCount() < 2) return;
    // Texts and objects are copied out first because Clear empties the widget's list, their only
    // store here. sorted_ is already set, so each AddObject below finds its sorted place.
    TStringList lines;
    for (int i = 0; i < GetCount(); ++i) lines.AddObject(Get(i), GetObject(i));
    BeginUpdate();
    Clear();
    for (int i = 0; i < lines.Count(); ++i) AddObject(lines.Strings(i), lines.Objects(i));
    EndUpdate();
}

QImage PaintOwnerDrawnItem(TCanvas* canvas, QSize size, TOwnerDrawState state, TColor color, TFont* font,
                           const std::function<void(const TRect& rect)>& draw) {
    // At least one pixel each way, since a QImage of zero size is null and cannot be painted on.
    const int width = std::max(1, size.width());
    const int height = std::max(1, size.height());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    canvas->SetImage(&image);
    canvas->Font()->Assign(font);
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    if (state.Contains(odSelected)) {
        canvas->Brush()->SetColor(clHighlight);
        canvas->Font()->SetColor(clHighlightText);
    }
    const TRect rect = Rect(0, 0, width, height);
    try {
        draw(rect);
    } catch (...) {
        // The image is local to this function, so the canvas must let go of it on the error path
        // as well.
        canvas->SetImage(nullptr);
        throw;
    }
    if (state.Contains(odFocused) && !state.Contains(odNoFocusRect)) canvas->DrawFocusRect(rect);
    canvas->SetImage(nullptr);
    return image;
}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected) state << odSelected;
    if (option.state & QStyle::State_HasFocus) state << odFocused;
    if (!(option.state & QStyle::State_Enabled)) state << odDisabled << odGrayed;
    // Drawn unscaled at the item's corner, so render must return an image of the size it was
    // given.
    painter->drawImage(option.rect.topLeft(), render_(index.row(), option.rect.size(), state));
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), itemHeight_());
}

}  // namespace fw::detail
