// The surface widget and the flush of immediate drawing: drawn areas reach the
// screen through QWidget::repaint(area) - synchronous, without running the event
// loop - at most once every 16 ms while drawing goes on, once more when the event
// loop runs again, and when the program waits or calls FlushScreen.
#include "platform/framework/SurfaceWidget.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHideEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "platform/framework/Flush.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/Threads.h"
#include "platform/framework/WindowThreadPost.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageMemory.h"

namespace fw::detail {

namespace {

int painting = 0;

constexpr qint64 kFlushIntervalMs = 16;

struct FlushState {
    std::vector<SurfaceWidget*> dirty;
    std::vector<SurfaceWidget*> invalid;
    QElapsedTimer sinceFlush;
    bool idleQueued = false;
    int repaintDepth = 0;
    // HoldFlush calls not yet released: drawing stays off the screen meanwhile.
    int held = 0;
    // A flush was asked for while held (a program's wait inside the held drawing): it
    // is carried out at the release. The waits come every 16 ms; paced to the wall
    // clock they fall inside the loop's held drawing again and again, and a flush
    // left for the next wait would leave the screen standing.
    bool flushAtRelease = false;
    int flushes = 0;
    // Flushes under way: a repaint of an invalid area flushes its own drawing, which
    // runs a flush inside the one that called the repaint.
    int flushDepth = 0;
    // Surfaces destroyed while a flush runs (a repaint handler may close windows);
    // kept until the outermost flush ends, whose lists may still name them.
    std::vector<SurfaceWidget*> gone;
    // Every surface that exists (work a worker posted may name one that is gone).
    std::unordered_set<SurfaceWidget*> live;
    bool Gone(SurfaceWidget* w) const { return std::find(gone.begin(), gone.end(), w) != gone.end(); }
};

FlushState& State() {
    static FlushState state;
    return state;
}

}  // namespace

SurfaceWidget::SurfaceWidget(TWinControl* control)
    : control_(control), image_(1, 1, QImage::Format_RGB32) {
    image_.fill(Qt::white);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    State().live.insert(this);
}

SurfaceWidget::~SurfaceWidget() {
    // Borrowers outliving their lender (not the usual order) keep their pixels.
    for (SurfaceWidget* borrower : borrowers_) {
        if (borrower->viewing_) borrower->image_ = borrower->image_.copy();
        borrower->viewing_ = false;
        borrower->lender_ = nullptr;
    }
    if (lender_) {
        const QRect part = ViewedPart();
        viewing_ = false;
        Vacated(part);
        std::erase(lender_->borrowers_, this);
    }
    State().live.erase(this);
    Flusher::Forget(this);
}

bool SurfaceWidget::Fits(QSize size) const {
    const bool sized = image_.width() == std::max(1, size.width()) && image_.height() == std::max(1, size.height());
    return sized && (!viewing_ || viewAt_ == pos());
}

bool SurfaceWidget::MatchSize(QSize size, unsigned fill) {
    if (Fits(size)) return false;
    const QSize wanted(std::max(1, size.width()), std::max(1, size.height()));
    const QRect before = ViewedPart();
    if (lender_ != nullptr) {  // shown after its children: it takes its own place in its lender first
        if (lender_->isVisible()) lender_->Borrow();
        ControlAccess::ReadySurface(lender_->control_);
    }
    QImage next = LenderPart(wanted);
    const bool view = !next.isNull();
    if (!view) next = NewRgb32Image(wanted.width(), wanted.height());
    // The old pixels stay alive until the borrowers have moved theirs; a part of the
    // lender's image may overlap the old part, whose pixels are copied first.
    QImage previous = viewing_ && view && isVisible() ? image_.copy() : image_;
    next.fill(fill);
    if (isVisible()) {  // shown until the control has repainted it
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, previous);
    }
    image_ = std::move(next);
    viewing_ = view;
    viewAt_ = pos();
    ++generation_;
    MoveBorrowers();
    Vacated(before);
    return true;
}

bool SurfaceWidget::Release() {
    for (SurfaceWidget* borrower : borrowers_)
        if (borrower->viewing_) {  // hidden with the lender: nothing of it is kept either
            borrower->Release();
            ControlAccess::RepointCanvases(borrower->control_);
        }
    if (image_.width() == 1 && image_.height() == 1 && !viewing_) return false;
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(Qt::white);
    viewing_ = false;
    ++generation_;
    return true;
}

