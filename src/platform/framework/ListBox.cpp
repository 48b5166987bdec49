// TCustomListBox over QListWidget. Changes of the choice made by code run inside a
// quiet bracket, so that only the user's changes reach OnClick.
#include "platform/framework/ListBox.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextOption>

#include "platform/framework/ItemLists.h"
#include "platform/framework/NestingCount.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/WidgetStyle.h"

using namespace fw::detail;

using Quiet = NestingCount;

namespace fw::detail {

// The Qt list with a horizontal scroll range of the box's own (HorizontalExtent) and
// lines whose tabs expand to the box's tab stop. Only the left button chooses lines
// (the right and middle buttons are the control's mouse events alone), and a list of
// a single choice keeps its line where Qt would take it away on Ctrl.
class LineListWidget : public QListWidget {
public:
    int extent = -1;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) QListWidget::mousePressEvent(e);
    }
    // Releases and double clicks are filtered like presses, so the base class never gets the
    // release of a press it was not shown.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) QListWidget::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) QListWidget::mouseDoubleClickEvent(e);
    }
    // For a Ctrl click on the chosen line of a single-choice list Qt answers Deselect. NoUpdate in
    // its place keeps the line, and as the selection does not change, no click follows from it.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
        if (selectionMode() == SingleSelection && command.testFlag(QItemSelectionModel::Deselect))
            return QItemSelectionModel::NoUpdate;
        return command;
    }

    // The base class works out its own range first, so the box's range has to be written after it.
    // With an extent of 300 and a viewport 200 wide the bar runs from 0 to 100; with an extent of
    // 150 the range is 0 to 0 and there is nothing to scroll.
    void updateGeometries() override {
        QListWidget::updateGeometries();
        if (extent < 0) return;
        QScrollBar* bar = horizontalScrollBar();
        const int page = std::max(1, viewport()->width());
        bar->setPageStep(page);
        bar->setSingleStep(8);
        bar->setRange(0, std::max(0, extent - page));
    }
};

// Draws and measures the lines. The list box writes the three fields below and then asks the list
// for a new layout or a repaint, since the delegate itself triggers neither.
class TabbedLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // In pixels, as TabStopPixels gives it; 0 leaves tabs to the style.
    int tabStop = 0;
    int lineHeight = 0;  // 0: the height the style gives the line
    bool rightToLeftReading = false;

    // Takes one of three ways: the plain Qt painting, the style with a changed reading direction,
    // or, for a line with tabs and a tab stop, the style for the background and a text drawn here.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // AlignAbsolute is needed because the right-to-left direction set below would otherwise
        // turn AlignLeft into the right edge.
        if (rightToLeftReading) {
            // Read right to left; the lines stay at the left edge unless the list is mirrored.
            if (option.direction == Qt::LeftToRight)
                opt.displayAlignment = Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter;
            opt.direction = Qt::RightToLeft;
        }
        if (tabStop <= 0 || !opt.text.contains(QLatin1Char('\t'))) {
            // The base paint fills its own copy from the untouched option and would lose the
            // direction set above, so the prepared copy goes straight to the style.
            if (rightToLeftReading) {
                const QWidget* widget = opt.widget;
                (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
                return;
            }
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The text is kept aside and cleared from the option, so that the style draws the
        // background, selection and focus without it; the text then goes on top with its tab
        // stops.
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        // The same margin as in sizeHint; both must change together, or a line with tabs is
        // measured narrower or wider than it is drawn.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                    : QPalette::Text));
        QTextOption layout(opt.displayAlignment);
        layout.setTextDirection(opt.direction);
        layout.setWrapMode(QTextOption::NoWrap);
        layout.setTabStopDistance(tabStop);
        painter->drawText(QRectF(opt.rect.adjusted(margin, 0, -margin, 0)), text, layout);
        painter->restore();
    }

    // A line with tabs is measured with the tabs expanded, plus the margin on both sides. With a
    // tab stop of 40 and a margin of 3, a short word, a tab and a word 7 wide need 40 + 7 + 6 = 53
    // pixels.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (tabStop > 0 && text.contains(QLatin1Char('\t'))) {
            const QWidget* widget = option.widget;
            QStyle* style = widget ? widget->style() : QApplication::style();
            const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
            const QFontMetrics metrics(widget ? widget->font() : option.font);
            size.setWidth(metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, text, tabStop).width() + 2 * margin);
        }
        // A height set by the box wins over the style's, for lines with and without tabs.
        if (lineHeight > 0) size.setHeight(lineHeight);
        return size;
    }
};

