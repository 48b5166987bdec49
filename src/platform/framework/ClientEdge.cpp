// The client edge of a windowed control: a sunken border two pixels wide, painted by a
// widget laid over the control's widget, above its children, that follows the widget's
// size and lets the mouse through.
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "platform/framework/Controls.h"
#include "platform/framework/WidgetStyle.h"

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

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        fw::detail::PaintSunkenEdge(p, rect());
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