// --- Pixels kept in the parent's image ---

void SurfaceWidget::SetBorrowsFromParent(bool value) {
    if (borrowsFromParent_ == value) return;
    borrowsFromParent_ = value;
    if (!value) GiveBack();
    else if (isVisible()) Borrow();
}

QRegion SurfaceWidget::Lent() const {
    QRegion lent;
    for (const SurfaceWidget* borrower : borrowers_)
        if (borrower->viewing_) lent += QRect(borrower->viewAt_, borrower->image_.size());
    return lent;
}

bool SurfaceWidget::WantsToBorrow() const {
    if (borrowsFromParent_) return true;
    const auto* parent = dynamic_cast<const SurfaceWidget*>(parentWidget());
    return parent != nullptr && parent->lendsToChildren_;
}

void SurfaceWidget::Vacated(const QRect& before) {
    if (lender_ == nullptr || borrowsFromParent_ || before.isNull()) return;
    const QRegion bared = QRegion(before) - ViewedPart();
    if (bared.isEmpty()) return;
    for (const QRect& r : bared) lender_->AddInvalid(r);
    Flusher::Invalidated(lender_);
}

void SurfaceWidget::GraphicChildMoved() {
    for (SurfaceWidget* borrower : std::vector<SurfaceWidget*>(borrowers_)) {
        if (!borrower->viewing_ || !borrower->LenderPart(borrower->image_.size()).isNull()) continue;
        CanvasLocks locks(borrower->control_);
        if (locks.Held()) borrower->Rebind(QImage());
    }
}

QImage SurfaceWidget::LenderPart(QSize size) const {
    if (lender_ == nullptr) return {};
    QImage& host = lender_->image_;
    const QRect area(pos(), size);
    if (host.format() != QImage::Format_RGB32 || !host.rect().contains(area)) return {};
    // A graphic control there draws on the lender's image.
    if (ControlAccess::GraphicChildWithin(lender_->control_, area)) return {};
    // Nor may two children keep their pixels in one part: a sibling moved or grown over
    // another would draw on its pixels.
    for (const SurfaceWidget* other : lender_->borrowers_)
        if (other != this && other->viewing_ && QRect(other->viewAt_, other->image_.size()).intersects(area)) return {};
    const qsizetype line = host.bytesPerLine();
    uchar* start = host.bits() + area.y() * line + qsizetype{area.x()} * 4;
    return QImage(start, size.width(), size.height(), line, QImage::Format_RGB32);
}

void SurfaceWidget::Rebind(QImage part) {
    const bool view = !part.isNull();
    QImage next = view ? std::move(part) : NewRgb32Image(image_.width(), image_.height());
    if (next.isNull()) return;
    const QRect before = ViewedPart();
    {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, image_);
    }
    const QImage previous = std::exchange(image_, std::move(next));  // alive while borrowers move
    viewing_ = view;
    viewAt_ = pos();
    MoveBorrowers();
    Vacated(before);
}

void SurfaceWidget::MoveBorrowers() {
    for (SurfaceWidget* borrower : borrowers_) {
        QImage part = borrower->LenderPart(borrower->image_.size());
        const bool unfitted = borrower->image_.width() == 1 && borrower->image_.height() == 1 && !borrower->viewing_;
        if (!part.isNull() && !unfitted) borrower->Rebind(std::move(part));
        else if (borrower->viewing_) borrower->Rebind(QImage());
    }
}

void SurfaceWidget::Borrow() {
    auto* parent = dynamic_cast<SurfaceWidget*>(parentWidget());
    if (!WantsToBorrow() || parent == nullptr || lender_ == parent) return;
    if (!GiveBack()) return;
    // Another shown borrower of the same part (the page shown before) takes its pixels
    // home first.
    const QRect mine(pos(), image_.size());
    for (SurfaceWidget* other : std::vector<SurfaceWidget*>(parent->borrowers_))
        if (other->viewing_ && QRect(other->viewAt_, other->image_.size()).intersects(mine) && !other->GiveBack())
            return;
    CanvasLocks locks(control_);
    if (!locks.Held()) return;
    lender_ = parent;
    parent->borrowers_.push_back(this);
    QImage part = LenderPart(image_.size());
    if (!part.isNull() && !(image_.width() == 1 && image_.height() == 1)) Rebind(std::move(part));
}

