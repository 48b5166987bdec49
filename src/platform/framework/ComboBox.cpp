// TCustomComboBox over QComboBox. The combo box reacts only to Qt's signals of user
// actions (activated, textEdited), so changes made in code never run the events.
#include "platform/framework/ComboBox.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "platform/framework/ItemLists.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/TypingLimit.h"
#include "platform/framework/WidgetStyle.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/StringUtils.h"

using namespace fw::detail;

namespace {

// Drives a QComboBox as the combo box control: ComboWidget turns the popup and the painting of the
// field into callbacks, ComboItems puts the widget's lines behind Items and undoes choices Qt
// makes by itself, and TCustomComboBox joins them. User actions arrive through Qt's activated and
// textEdited signals and end in Click and Change. The edit field exists only in csDropDown and
// csSimple, so what is attached to its QLineEdit has to be attached again in SetStyle when the
// field returns.
class ComboWidget : public QComboBox {
public:
    std::function<void()> dropDown;
    std::function<void()> closeUp;
    // Renders the field of an owner-drawn combo box (null: Qt paints it).
    std::function<QImage(QSize size, TOwnerDrawState state)> renderField;

    void showPopup() override {
        // Runs before the list opens, so an OnDropDown handler can still fill or change the lines
        // that will be shown.
        if (dropDown) dropDown();
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        if (closeUp) closeUp();
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        if (!renderField) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        // With no line chosen the field stays blank: DrawItem is not called with index -1 from
        // here.
        if (currentIndex() < 0 || field.isEmpty()) return;
        TOwnerDrawState state{odComboBoxEdit};
        if (hasFocus()) state << odSelected << odFocused;
        if (!isEnabled()) state << odDisabled << odGrayed;
        painter.drawImage(field.topLeft(), renderField(field.size(), state));
    }
};

}  // namespace

namespace fw::detail {

// The combo box's lines on the Qt widget. Qt chooses the first line when a line
// comes into an empty list and another when the chosen one goes; the framework's
// combo box keeps "none chosen" and the field's text instead.
class ComboItems : public ItemWidgetList {
public:
    explicit ComboItems(QComboBox* combo) : combo_(combo) {}

    int ItemCount() const override { return combo_->count(); }
    QString ItemText(int index) const override { return combo_->itemText(index); }
    void SetItemText(int index, const QString& text) override { combo_->setItemText(index, text); }
    TObject* ItemObject(int index) const override {
        // The object's address is kept as a number in the item's data, without ownership; a line
        // that never got one reads back as 0, a null pointer.
        return reinterpret_cast<TObject*>(combo_->itemData(index).value<quintptr>());
    }
    void SetItemObject(int index, TObject* object) override {
        combo_->setItemData(index, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    }
    void InsertItem(int index, const QString& text) override {
        const int chosen = combo_->currentIndex();
        const QString field = Field();
        combo_->insertItem(index, text);
        if (chosen < 0) Choose(-1, field);
    }
    void RemoveItem(int index) override {
        const int chosen = combo_->currentIndex();
        const QString field = Field();
        combo_->removeItem(index);
        if (chosen == index) Choose(-1, field);
    }
    void ClearItems() override {
        const QString field = Field();
        combo_->clear();
        Choose(-1, field);
    }
    void SetUpdating(bool updating) override { combo_->setUpdatesEnabled(!updating); }

    // Chooses a line without touching the field's text (index -1: none).
    void Choose(int index, const QString& field) {
        // setCurrentIndex writes the line's text into an editable field, so the saved text must go
        // back afterwards, not before. setText does not emit textEdited, so OnChange stays silent.
        combo_->setCurrentIndex(index);
        if (combo_->isEditable() && combo_->lineEdit()->text() != field) combo_->lineEdit()->setText(field);
    }

private:
    QString Field() const { return combo_->isEditable() ? combo_->lineEdit()->text() : QString(); }

    QComboBox* combo_;
};

}  // namespace fw::detail

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner, new ComboWidget),
      list_(std::make_unique<ComboItems>(ComboBox())),
      items_(std::make_unique<TItemStrings>(*list_)),
      canvas_(std::make_unique<TCanvas>()) {
    // A click in the edit field is a click of the combo box.
    SetControlStyle(TControlStyle{csCaptureMouse, csSetCaption, csClickEvents, csDoubleClicks, csFixedHeight});
    auto* combo = static_cast<ComboWidget*>(ComboBox());
    combo->setEditable(true);
    HearMouseOf(combo->lineEdit());
    // By default Qt would add the typed text to the list when the user presses Enter.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(dropDownCount_);
    combo->dropDown = [this] { Guarded(this, [this] { DropDown(); }); };
    combo->closeUp = [this] { Guarded(this, [this] { CloseUp(); }); };
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) { UserChoseItem(index); });
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] { UserEditedText(); });
    LimitTyping(combo->lineEdit(), maxLength_);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
    SetColor(clWindow);
    ApplyWidgetFont();
}

TCustomComboBox::~TCustomComboBox() {
    auto* combo = static_cast<ComboWidget*>(ComboBox());
    // The callbacks capture this and reach members that are destroyed before the base class is, so
    // they are taken off the widget first.
    combo->dropDown = nullptr;
    combo->closeUp = nullptr;
    combo->renderField = nullptr;
}

QComboBox* TCustomComboBox::ComboBox() const { return static_cast<QComboBox*>(Widget()); }

TStrings* TCustomComboBox::Items() const { return items_.get(); }
void TCustomComboBox::SetItems(TStrings* value) { items_->Assign(value); }

