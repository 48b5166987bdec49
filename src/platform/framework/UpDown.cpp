// TUpDown: two Qt tool buttons with arrows on a small widget; the control keeps the
// position and does the stepping.
#include "platform/framework/UpDown.h"

#include <algorithm>
#include <cstdlib>

#include <QBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QWidget>

#include "platform/framework/QtBridge.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/StringUtils.h"

using namespace fw::detail;

namespace {

// Holds the two arrow buttons and arranges them for either orientation; it knows nothing of
// positions, and TUpDown connects to the clicks.
class UpDownWidget : public QWidget {
public:
    UpDownWidget() {
        layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(0);
        for (QToolButton*& b : buttons_) {
            b = new QToolButton(this);
            // A button held down emits clicked again and again, so holding it keeps stepping.
            // Without focus of their own, the buttons leave the keyboard in the associate while
            // they are clicked.
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
            // Ignored drops the buttons' size hints, so they share whatever small space the
            // control has.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            layout_->addWidget(b);
        }
        SetVertical(true);
    }

    QToolButton* Next() const { return buttons_[0]; }
    QToolButton* Prev() const { return buttons_[1]; }

    // Vertical: next (up) above prev (down); horizontal: prev (left), then next (right).
    void SetVertical(bool vertical) {
        layout_->setDirection(vertical ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
        // Both buttons are taken out and added again as Prev, then Next, because the constructor
        // adds them the other way round. BottomToTop then puts Prev at the bottom, LeftToRight
        // puts it at the left.
        layout_->removeWidget(buttons_[0]);
        layout_->removeWidget(buttons_[1]);
        layout_->addWidget(Prev());
        layout_->addWidget(Next());
        Next()->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
        Prev()->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
    }

private:
    QBoxLayout* layout_;
    QToolButton* buttons_[2] = {nullptr, nullptr};
};

// Digits of an integer with a separator between each group of three.
AnsiString WithThousands(int value) {
    // Widened first, since the absolute value of the smallest int does not fit an int.
    const AnsiString digits(std::abs(static_cast<long long>(value)));
    AnsiString out;
    const int n = digits.Length();
    for (int i = 1; i <= n; ++i) {
        out += digits[i];
        // A separator follows a digit when a multiple of three digits remains: with 1234567 (n =
        // 7) that is after i = 1 and i = 4, giving 1,234,567 where the separator is a comma. The
        // test i < n keeps one from trailing.
        if (i < n && (n - i) % 3 == 0) out += ThousandSeparator;
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace

namespace fw::detail {

// The up and down arrow keys in the associate step the up-down (ArrowKeys).
class ArrowKeyWatcher : public QObject {
public:
    ArrowKeyWatcher(TUpDown* upDown, std::function<void(TUDBtnType)> step) : upDown_(upDown), step_(std::move(step)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !upDown_->ArrowKeys() || !upDown_->Enabled()) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        step_(key == Qt::Key_Up ? btNext : btPrev);
        // The key is consumed, so the associate does not act on it as well.
        return true;
    }

private:
    TUpDown* upDown_;
    std::function<void(TUDBtnType)> step_;
};

}  // namespace fw::detail

TUpDown::TUpDown(TComponent* AOwner) : TWinControl(AOwner, new UpDownWidget) {
    SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
    auto* w = static_cast<UpDownWidget*>(Widget());
    QObject::connect(w->Next(), &QToolButton::clicked, w, [this] { Guarded(this, [this] { Step(btNext); }); });
    QObject::connect(w->Prev(), &QToolButton::clicked, w, [this] { Guarded(this, [this] { Step(btPrev); }); });
    HearMouseOf(w->Next());
    HearMouseOf(w->Prev());
    arrowKeys_ = std::make_unique<ArrowKeyWatcher>(this, [this](TUDBtnType b) { Guarded(this, [&] { Step(b); }); });
    SetBounds(0, 0, 15, 25);
}

// Detaches while arrowKeys_ still exists, since SetAssociate removes that filter from the
// associate's widget and withdraws the free notification.
TUpDown::~TUpDown() { SetAssociate(nullptr); }

QAbstractButton* TUpDown::ArrowButton(TUDBtnType button) const {
    auto* w = static_cast<UpDownWidget*>(Widget());
    return button == btNext ? w->Next() : w->Prev();
}

// std::clamp needs its lower bound first, so a backwards range is turned round: Min 10 and Max 0
// clamp to 0..10.
int TUpDown::Clamped(int value) const { return std::clamp(value, std::min(min_, max_), std::max(min_, max_)); }

void TUpDown::SetMin(int value) {
    min_ = value;
    if (!IsLoading()) SetPosition(position_);
}

void TUpDown::SetMax(int value) {
    max_ = value;
    if (!IsLoading()) SetPosition(position_);
}

// With an associate the text is the authority: each read parses it and refreshes position_, which
// is mutable for this reason. During loading the stored value is returned untouched.
int TUpDown::Position() const {
    if (associate_ && !IsLoading()) position_ = AssociatePosition();
    return position_;
}

// Separators are removed before parsing, so "1,250" reads as 1250 with a comma as separator. Text
// that is no integer leaves the stored position standing, and a number outside the range is
// clamped: 250 in 0..100 gives 100.
int TUpDown::AssociatePosition() const {
    AnsiString text = StringReplace(Trim(associate_->Text()), AnsiString(ThousandSeparator), "", {rfReplaceAll});
    int value = 0;
    if (!TryStrToInt(text, value)) return position_;
    return Clamped(value);
}

void TUpDown::SetPosition(int value) {
    // While loading, the range may not be complete yet, so the raw value is kept and Loaded clamps
    // it later.
    position_ = IsLoading() ? value : Clamped(value);
    if (!IsLoading()) ShowInAssociate();
}

void TUpDown::SetThousands(bool value) {
    thousands_ = value;
    if (!IsLoading()) ShowInAssociate();
}

void TUpDown::ShowInAssociate() {
    if (!associate_) return;
    associate_->SetText(thousands_ ? WithThousands(position_) : AnsiString(position_));
}

void TUpDown::SetOrientation(TUDOrientation value) {
    orientation_ = value;
    static_cast<UpDownWidget*>(Widget())->SetVertical(value == udVertical);
}

void TUpDown::SetAlignButton(TUDAlignButton value) {
    alignButton_ = value;
    if (!IsLoading()) PlaceBesideAssociate();
}

void TUpDown::SetAssociate(TWinControl* value) {
    if (associate_ == value) return;
    // Checked before the old associate is released, so the exception leaves the present link
    // intact.
    if (value == this) throw EInvalidOperation("An up-down cannot be its own associate");
    if (associate_) {
        associate_->Widget()->removeEventFilter(arrowKeys_.get());
        associate_->RemoveFreeNotification(this);
    }
    associate_ = value;
    if (!value) return;
    // Asks to be told when the associate is destroyed; Notification then clears the pointer.
    value->FreeNotification(this);
    value->Widget()->installEventFilter(arrowKeys_.get());
    // Bounds, range and text may still change during loading, so Loaded does the placing and
    // showing.
    if (IsLoading()) return;
    PlaceBesideAssociate();
    ShowInAssociate();
}

void TUpDown::PlaceBesideAssociate() {
    // Left and Top count from the parent, so they can be compared only between controls with the
    // same parent; otherwise the up-down stays where it is. An associate at left 40, 100 wide,
    // puts it at 140 for udRight, and at 25 for udLeft when the up-down is 15 wide.
    if (!associate_ || associate_->Parent() != Parent()) return;
    const int left = alignButton_ == udRight ? associate_->Left() + associate_->Width() : associate_->Left() - Width();
    SetBounds(left, associate_->Top(), Width(), associate_->Height());
}

void TUpDown::Loaded() {
    TWinControl::Loaded();
    position_ = Clamped(position_);
    PlaceBesideAssociate();
    ShowInAssociate();
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == associate_) associate_ = nullptr;
}

bool TUpDown::CanChange() {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TUpDown::Click(TUDBtnType Button) {
    if (OnClick) OnClick(this, Button);
}

// One step, shared by the arrow buttons and the arrow keys. OnChanging is asked before the
// position is read, so a text its handler changes counts as the start; OnClick runs last, when
// position and associate already hold the new value.
void TUpDown::Step(TUDBtnType button) {
    if (!CanChange()) return;
    const int start = Position();
    // In a backwards range btNext still moves towards Max, which is then the smaller number: with
    // Min 10 and Max 0 it subtracts the increment.
    const bool up = (button == btNext) == (max_ >= min_);  // towards the larger number
    const long long low = std::min(min_, max_);
    const long long high = std::max(min_, max_);
    // Computed in long long, so a step near the limits of int cannot overflow before it is brought
    // into range. From 98 in 0..100 with increment 5, next is 103: it becomes 100, or 0 with Wrap.
    long long next = static_cast<long long>(start) + (up ? increment_ : -static_cast<long long>(increment_));
    if (next > high) next = wrap_ ? low : high;
    else if (next < low) next = wrap_ ? high : low;
    position_ = static_cast<int>(next);
    ShowInAssociate();
    Click(button);
}