bool SurfaceWidget::GiveBack() {
    if (lender_ == nullptr) return true;
    CanvasLocks locks(control_);
    if (!locks.Held()) return false;
    if (viewing_) Rebind(QImage());
    std::erase(lender_->borrowers_, this);
    lender_ = nullptr;
    viewing_ = false;
    return true;
}

void SurfaceWidget::Forget(TControl* control) {
    if (captured == control) captured = nullptr;
    if (hovered == control) hovered = nullptr;
}

void SurfaceWidget::AddPending(const QRect& r) { pending_ |= r; }

bool SurfaceWidget::FlushPending() {
    if (pending_.isEmpty() || painting > 0 || !isVisible()) return false;
    const QWindow* window = this->window()->windowHandle();
    if (!window || !window->isExposed()) return false;
    const QRect r = pending_ & rect();
    pending_ = QRect();
    if (!r.isEmpty()) repaint(r);
    return true;
}

void SurfaceWidget::AddInvalid(const QRect& r) { invalid_ |= r; }

QRegion SurfaceWidget::TakeInvalid() {
    QRegion r = invalid_;
    invalid_ = QRegion();
    return r;
}

QRegion SurfaceWidget::TakeInvalid(const QRect& within) {
    const QRegion r = invalid_ & within;
    invalid_ -= r;
    return r;
}

bool SurfaceWidget::Painting() { return painting > 0; }

// Qt asks every widget it shows to repaint all of itself later; when the window's
// first paint has already copied the whole image, the image is on the screen and what
// was drawn since waits in the pending area: a second copy is left out.
bool SurfaceWidget::event(QEvent* event) {
    if (event->type() == QEvent::ParentAboutToChange) GiveBack();
    if (event->type() == QEvent::UpdateLater && sinceShow_) {
        sinceShow_ = false;
        if (Covers(paintedSinceShow_, rect())) return true;
    }
    return QWidget::event(event);
}

void SurfaceWidget::showEvent(QShowEvent* event) {
    Borrow();
    sinceShow_ = true;
    paintedSinceShow_ = QRegion();
    QWidget::showEvent(event);
    ControlAccess::SurfaceResized(control_);
}

// A child keeping its pixels in its lender's image takes the part under its new place
// (and repaints itself there); the lender repaints the part it left.
void SurfaceWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (Viewing() && !borrowsFromParent_ && pos() != viewAt_) ControlAccess::ReadySurface(control_);
}

void SurfaceWidget::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) GiveBack();
    QWidget::hideEvent(event);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
    CanvasLocks locks(control_);
    if (!locks.Held()) {  // a worker thread is drawing: copy the area once it is done
        Flusher::DrawnLater(this, event->rect());
        return;
    }
    ++painting;
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Each area is copied under a clip of its own rectangle: under the paint's whole
    // region (many rectangles around the children) Qt would blend it line by line and
    // hand areas of more than about a hundred lines to its worker threads, eight of them
    // started at the main window's first paint for copies of a few thousand pixels; a
    // rectangle is copied row by row at once.
    for (const QRect& r : event->region()) {
        p.setClipRect(r);
        p.drawImage(r.topLeft(), image_, r);
    }
    --painting;
    if (sinceShow_) paintedSinceShow_ += event->region();
    // What was drawn and waits for a flush is on the screen now (the paint of a window
    // shown after its surfaces were painted): flushing it would copy it a second time.
    if (!pending_.isEmpty() && Covers(event->region(), pending_)) pending_ = QRect();
}

// Qt leaves what its children hide out of a paint event (the children it counts as
// opaque, by their attributes, their background or their style); what lies there
// cannot be seen, and what Qt counts as visible is what it paints.
bool SurfaceWidget::Covers(const QRegion& painted, const QRegion& area) const {
    return ((area - painted) & visibleRegion()).isEmpty();
}

// --- Canvas locks ---

CanvasLocks::CanvasLocks(TWinControl* control) {
    for (TCanvas* canvas : ControlAccess::SurfaceCanvases(control)) {
        if (!canvas->TryLock()) {
            held_ = false;
            break;
        }
        locked_.push_back(canvas);
    }
}

CanvasLocks::~CanvasLocks() {
    for (auto it = locked_.rbegin(); it != locked_.rend(); ++it) (*it)->Unlock();
}

