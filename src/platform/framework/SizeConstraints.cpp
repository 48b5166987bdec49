// TSizeConstraints, and how a control decides on a new size: OnCanResize first, then
// the constraints.
#include <algorithm>

#include "platform/framework/Controls.h"

TSizeConstraints::TSizeConstraints(TControl* Control) : control_(Control) {}

// The minimum is applied last and so wins over the maximum. With min 50 and max 0 (none), 30
// becomes 50 and 500 stays.
int TSizeConstraints::Fit(int value, int min, int max) {
    if (max > 0) value = std::min(value, max);
    return std::max(value, min);
}

// A negative value is refused before anything changes. Setting a maximum of 100 while the minimum
// is 200 pulls the minimum down to 100, and both changes are reported by one Change.
void TSizeConstraints::SetLimit(int& limit, int& counterpart, bool isMax, int value, const char* name) {
    if (value < 0) throw ERangeError(AnsiString(name) + " cannot be negative (" + AnsiString(value) + ")");
    if (limit == value) return;
    limit = value;
    // A limit of 0 is none and leaves the other side alone.
    if (value > 0 && counterpart > 0 && (isMax ? counterpart > value : counterpart < value)) counterpart = value;
    Change();
}

void TSizeConstraints::SetMaxHeight(int value) { SetLimit(maxHeight_, minHeight_, true, value, "MaxHeight"); }
void TSizeConstraints::SetMaxWidth(int value) { SetLimit(maxWidth_, minWidth_, true, value, "MaxWidth"); }
void TSizeConstraints::SetMinHeight(int value) { SetLimit(minHeight_, maxHeight_, false, value, "MinHeight"); }
void TSizeConstraints::SetMinWidth(int value) { SetLimit(minWidth_, maxWidth_, false, value, "MinWidth"); }

// Copies the fields directly instead of calling the setters, which would run Change for each limit
// and could shift a counterpart halfway through. A null source or one of another class goes to the
// base class.
void TSizeConstraints::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TSizeConstraints*>(Source);
    if (other == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (other == this) return;
    maxHeight_ = other->maxHeight_;
    maxWidth_ = other->maxWidth_;
    minHeight_ = other->minHeight_;
    minWidth_ = other->minWidth_;
    Change();
}

void TSizeConstraints::Change() {
    if (OnChange) OnChange(this);
    if (control_) control_->ConstraintsChanged();
}

// --- The control's side ---

void TControl::SetConstraints(TSizeConstraints* value) {
    if (value && value != constraints_.get()) constraints_->Assign(value);
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
    bool resize = true;
    if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
    return resize;
}

// OnCanResize is asked only about a real change of size and not while loading. It works on copies,
// so a refusal discards its edits and returns to the present size. The constraints come last in
// either case, so a handler cannot go past them.
void TControl::FitSize(int& width, int& height) {
    if ((width != width_ || height != height_) && !IsLoading()) {
        int w = width, h = height;
        if (CanResize(w, h)) {
            width = std::max(0, w);
            height = std::max(0, h);
        } else {
            width = width_;
            height = height_;
        }
    }
    width = constraints_->FitWidth(width);
    height = constraints_->FitHeight(height);
}

// Sends the unchanged bounds through SetBounds again so that the new limits take hold.
void TControl::ConstraintsChanged() { SetBounds(left_, top_, width_, height_); }
