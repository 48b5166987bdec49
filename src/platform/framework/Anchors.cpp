// Anchors: a control that is not aligned keeps its distances to the edges of its
// parent's client area it is anchored to. The place is noted with the parent's client
// size at the time; each change of that size puts the control where the place, moved
// or stretched by the change, lies. Working from the noted place (not step by step)
// brings a control back to where it was when the parent gets its old size again,
// even after the constraints stopped it on the way.
#include <vector>

#include "platform/framework/Controls.h"

namespace {

// Half a change of size, rounded down (so that growing and shrinking by the same
// amount move a centred control by the same distance).
int HalfOf(int delta) { return delta >= 0 ? delta / 2 : -((1 - delta) / 2); }

struct Span {
    int start;
    int length;
};

// One direction: the noted span, the parent's growth since, and the two anchors.
Span AnchoredSpan(Span noted, int growth, bool toStart, bool toEnd) {
    if (toStart && toEnd) return {noted.start, noted.length + growth};
    if (toEnd) return {noted.start + growth, noted.length};
    if (toStart) return noted;
    return {noted.start + HalfOf(growth), noted.length};
}

}  // namespace

void TControl::SetAnchors(TAnchors value) {
    if (anchors_ == value) return;
    anchors_ = value;
    TakeAnchorDistances();
}

void TControl::TakeAnchorDistances() {
    if (!parent_) return;
    const TRect client = parent_->ClientRect();
    anchorPlace_ = {BoundsRect(), client.Width(), client.Height()};
}

void TControl::FollowAnchors(int parentWidth, int parentHeight) {
    const TRect& noted = anchorPlace_.bounds;
    const Span x = AnchoredSpan({noted.Left, noted.Width()}, parentWidth - anchorPlace_.parentWidth,
                                anchors_.Contains(akLeft), anchors_.Contains(akRight));
    const Span y = AnchoredSpan({noted.Top, noted.Height()}, parentHeight - anchorPlace_.parentHeight,
                                anchors_.Contains(akTop), anchors_.Contains(akBottom));
    if (x.start == left_ && y.start == top_ && x.length == width_ && y.length == height_) return;
    const bool wasAnchoring = anchoring_;
    anchoring_ = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{anchoring_, wasAnchoring};
    SetBounds(x.start, y.start, x.length, y.length);
}

void TWinControl::AnchorChildren() {
    const TRect client = ClientRect();
    std::vector<TControl*> anchored;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // A control being loaded notes its place when it is loaded.
        if (c->Align() == alNone && !c->IsLoading() && c->Anchors() != TAnchors{akLeft, akTop}) anchored.push_back(c);
    }
    for (TControl* c : anchored)
        if (c->Parent() == this) c->FollowAnchors(client.Width(), client.Height());  // a handler may take it away
}

void TWinControl::TakeChildrenAnchorDistances() {
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->TakeAnchorDistances();
}
