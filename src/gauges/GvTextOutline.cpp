#include "gauges/GvTextOutline.h"

#include "platform/runtime/Published.h"

namespace {

// Beside the class's own out-of-line code (Assign), so that every program that makes one has its list.
const bool kTextOutlinePublished = fw::PublishOnFirstUse([] {
    using O = TGvTextOutline;
    fw::Publish<O, TPersistent>("TGvTextOutline")
        .Integer("Color", &O::Color, &O::SetColor)
        .Boolean("Visible", &O::Visible, &O::SetVisible, true)
        .Integer("Width", &O::Width, &O::SetWidth, 1);
    return true;
});

}  // namespace

void TGvTextOutline::Assign(TPersistent* Source) {
    AssignFrom<TGvTextOutline>(Source, [this](TGvTextOutline& s) {
        SetColor(s.Color());
        SetVisible(s.Visible());
        SetWidth(s.Width());
    });
}
