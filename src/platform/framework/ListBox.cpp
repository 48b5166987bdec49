// TCustomListBox over QListWidget. Changes of the choice made by code run inside a
// quiet bracket, so that only the user's changes reach OnClick.
#include "platform/framework/ListBox.h"

#include <algorithm>

#include <QListWidget>
#include <QScrollBar>

#include "platform/framework/ItemLists.h"
#include "platform/framework/NestingCount.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/WidgetStyle.h"

using namespace fw::detail;

using Quiet = NestingCount;

namespace fw::detail {

class ListItems : public ItemWidgetList {
public:
    explicit ListItems(TCustomListBox* box) : box_(box) {}

    int ItemCount() const override { return List()->count(); }
    QString ItemText(int index) const override { return List()->item(index)->text(); }
    void SetItemText(int index, const QString& text) override { List()->item(index)->setText(text); }
    TObject* ItemObject(int index) const override {
        return reinterpret_cast<TObject*>(List()->item(index)->data(Qt::UserRole).value<quintptr>());
    }
    void SetItemObject(int index, TObject* object) override {
        List()->item(index)->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    }
    void InsertItem(int index, const QString& text) override {
        Quiet quiet(box_->quiet_);
        List()->insertItem(index, text);
    }
    void RemoveItem(int index) override {
        Quiet quiet(box_->quiet_);
        delete List()->takeItem(index);
    }
    void ClearItems() override {
        Quiet quiet(box_->quiet_);
        List()->clear();
    }
    void SetUpdating(bool updating) override { List()->setUpdatesEnabled(!updating); }

private:
    QListWidget* List() const { return box_->ListWidget(); }
    TCustomListBox* box_;
};

}  // namespace fw::detail

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner, new QListWidget),
      list_(std::make_unique<ListItems>(this)),
      items_(std::make_unique<TItemStrings>(*list_)) {
    // Clicks and double clicks come from the list's own signals.
    SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption});
    QListWidget* list = ListWidget();
    list->setUniformItemSizes(true);
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { UserChangedSelection(); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [this] { Guarded(this, [this] { DblClick(); }); });
    ApplySelectionMode();
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    ApplyWidgetFont();
}

TCustomListBox::~TCustomListBox() = default;

QListWidget* TCustomListBox::ListWidget() const { return static_cast<QListWidget*>(Widget()); }

TStrings* TCustomListBox::Items() const { return items_.get(); }
void TCustomListBox::SetItems(TStrings* value) { items_->Assign(value); }

void TCustomListBox::UserChangedSelection() {
    if (quiet_ > 0 || IsLoading()) return;
    Guarded(this, [this] { Click(); });
}

int TCustomListBox::ItemIndex() const {
    const QListWidget* list = ListWidget();
    if (!multiSelect_) {
        const QList<QListWidgetItem*> chosen = list->selectedItems();
        return chosen.isEmpty() ? -1 : list->row(chosen.front());
    }
    return list->currentRow();
}

void TCustomListBox::SetItemIndex(int value) {
    Quiet quiet(quiet_);
    QListWidget* list = ListWidget();
    if (value < 0 || value >= list->count()) {
        if (!multiSelect_) list->clearSelection();
        list->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        return;
    }
    if (multiSelect_) list->setCurrentRow(value, QItemSelectionModel::NoUpdate);
    else list->setCurrentRow(value, QItemSelectionModel::ClearAndSelect);
}

void TCustomListBox::ApplySelectionMode() {
    QAbstractItemView::SelectionMode mode = QAbstractItemView::SingleSelection;
    if (multiSelect_) mode = extendedSelect_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::MultiSelection;
    ListWidget()->setSelectionMode(mode);
}

void TCustomListBox::SetMultiSelect(bool value) {
    if (multiSelect_ == value) return;
    Quiet quiet(quiet_);
    const int chosen = ItemIndex();
    multiSelect_ = value;
    ApplySelectionMode();
    if (!value) SetItemIndex(chosen);
}

void TCustomListBox::SetExtendedSelect(bool value) {
    extendedSelect_ = value;
    ApplySelectionMode();
}

bool TCustomListBox::Selected(int Index) const {
    const QListWidgetItem* item = ListWidget()->item(Index);
    if (!item) throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
    return item->isSelected();
}

void TCustomListBox::SetSelected(int Index, bool value) {
    QListWidgetItem* item = ListWidget()->item(Index);
    if (!item) throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
    Quiet quiet(quiet_);
    if (!multiSelect_) {
        if (value) SetItemIndex(Index);
        else if (item->isSelected()) SetItemIndex(-1);
        return;
    }
    item->setSelected(value);
}

int TCustomListBox::SelCount() const {
    if (!multiSelect_) return -1;
    return static_cast<int>(ListWidget()->selectedItems().size());
}

bool TCustomListBox::Sorted() const { return items_->Sorted(); }
void TCustomListBox::SetSorted(bool value) { items_->SetSorted(value); }

int TCustomListBox::TopIndex() const {
    const QListWidget* list = ListWidget();
    const QListWidgetItem* item = list->itemAt(1, 1);
    return item ? list->row(item) : 0;
}

void TCustomListBox::SetTopIndex(int value) {
    QListWidget* list = ListWidget();
    if (QListWidgetItem* item = list->item(value)) list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
    const QListWidget* list = ListWidget();
    const QPoint p = list->viewport()->mapFrom(list, QPoint(Pos.x, Pos.y));
    if (const QListWidgetItem* item = list->itemAt(p)) return list->row(item);
    return Existing ? -1 : list->count();
}

TRect TCustomListBox::ItemRect(int Index) const {
    const QListWidget* list = ListWidget();
    const QListWidgetItem* item = list->item(Index);
    if (!item) return TRect{};
    const QRect r = list->visualItemRect(item).translated(list->viewport()->pos());
    return TRectOf(r);
}

void TCustomListBox::Clear() { items_->Clear(); }

void TCustomListBox::ApplyWidgetFont() {
    TWinControl::ApplyWidgetFont();
    ApplyTextColor(Widget(), Font()->Color());
}

void TCustomListBox::ApplyWidgetColor() { ApplyBackground(Widget(), Color(), QPalette::Base); }
