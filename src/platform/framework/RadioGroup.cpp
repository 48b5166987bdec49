// TRadioGroup: the buttons are Qt radio buttons on the group's own surface (not
// controls of their own); the group keeps the checked index and shows it on them.
#include "platform/framework/RadioGroup.h"

#include <algorithm>

#include "platform/framework/QtBridge.h"
#include "platform/framework/RadioWidget.h"
#include "platform/framework/WidgetStyle.h"
#include "platform/runtime/Strings.h"

using namespace fw::detail;

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), items_(std::make_unique<TStringList>()) {
    SetControlStyle(ControlStyle() >> csAcceptsControls);
    items_->OnChange = [this](TObject*) { ItemsChanged(); };
}

TRadioGroup::~TRadioGroup() {
    // From here on a change of the list no longer calls into a group that is being taken down.
    items_->OnChange = nullptr;
    for (RadioWidget* b : buttons_) delete b;
}

TStrings* TRadioGroup::Items() const { return items_.get(); }

void TRadioGroup::SetItems(TStrings* value) { items_->Assign(value); }

void TRadioGroup::SetColumns(int value) {
    // Tested before anything is stored, so a refused value leaves the layout alone and
    // ArrangeButtons can divide by columns_.
    if (value < 1 || value > 16) throw EInvalidOperation("Columns must lie between 1 and 16");
    if (columns_ == value) return;
    columns_ = value;
    ArrangeButtons();
    Invalidate();
}

void TRadioGroup::SetItemIndex(int value) {
    // The items may not be there yet and the buttons are not built, so the index can be neither
    // limited nor shown.
    if (IsLoading()) {
        itemIndex_ = value;
        return;
    }
    // With no items the range is -1..-1, so whatever is asked for becomes -1.
    value = std::clamp(value, -1, items_->Count() - 1);
    if (value == itemIndex_) return;
    if (itemIndex_ >= 0) buttons_[static_cast<std::size_t>(itemIndex_)]->SetState(false);
    // Stored before Click, so a handler that reads ItemIndex gets the new one.
    itemIndex_ = value;
    if (value < 0) return;
    buttons_[static_cast<std::size_t>(value)]->SetState(true);
    Click();
}

void TRadioGroup::ButtonClicked(int index) {
    // The call comes out of Qt's event handling, so an exception from an OnClick handler has to
    // stop here.
    Guarded(this, [&] { SetItemIndex(index); });
}

void TRadioGroup::ItemsChanged() {
    if (IsLoading()) return;
    // With index 4 and three lines left this gives 2; an emptied list gives -1. Click is not run
    // for such a shift.
    itemIndex_ = std::min(itemIndex_, items_->Count() - 1);
    UpdateButtons();
}

void TRadioGroup::Loaded() {
    TGroupBox::Loaded();
    if (itemIndex_ < -1 || itemIndex_ >= items_->Count()) itemIndex_ = -1;
    UpdateButtons();
}

void TRadioGroup::UpdateButtons() {
    const std::size_t count = static_cast<std::size_t>(items_->Count());
    while (buttons_.size() > count) {
        delete buttons_.back();
        buttons_.pop_back();
    }
    while (buttons_.size() < count) {
        // Buttons are added and removed only at the end of the vector, so the index captured here
        // stays the button's position for its whole life.
        const int index = static_cast<int>(buttons_.size());
        auto* button = new RadioWidget([this, index] { ButtonClicked(index); }, Widget());
        button->setAutoExclusive(true);
        StyleButton(button);
        button->show();
        buttons_.push_back(button);
    }
    for (std::size_t i = 0; i < count; ++i) {
        buttons_[i]->setText(QText(items_->Strings(static_cast<int>(i))));
        buttons_[i]->SetState(static_cast<int>(i) == itemIndex_);
    }
    ArrangeButtons();
}

void TRadioGroup::StyleButton(RadioWidget* button) {
    button->setFont(WidgetFont(*Font()));
    ApplyTextColor(button, Font()->Color());
    ApplyBackground(button, Color());
}

// Five buttons in two columns give perColumn = (5 + 2 - 1) / 2 = 3: items 0 to 2 on the left, 3
// and 4 on the right. At width 200 each is (200 - 10) / 2 = 95 wide, at x 8 and 103.
void TRadioGroup::ArrangeButtons() {
    if (buttons_.empty()) return;
    const int count = static_cast<int>(buttons_.size());
    const int perColumn = (count + columns_ - 1) / columns_;
    const int buttonWidth = (Width() - 10) / columns_;
    const int textHeight = CaptionHeight();
    const int free = Height() - textHeight - 5;
    const int buttonHeight = std::max(0, free / perColumn);
    // Half of the pixels left over by the division goes above the first row: 89 free pixels for 3
    // rows give height 29 and 1 extra pixel on top. A group too low for its caption gives height
    // 0, not a negative one.
    const int top = textHeight + 1 + std::max(0, free % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        const int column = i / perColumn;
        const int row = i % perColumn;
        buttons_[static_cast<std::size_t>(i)]->setGeometry(column * buttonWidth + 8, row * buttonHeight + top,
                                                           std::max(0, buttonWidth), buttonHeight);
    }
}

void TRadioGroup::BoundsChanged(const TRect& old) {
    TGroupBox::BoundsChanged(old);
    // Button positions are relative to the group's widget, so a mere move needs no new layout.
    if (old.Width() != Width() || old.Height() != Height()) ArrangeButtons();
}

void TRadioGroup::CMFontChanged() {
    TGroupBox::CMFontChanged();
    for (RadioWidget* b : buttons_) StyleButton(b);
    // CaptionHeight, from which the rows are placed, may differ with the new font.
    ArrangeButtons();
}

void TRadioGroup::CMColorChanged() {
    TGroupBox::CMColorChanged();
    for (RadioWidget* b : buttons_) StyleButton(b);
}
