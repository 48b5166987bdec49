// The client edge of a windowed control: a sunken border two pixels wide, painted by a
// widget laid over the control's widget, above its children, that follows the widget's
// size and lets the mouse through.
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "platform/framework/Controls.h"
#include "platform/framework/QtBridge.h"

namespace {

class EdgeWidget : public QWidget {
public:
    explicit EdgeWidget(QWidget* host) : QWidget(host) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        host->installEventFilter(this);
        Follow(host);
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A resize moves the edge along; a child put into the control goes beneath it.
        if (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded) Follow(parentWidget());
        return QWidget::eventFilter(watched, event);
    }

    // Outside the shadow above and left and the highlight below and right; inside the
    // dark shadow and the light.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int r = width() - 1, b = height() - 1;
        auto ring = [&](int inset, TColor topLeft, TColor bottomRight) {
            p.setPen(QColor::fromRgb(fw::detail::PixelOfColor(topLeft)));
            p.drawLine(inset, inset, r - inset, inset);
            p.drawLine(inset, inset, inset, b - inset);
            p.setPen(QColor::fromRgb(fw::detail::PixelOfColor(bottomRight)));
            p.drawLine(inset, b - inset, r - inset, b - inset);
            p.drawLine(r - inset, inset, r - inset, b - inset);
        };
        ring(0, clBtnShadow, clBtnHighlight);
        ring(1, cl3DDkShadow, cl3DLight);
    }

private:
    void Follow(QWidget* host) {
        setGeometry(host->rect());
        raise();
    }
};

}  // namespace

void TWinControl::SetClientEdge(bool value) {
    if (value == ClientEdge() || widget_ == nullptr) return;
    if (value) {
        clientEdge_ = new EdgeWidget(widget_);
    } else {
        delete clientEdge_;  // the widget repaints what the edge covered
        clientEdge_ = nullptr;
    }
}
