// TWinControl's options that a parent passes on or the desktop carries out on the
// wrapped Qt widget: the reading order (layout direction), the 3-D look (a sunken or a
// flat border) and the input method's state (enabled, and its hints).
#include <QFrame>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QWidget>

#include "platform/framework/Controls.h"
#include "platform/framework/WidgetStyle.h"

namespace {

// The input-method hints a mode asks for; the desktop's input method keeps its own
// script for the modes that name one (Kana, Hangul, Chinese).
Qt::InputMethodHints HintsOfImeMode(TImeMode mode) {
    switch (mode) {
        case imClose: return Qt::ImhLatinOnly;
        case imSAlpha:
        case imAlpha: return Qt::ImhPreferLatin;
        default: return Qt::ImhNone;
    }
}

// Answers the input method that the widget takes no input method. Text widgets answer
// for themselves that they do (whatever their attribute says), so the answer is given
// before them: each query as the widget gives it, but that one.
class NoInputMethod : public QObject {
public:
    static constexpr char kName[] = "fwNoInputMethod";
    explicit NoInputMethod(QWidget* widget) : QObject(widget) {
        setObjectName(kName);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::InputMethodQuery) return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        const auto* widget = static_cast<QWidget*>(watched);
        for (int i = 0; i < 32; ++i) {
            const auto q = static_cast<Qt::InputMethodQuery>(1u << i);
            if (!(query->queries() & q)) continue;
            query->setValue(q, q == Qt::ImEnabled ? QVariant(false) : widget->inputMethodQuery(q));
        }
        query->accept();
        return true;
    }
};

void ApplyImeModeTo(QWidget* widget, TImeMode mode) {
    const bool enabled = mode != imDisable;
    QObject* refusal = widget->findChild<QObject*>(NoInputMethod::kName, Qt::FindDirectChildrenOnly);
    if (!enabled && !refusal) new NoInputMethod(widget);
    else if (enabled) delete refusal;
    if (widget->testAttribute(Qt::WA_InputMethodEnabled) != enabled) {
        // Widgets that take text enable their input method themselves; the control only
        // takes it away, and gives it back when it took it.
        if (!enabled || widget->property("fwImeTaken").toBool())
            widget->setAttribute(Qt::WA_InputMethodEnabled, enabled);
        widget->setProperty("fwImeTaken", !enabled);
    }
    const Qt::InputMethodHints own = widget->inputMethodHints() & ~(Qt::ImhLatinOnly | Qt::ImhPreferLatin);
    widget->setInputMethodHints(own | HintsOfImeMode(mode));
}

}  // namespace

// --- Reading order ---

void TWinControl::CMBiDiModeChanged() {
    ApplyWidgetBiDiMode();
    TControl::CMBiDiModeChanged();
    for (int i = 0; i < ControlCount(); ++i)
        if (!Controls(i)->IsLoading()) Controls(i)->Perform(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::ApplyWidgetBiDiMode() {
    if (!widget_ || surface_ || widget_->isWindow()) return;
    widget_->setLayoutDirection(UseRightToLeftReading() ? Qt::RightToLeft : Qt::LeftToRight);
}

// --- 3-D look ---

void TWinControl::SetCtl3D(bool value) {
    if (!(IsLoading() && parentGiven_.ctl3D)) parentCtl3D_ = false;
    if (ctl3D_ == value) return;
    ctl3D_ = value;
    Perform(CM_CTL3DCHANGED);
}

void TWinControl::SetParentCtl3D(bool value) {
    if (IsLoading()) parentGiven_.ctl3D = true;
    if (parentCtl3D_ == value) return;
    parentCtl3D_ = value;
    if (value && Parent()) Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMCtl3DChanged() {
    if (widget_ && !surface_) fw::detail::SetFlatFrame(widget_, !ctl3D_);
    Invalidate();
    for (int i = 0; i < ControlCount(); ++i)
        if (!Controls(i)->IsLoading()) Controls(i)->Perform(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged() {
    if (!parentCtl3D_ || !Parent()) return;
    SetCtl3D(Parent()->Ctl3D());
    parentCtl3D_ = true;
}

// --- Input method ---

void TWinControl::SetImeMode(TImeMode value) {
    if (imeMode_ == value) return;
    imeMode_ = value;
    ApplyImeMode();
}

void TWinControl::ApplyImeMode() {
    if (!widget_) return;
    ApplyImeModeTo(widget_, imeMode_);
    if (QWidget* proxy = widget_->focusProxy()) ApplyImeModeTo(proxy, imeMode_);
    // A combo box answers the input method through its field.
    if (auto* field = widget_->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        ApplyImeModeTo(field, imeMode_);
}
