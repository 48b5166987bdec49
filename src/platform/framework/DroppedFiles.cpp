/*
 * Hands the local files dropped on a control to a handler, by filtering the drag events of its
 * widget and the widgets inside it. The watch hangs on the widget as a named child object, so no
 * other record is kept: it is looked up there, and Qt deletes it with the widget.
 */
#include "platform/framework/DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include "platform/framework/Controls.h"
#include "platform/framework/QtBridge.h"

namespace {

const char* const kWatchName = "dyno-dropped-files";

std::vector<AnsiString> LocalFiles(const QMimeData* data) {
    std::vector<AnsiString> names;
    if (!data || !data->hasUrls()) return names;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) names.push_back(fw::detail::AnsiText(url.toLocalFile()));
    }
    return names;
}

class DropWatch : public QObject {
public:
    DropWatch(QWidget* owner, TWinControl* control, fw::DroppedFilesHandler handler)
        : QObject(owner), control_(control), handler_(std::move(handler)) {
        setObjectName(kWatchName);
        Watch(owner);
        // A child that accepts drops gets them instead of its parent, so the children present now
        // are filtered too.
        for (QWidget* child : owner->findChildren<QWidget*>()) Watch(child);
    }

    ~DropWatch() override {
        for (QWidget* w : watched_) {
            if (w) {
                w->removeEventFilter(this);
                w->setAcceptDrops(hadDrops_.value(w, false));
            }
        }
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (LocalFiles(drag->mimeData()).empty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<AnsiString> names = LocalFiles(drop->mimeData());
            if (names.empty()) return false;
            drop->acceptProposedAction();
            // The handler may call AcceptDroppedFiles for this control, which deletes this watch
            // and handler_ with it; the copy lasts until the call returns.
            const fw::DroppedFilesHandler handler = handler_;
            fw::detail::Guarded(control_, [&] { handler(names); });
            return true;
        }
        default: return false;
        }
    }

private:
    void Watch(QWidget* w) {
        hadDrops_.insert(w, w->acceptDrops());
        w->setAcceptDrops(true);
        w->installEventFilter(this);
        watched_.push_back(w);
    }

    TWinControl* control_;
    fw::DroppedFilesHandler handler_;
    std::vector<QPointer<QWidget>> watched_;
    QHash<QWidget*, bool> hadDrops_;
};

DropWatch* WatchOf(const TWinControl* control) {
    // Without Q_OBJECT the type matches any QObject child, so the name picks out the watch. A
    // nested control's widget may hold its own, hence direct children only.
    return control->Widget()->findChild<DropWatch*>(kWatchName, Qt::FindDirectChildrenOnly);
}

}  // namespace

namespace fw {

void AcceptDroppedFiles(TWinControl* Control, DroppedFilesHandler Handler) {
    // The old watch goes first: it restores the accept-drops settings that the new one then
    // records. An empty handler just ends the watching.
    delete WatchOf(Control);
    if (Handler) new DropWatch(Control->Widget(), Control, std::move(Handler));
}

bool AcceptsDroppedFiles(const TWinControl* Control) { return WatchOf(Control) != nullptr; }

}  // namespace fw