int TCustomComboBox::ItemIndex() const { return ComboBox()->currentIndex(); }

void TCustomComboBox::SetItemIndex(int value) {
    if (value < -1 || value >= items_->Count()) value = -1;
    QComboBox* combo = ComboBox();
    combo->setCurrentIndex(value);
    // Choosing none empties the field here, unlike ComboItems::Choose, which keeps the typed text.
    if (value < 0 && combo->isEditable()) combo->lineEdit()->clear();
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    if (style_ == value) return;
    style_ = value;
    auto* combo = static_cast<ComboWidget*>(ComboBox());
    const int chosen = combo->currentIndex();
    const bool editable = value == csDropDown || value == csSimple;
    if (combo->isEditable() != editable) {
        // Qt deletes the QLineEdit when the combo box stops being editable and makes a new one
        // when it becomes so again, so the mouse hook, the signal and the typing limit have to be
        // attached afresh.
        combo->setEditable(editable);
        if (editable) {
            HearMouseOf(combo->lineEdit());
            combo->setInsertPolicy(QComboBox::NoInsert);
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] { UserEditedText(); });
            SetMaxLength(maxLength_);
        }
        // Only a chosen line's text survives the change: a typed text with ItemIndex -1 is
        // dropped.
        list_->Choose(chosen, chosen >= 0 ? combo->itemText(chosen) : QString());
        ApplyWidgetFont();
        ApplyWidgetColor();
    }
    if (OwnerDrawn()) {
        // One renderer serves both places: the delegate calls it for lines in the open list,
        // renderField for the closed field with the chosen index.
        auto render = [this](int index, QSize size, TOwnerDrawState state) {
            return PaintOwnerDrawnItem(canvas_.get(), size, state, Color(), Font(),
                                       [&](const TRect& r) { DrawItem(index, r, state); });
        };
        combo->setItemDelegate(new OwnerDrawDelegate(
            [this, render](int index, QSize size, TOwnerDrawState state) {
                QImage image;
                Guarded(this, [&] { image = render(index, size, state); });
                return image;
            },
            [this] { return itemHeight_; }, combo));
        combo->renderField = [this, render](QSize size, TOwnerDrawState state) {
            QImage image;
            Guarded(this, [&] { image = render(ComboBox()->currentIndex(), size, state); });
            return image;
        };
    } else {
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        combo->renderField = nullptr;
    }
    combo->update();
}

bool TCustomComboBox::Sorted() const { return items_->Sorted(); }
void TCustomComboBox::SetSorted(bool value) { items_->SetSorted(value); }

void TCustomComboBox::SetDropDownCount(int value) {
    dropDownCount_ = std::max(1, value);
    ComboBox()->setMaxVisibleItems(dropDownCount_);
}

void TCustomComboBox::SetMaxLength(int value) {
    maxLength_ = std::max(0, value);
    // A list without a field has no QLineEdit; the limit stays in maxLength_ and SetStyle applies
    // it once there is one.
    if (QLineEdit* edit = ComboBox()->lineEdit()) LimitTyping(edit, maxLength_);
}

void TCustomComboBox::SetItemHeight(int value) {
    itemHeight_ = std::max(1, value);
    ComboBox()->update();
}

bool TCustomComboBox::DroppedDown() const { return ComboBox()->view()->isVisible(); }

void TCustomComboBox::SetDroppedDown(bool value) {
    if (value) ComboBox()->showPopup();
    else ComboBox()->hidePopup();
}

void TCustomComboBox::Clear() {
    // Clearing the lines keeps the field's text (see ComboItems::ClearItems), so it needs emptying
    // separately.
    items_->Clear();
    SetText(AnsiString());
}

AnsiString TCustomComboBox::GetText() const {
    const QComboBox* combo = ComboBox();
    return AnsiText(combo->isEditable() ? combo->lineEdit()->text() : combo->currentText());
}

void TCustomComboBox::CMTextChanged() {
    QComboBox* combo = ComboBox();
    if (combo->isEditable()) {
        // ItemIndex is left alone, even when the new text equals one of the lines.
        combo->lineEdit()->setText(QText(text_));
        return;
    }
    // A list without a field shows the line with that text, if there is one.
    for (int i = 0; i < items_->Count(); ++i)
        if (AnsiCompareText(items_->Strings(i), text_) == 0) {
            // The comparison ignores case and the first match wins: "red" chooses "Red". Without a
            // match the earlier choice stays.
            combo->setCurrentIndex(i);
            return;
        }
}

void TCustomComboBox::UserChoseItem(int index) {
    Guarded(this, [&] {
        // The field gets the text before Click and Change, so handlers of both read the new line.
        // Qt emits activated even when the same line is picked again, so the events run then too.
        if (index >= 0 && ComboBox()->isEditable()) ComboBox()->lineEdit()->setText(ComboBox()->itemText(index));
        Click();
        Change();
    });
}

void TCustomComboBox::UserEditedText() {
    Guarded(this, [this] { Change(); });
}

void TCustomComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TCustomComboBox::DropDown() {
    if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
    if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    canvas_->FillRect(Rect);
    if (Index >= 0 && Index < items_->Count()) canvas_->TextOut(Rect.Left + 2, Rect.Top, items_->Strings(Index));
}

void TCustomComboBox::ApplyWidgetFont() {
    TWinControl::ApplyWidgetFont();
    ApplyTextColor(Widget(), Font()->Color());
}

void TCustomComboBox::ApplyWidgetColor() { ApplyBackground(Widget(), Color(), QPalette::Base); }
