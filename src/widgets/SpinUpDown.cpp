/*
 * Turns each step of the framework's up-down into one next or previous click. A step moves the
 * position off 0, its sign picks the button handed to the base click, and the position then
 * returns to 0 for the next step.
 */
#include "widgets/SpinUpDown.h"

#include "platform/runtime/Published.h"
#include "widgets/SpinButton.h"

namespace {

// It adds no property of its own to the control's; its click is its only event.
const bool kUxUpDownPublished = [] {
    fw::Publish<TUxUpDown, TWinControl>("TUxUpDown").Creatable();
    return true;
}();

}  // namespace

TUxUpDown::TUxUpDown(TComponent* AOwner) : TUpDown(AOwner) {
    SetOrientation(udVertical);
    SetMin(-1);
    SetMax(1);
    SetPosition(0);
    SetBounds(Left(), Top(), DefBtnWidth(), Height());
}

TUxUpDown::~TUxUpDown() {
    *alive_ = false;
    OnClick = nullptr;
}

void TUxUpDown::SetBounds(int ALeft, int ATop, int, int AHeight) {
    TUpDown::SetBounds(ALeft, ATop, DefBtnWidth(), AHeight);
}

void TUxUpDown::Click(TUDBtnType) {
    // A call that arrives while a click is still running, from its handler for instance, is
    // dropped.
    if (clicking_) return;
    clicking_ = true;
    // This copy keeps the flag readable even if the handler destroys the up-down; members may be
    // touched afterwards only while it is true.
    const std::shared_ptr<bool> alive = alive_;
    try {
        const int position = Position();
        if (position > 0) TUpDown::Click(btNext);
        else if (position < 0) TUpDown::Click(btPrev);
    } catch (...) {
        if (*alive) {
            SetPosition(0);
            clicking_ = false;
        }
        throw;
    }
    if (!*alive) return;
    SetPosition(0);
    clicking_ = false;
}