// Lets the item strings work on the Qt list: each call changes the widget first and then tells the
// box through its ItemInserted, ItemRemoved and ItemsCleared hooks. It does not own the box.
class ListItems : public ItemWidgetList {
public:
    explicit ListItems(TCustomListBox* box) : box_(box) {}

    int ItemCount() const override { return List()->count(); }
    QString ItemText(int index) const override { return List()->item(index)->text(); }
    // A changed text is reported as the old line taken out and a new one put in at the same index.
    // The old text must be read before setText overwrites it.
    void SetItemText(int index, const QString& text) override {
        const AnsiString old = AnsiText(List()->item(index)->text());
        List()->item(index)->setText(text);
        box_->ItemRemoved(old);
        box_->ItemInserted(index);
    }
    // The object's address is kept as a number in the item's user data. An item without one gives
    // 0, thus nullptr; deleting the item does not delete the object.
    TObject* ItemObject(int index) const override {
        return reinterpret_cast<TObject*>(List()->item(index)->data(Qt::UserRole).value<quintptr>());
    }
    void SetItemObject(int index, TObject* object) override {
        List()->item(index)->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    }
    // The quiet bracket lasts until the hook has returned, so a choice changed inside ItemInserted
    // raises no OnClick either.
    void InsertItem(int index, const QString& text) override {
        Quiet quiet(box_->quiet_);
        List()->insertItem(index, text);
        box_->ItemInserted(index);
    }
    // Taking out the chosen line changes the selection, which the bracket keeps from OnClick.
    // takeItem hands the item over to the caller, so it is deleted here, after its text was read
    // for the hook.
    void RemoveItem(int index) override {
        Quiet quiet(box_->quiet_);
        QListWidgetItem* item = List()->takeItem(index);
        const AnsiString text = item ? AnsiText(item->text()) : AnsiString();
        delete item;
        box_->ItemRemoved(text);
    }
    void ClearItems() override {
        Quiet quiet(box_->quiet_);
        List()->clear();
        box_->ItemsCleared();
    }
    void SetUpdating(bool updating) override { List()->setUpdatesEnabled(!updating); }

private:
    QListWidget* List() const { return box_->ListWidget(); }
    TCustomListBox* box_;
};

}  // namespace fw::detail

// list_ is declared before items_ in the class, so the adapter exists when the strings are bound
// to it and outlives them on destruction.
TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner, new LineListWidget),
      list_(std::make_unique<ListItems>(this)),
      items_(std::make_unique<TItemStrings>(*list_)) {
    // Clicks come from the list's own signal of a changed choice.
    SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption, csDoubleClicks});
    QListWidget* list = ListWidget();
    // Qt then measures the first line only and uses its size for all; SetHorizontalExtent turns
    // this off when an extent is set.
    list->setUniformItemSizes(true);
    // setItemDelegate does not take ownership; the delegate goes away with the list because the
    // list is its parent.
    list->setItemDelegate(new TabbedLineDelegate(list));
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] { UserChangedSelection(); });
    ApplySelectionMode();
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    SetColor(clWindow);
    ApplyWidgetFont();
}

// Defined here because the header only declares the two classes held by unique_ptr, and deleting
// them needs their full definitions.
TCustomListBox::~TCustomListBox() = default;

QListWidget* TCustomListBox::ListWidget() const { return static_cast<QListWidget*>(Widget()); }

TStrings* TCustomListBox::Items() const { return items_.get(); }
void TCustomListBox::SetItems(TStrings* value) { items_->Assign(value); }

// Qt signals changes made by code and by the user alike; the quiet count and the loading state
// tell them apart.
void TCustomListBox::UserChangedSelection() {
    if (quiet_ > 0 || IsLoading()) return;
    Guarded(this, [this] { Click(); });
}

// With a single choice the selected line counts, since Qt can have a current row that is not
// selected. With MultiSelect it is the current row, whether that line is selected or not.
int TCustomListBox::ItemIndex() const {
    const QListWidget* list = ListWidget();
    if (!multiSelect_) {
        const QList<QListWidgetItem*> chosen = list->selectedItems();
        return chosen.isEmpty() ? -1 : list->row(chosen.front());
    }
    return list->currentRow();
}

// An index outside the lines means none. With MultiSelect only the current row moves and the
// selected lines stay as they are; with a single choice the line replaces the one chosen before.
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