// --- Flusher ---

namespace {
constexpr int kLockRetryMs = 4;
}

void Flusher::DrawnLater(SurfaceWidget* w, const QRect& r) {
    QTimer::singleShot(kLockRetryMs, w, [w, r] { Drawn(w, r); });
}

void Flusher::Drawn(SurfaceWidget* w, const QRect& r) {
    if (!IsMainThread()) {  // drawn by a worker: the window thread flushes it, if w still lives
        PostToWindowThread([w, r] {
            if (State().live.count(w)) Drawn(w, r);
        });
        return;
    }
    w->AddPending(r);
    FlushState& s = State();
    if (!w->listedDirty) {
        w->listedDirty = true;
        s.dirty.push_back(w);
    }
    if (s.repaintDepth == 0 && s.held == 0 && painting == 0 &&
        (!s.sinceFlush.isValid() || s.sinceFlush.elapsed() >= kFlushIntervalMs))
        FlushAll(false);
    ScheduleIdle();
}

void Flusher::Invalidated(SurfaceWidget* w) {
    FlushState& s = State();
    if (!w->listedInvalid) {
        w->listedInvalid = true;
        s.invalid.push_back(w);
    }
    ScheduleIdle();
}

void Flusher::ScheduleIdle() {
    FlushState& s = State();
    if (s.idleQueued || !QCoreApplication::instance()) return;
    s.idleQueued = true;
    QTimer::singleShot(0, [] {
        State().idleQueued = false;
        FlushAll(true);
    });
}

void Flusher::FlushAll(bool repaintInvalid) {
    FlushState& s = State();
    if (painting > 0 || s.repaintDepth > 0 || s.held > 0) {
        if (s.held > 0) s.flushAtRelease = true;
        ScheduleIdle();
        return;
    }
    s.flushAtRelease = false;
    if (s.flushDepth == 0) s.gone.clear();
    ++s.flushDepth;
    struct Leave {
        FlushState& s;
        ~Leave() { --s.flushDepth; }
    } leave{s};
    if (repaintInvalid && !s.invalid.empty()) {
        const std::vector<SurfaceWidget*> invalid = std::move(s.invalid);
        s.invalid.clear();
        for (SurfaceWidget* w : invalid) w->listedInvalid = false;
        for (SurfaceWidget* w : invalid) {
            if (s.Gone(w) || !w->HasInvalid()) continue;
            if (!w->isVisible()) {  // repainted when shown
                w->listedInvalid = true;
                s.invalid.push_back(w);
                continue;
            }
            ControlAccess::RegenerateInvalid(w->Control());
        }
    }
    std::vector<SurfaceWidget*> keep;
    const std::vector<SurfaceWidget*> dirty = std::move(s.dirty);
    s.dirty.clear();
    for (SurfaceWidget* w : dirty) w->listedDirty = false;
    for (SurfaceWidget* w : dirty) {
        if (s.Gone(w)) continue;
        w->FlushPending();
        if (w->HasPending() && !w->listedDirty) {  // not showable yet: try again later
            w->listedDirty = true;
            keep.push_back(w);
        }
    }
    s.dirty.insert(s.dirty.end(), keep.begin(), keep.end());
    ++s.flushes;
    s.sinceFlush.restart();
}

void Flusher::Forget(SurfaceWidget* w) {
    FlushState& s = State();
    s.dirty.erase(std::remove(s.dirty.begin(), s.dirty.end(), w), s.dirty.end());
    s.invalid.erase(std::remove(s.invalid.begin(), s.invalid.end(), w), s.invalid.end());
    w->listedDirty = false;
    w->listedInvalid = false;
    s.gone.push_back(w);
}

void Flusher::BeginRepaint() { ++State().repaintDepth; }
void Flusher::EndRepaint() { --State().repaintDepth; }
bool Flusher::Repainting() { return State().repaintDepth > 0; }
int Flusher::FlushCount() { return State().flushes; }

}  // namespace fw::detail

void FlushScreen() { fw::detail::Flusher::FlushAll(false); }

void HoldFlush() { ++fw::detail::State().held; }

void ReleaseFlush() {
    fw::detail::FlushState& s = fw::detail::State();
    if (s.held == 0 || --s.held > 0 || !s.flushAtRelease) return;
    fw::detail::Flusher::FlushAll(false);
}