// Without MultiSelect the mode stays single whatever the value; it is kept and takes effect once
// MultiSelect is switched on.
void TCustomListBox::SetExtendedSelect(bool value) {
    extendedSelect_ = value;
    ApplySelectionMode();
}

bool TCustomListBox::Selected(int Index) const {
    const QListWidgetItem* item = ListWidget()->item(Index);
    if (!item) throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
    return item->isSelected();
}

// With a single choice, selecting goes through SetItemIndex so that the former line is dropped,
// and deselecting a line that is not chosen leaves the chosen one alone.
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

// A list of a single choice answers -1, not 0 or 1, so callers must not take the result for a
// plain count.
int TCustomListBox::SelCount() const {
    if (!multiSelect_) return -1;
    return static_cast<int>(ListWidget()->selectedItems().size());
}

bool TCustomListBox::Sorted() const { return items_->Sorted(); }
void TCustomListBox::SetSorted(bool value) { items_->SetSorted(value); }

// Looks up the line one pixel inside the viewport's corner. A line partly scrolled off at the top
// still counts as the first one; an empty list gives 0.
int TCustomListBox::TopIndex() const {
    const QListWidget* list = ListWidget();
    const QListWidgetItem* item = list->itemAt(1, 1);
    return item ? list->row(item) : 0;
}

// item() gives null for an index outside the lines, so such a value changes nothing.
void TCustomListBox::SetTopIndex(int value) {
    QListWidget* list = ListWidget();
    if (QListWidgetItem* item = list->item(value)) list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

// Pos counts from the corner of the whole widget, itemAt from the viewport inside the frame. With
// a frame of 1 pixel, (5, 1) becomes (4, 0). Below the last of three lines the answer is -1, or 3
// when Existing is false.
int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) const {
    const QListWidget* list = ListWidget();
    const QPoint p = list->viewport()->mapFrom(list, QPoint(Pos.x, Pos.y));
    if (const QListWidgetItem* item = list->itemAt(p)) return list->row(item);
    return Existing ? -1 : list->count();
}

// The way back from ItemAtPos: the viewport's offset is added to get widget coordinates. An index
// outside the lines gives an empty rectangle.
TRect TCustomListBox::ItemRect(int Index) const {
    const QListWidget* list = ListWidget();
    const QListWidgetItem* item = list->item(Index);
    if (!item) return TRect{};
    const QRect r = list->visualItemRect(item).translated(list->viewport()->pos());
    return TRectOf(r);
}

void TCustomListBox::Clear() { items_->Clear(); }

// A Qt font carries no colour, so the colour of Font() is applied separately after the base class
// has set the font.
void TCustomListBox::ApplyWidgetFont() {
    TWinControl::ApplyWidgetFont();
    ApplyTextColor(Widget(), Font()->Color());
}

// Base is the palette role item views fill their background with.
void TCustomListBox::ApplyWidgetColor() { ApplyBackground(Widget(), Color(), QPalette::Base); }

// --- Horizontal extent, whole lines and tab stops ---

void TCustomListBox::SetHorizontalExtent(int value) {
    // Any negative value becomes -1, the unset state. The extent is kept twice: the widget's copy
    // sets the scroll range, extent_ answers HorizontalExtent.
    auto* list = static_cast<LineListWidget*>(ListWidget());
    value = std::max(-1, value);
    if (value == list->extent) return;
    list->extent = value;
    extent_ = value;
    // Lines of their own widths (not all of the first one's), so that a wide line is
    // shown whole when it is scrolled to.
    list->setUniformItemSizes(value < 0);
    // With an extent the lines may run past the viewport, where eliding would cut them with dots
    // instead of letting them scroll.
    list->setTextElideMode(value < 0 ? Qt::ElideRight : Qt::ElideNone);
    // The new layout also runs updateGeometries, which puts the new range on the scroll bar.
    list->doItemsLayout();
}

void TCustomListBox::ScrollToLeft() { ListWidget()->horizontalScrollBar()->setValue(0); }

// Takes the height set by SetItemHeight, else that of the first line, else one worked out from the
// style. The result is at least 1, which IntegralHeightFor relies on when it divides by it.
int TCustomListBox::ItemHeight() const {
    if (itemHeight_ > 0) return itemHeight_;
    const QListWidget* list = ListWidget();
    if (list->count() > 0) return std::max(1, list->sizeHintForRow(0));
    // Without lines there is nothing to measure, so the style is asked for the size of an item
    // with a sample text in the list's font.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.text = QStringLiteral("Wg");
    option.features |= QStyleOptionViewItem::HasDisplay;
    return std::max(1, list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).height());
}

void TCustomListBox::SetItemHeight(int value) {
    if (value < 1 || value == itemHeight_) return;
    itemHeight_ = value;
    static_cast<TabbedLineDelegate*>(ListWidget()->itemDelegate())->lineHeight = value;
    ListWidget()->doItemsLayout();
    // Setting the bounds to their present values looks idle, but SetBounds fits the height again
    // to the new line height.
    if (integralHeight_) SetBounds(Left(), Top(), Width(), Height());
}

// Every value other than bsNone counts as bsSingle. The frame's width enters the whole-line
// height, hence the new fit.
void TCustomListBox::SetBorderStyle(TBorderStyle value) {
    value = value == bsNone ? bsNone : bsSingle;
    if (value == borderStyle_) return;
    borderStyle_ = value;
    ListWidget()->setFrameShape(value == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    if (integralHeight_) SetBounds(Left(), Top(), Width(), Height());
}

// Takes off the frame and the scroll bar, rounds down to whole lines and adds both again. For a
// height of 97 with a frame of 1 and lines of 16: 95 / 16 gives 5 lines, so 2 + 80 = 82. A height
// of 15 holds no line and is returned as it is.
int TCustomListBox::IntegralHeightFor(int height) const {
    const QListWidget* list = ListWidget();
    const int frame = 2 * list->frameWidth();
    const QScrollBar* bar = list->horizontalScrollBar();
    // isVisibleTo answers for the bar within the list, so it also counts while the list itself is
    // not on screen yet.
    const int barHeight = bar->isVisibleTo(list) ? bar->sizeHint().height() : 0;
    const int rowHeight = ItemHeight();
    const int rows = (height - frame - barHeight) / rowHeight;
    return rows >= 1 ? frame + barHeight + rows * rowHeight : height;
}

// Fitting a fitted height changes nothing (82 gives 82 again) while lines, frame and bar stay the
// same, so the setters may call this freely with the present bounds.
void TCustomListBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (integralHeight_ && !IsLoading()) AHeight = IntegralHeightFor(AHeight);
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomListBox::Loaded() {
    TWinControl::Loaded();
    if (integralHeight_) SetBounds(Left(), Top(), Width(), Height());
}

// Switching it off keeps the shrunken height, since the height once asked for is not stored.
void TCustomListBox::SetIntegralHeight(bool value) {
    if (value == integralHeight_) return;
    integralHeight_ = value;
    SetBounds(Left(), Top(), Width(), Height());
}

void TCustomListBox::SetTabWidth(int value) {
    value = std::max(0, value);
    if (value == tabWidth_) return;
    tabWidth_ = value;
    // The delegate holds pixels, not quarters, so each change of the width or the font has to be
    // carried over to it.
    static_cast<TabbedLineDelegate*>(ListWidget()->itemDelegate())->tabStop = TabStopPixels();
    ListWidget()->doItemsLayout();
}

// With a "0" 8 pixels wide and a TabWidth of 16 the stop is 8 * 16 / 4 = 32 pixels.
int TCustomListBox::TabStopPixels() const {
    if (tabWidth_ <= 0) return 0;
    const QFontMetrics metrics(ListWidget()->font());
    return static_cast<int>(std::nearbyint(metrics.horizontalAdvance(QLatin1Char('0')) * tabWidth_ * 0.25));
}

// Alignment and reading are separate: the first mirrors the whole widget through its layout
// direction, the second only reaches the delegate, which the repaint then makes visible.
void TCustomListBox::CMBiDiModeChanged() {
    TWinControl::CMBiDiModeChanged();
    QListWidget* list = ListWidget();
    list->setLayoutDirection(UseRightToLeftAlignment() ? Qt::RightToLeft : Qt::LeftToRight);
    static_cast<TabbedLineDelegate*>(list->itemDelegate())->rightToLeftReading = UseRightToLeftReading();
    list->viewport()->update();
}

// The tab stop is measured in the font's "0" and the line height may follow the font, so both are
// worked out again after the base class has handled the change.
void TCustomListBox::CMFontChanged() {
    TWinControl::CMFontChanged();
    static_cast<TabbedLineDelegate*>(ListWidget()->itemDelegate())->tabStop = TabStopPixels();
    if (integralHeight_) SetBounds(Left(), Top(), Width(), Height());
}
