#pragma once
// Inside of the framework: the widget of a windowed control that keeps a surface,
// an RGB32 image of its client area holding everything drawn on it. Its paint event
// only copies the image to the screen. It remembers which areas are drawn but not
// yet on the screen (pending) and which must be repainted by the control first
// (invalid). The image takes the widget's size only when it is needed (shown, painted
// or drawn on): a control built or resized while hidden holds no pixels, and a hidden
// window gives its pixels back.
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <vector>

class TWinControl;
class TControl;
class TCanvas;

namespace fw::detail {

class SurfaceWidget : public QWidget {
public:
    explicit SurfaceWidget(TWinControl* control);
    ~SurfaceWidget() override;

    TWinControl* Control() const { return control_; }
    QImage& Surface() { return image_; }
    // Grows or shrinks the image to size; new areas take fill, and a widget on the
    // screen keeps what it shows until repainted. True when the image changed.
    bool MatchSize(QSize size, unsigned fill);
    bool Fits(QSize size) const;
    // Gives the pixels back (the image shrinks to one pixel); true when it changed.
    bool Release();

    // Counts the times the image was replaced (canvases on it must follow).
    unsigned Generation() const { return generation_; }

    // A surface that lies over its parent's keeps its pixels, while it is shown, in the
    // part of the parent's image it covers, whose pixels are never seen, instead of in
    // an image of its own (a page over its page control: the window's picture is held
    // once). The parent leaves that part alone (Lent). When hidden, or when another
    // borrower takes the same part, the surface copies its pixels into an image of its
    // own again; where the parent's image cannot hold it, it keeps its own.
    void SetBorrowsFromParent(bool value);
    bool BorrowsFromParent() const { return borrowsFromParent_; }
    // A surface that paints nothing of its own but its colour (a page) lends to every
    // windowed child that keeps a surface, as above, where none of its graphic
    // controls lies (they draw on this image): a page's group boxes and panels hold
    // no picture beside the page's. When a child moves, hides or goes, this surface
    // repaints the part it had lent.
    void SetLendsToChildren(bool value) { lendsToChildren_ = value; }
    // A graphic control was placed or moved on this surface: a child whose part it
    // now overlaps keeps its pixels in an image of its own again.
    void GraphicChildMoved();
    // The parts of this image that shown children keep their pixels in.
    QRegion Lent() const;
    // The surfaces keeping their pixels in this image.
    const std::vector<SurfaceWidget*>& Borrowers() const { return borrowers_; }

    // The graphic control the mouse went down on (kept until the buttons are released)
    // and the one under the mouse.
    TControl* captured = nullptr;
    TControl* hovered = nullptr;
    // Forgets a control that goes away.
    void Forget(TControl* control);

    // Drawn into the image, not yet on the screen.
    void AddPending(const QRect& r);
    bool HasPending() const { return !pending_.isEmpty(); }
    // Copies the pending area to the screen now (QWidget::repaint), when the window
    // can show it; false when nothing was copied.
    bool FlushPending();

    // Areas the control must repaint (Invalidate) before they are flushed.
    void AddInvalid(const QRect& r);
    bool HasInvalid() const { return !invalid_.isEmpty(); }
    QRegion TakeInvalid();
    QRegion TakeInvalid(const QRect& within);

    // True while any surface widget is inside its paint event.
    static bool Painting();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The part of the lender's image under this widget, null when the lender's image
    // cannot hold it.
    QImage LenderPart(QSize size) const;
    bool Viewing() const { return lender_ != nullptr && viewing_; }
    bool WantsToBorrow() const;
    // The part of the lender's image this surface keeps its pixels in (null when none).
    QRect ViewedPart() const { return viewing_ ? QRect(viewAt_, image_.size()) : QRect(); }
    // What this surface kept in the lender's image and keeps no longer: the lender of a
    // child repaints it (a page's display area stays with the page control).
    void Vacated(const QRect& before);
    // Starts keeping the pixels in the parent's image (shown), or in an own image again.
    void Borrow();
    bool GiveBack();  // false when a worker thread draws here now
    // The lender's image is about to be replaced: every borrower moves its pixels into
    // the new one (or into an image of its own) while the old one still lives.
    void MoveBorrowers();
    // Takes part (a view of the lender's image) or an own image of the same size,
    // keeping what the present image shows.
    void Rebind(QImage part);

    // True when a paint of painted copied all of area that can be seen.
    bool Covers(const QRegion& painted, const QRegion& area) const;

    TWinControl* control_;
    QImage image_;
    QRect pending_;
    QRegion invalid_;
    unsigned generation_ = 0;
    // From a show until Qt's request to repaint after it: what was copied meanwhile.
    bool sinceShow_ = false;
    QRegion paintedSinceShow_;
    bool borrowsFromParent_ = false;
    bool lendsToChildren_ = false;
    SurfaceWidget* lender_ = nullptr;   // while shown and borrowing
    bool viewing_ = false;              // image_ is a part of the lender's image
    QPoint viewAt_;                     // where, in the lender's image
    std::vector<SurfaceWidget*> borrowers_;

public:
    bool listedDirty = false;
    bool listedInvalid = false;
};

// Holds the locks of the canvases that draw on a surface, when every one can be had
// at once without waiting (a worker thread may be drawing on one of them). The window
// thread never waits for a worker here: what cannot be locked now is done later.
class CanvasLocks {
public:
    explicit CanvasLocks(TWinControl* control);
    ~CanvasLocks();
    CanvasLocks(const CanvasLocks&) = delete;
    CanvasLocks& operator=(const CanvasLocks&) = delete;
    bool Held() const { return held_; }

private:
    std::vector<TCanvas*> locked_;
    bool held_ = true;
};

// The flush of immediate drawing (see platform/framework/Flush.h).
class Flusher {
public:
    // Area r of w was drawn: flushes at once when the last flush is 16 ms old or more,
    // and makes sure the event loop flushes when it next runs. Drawing reported from
    // another thread is handed to the window thread.
    static void Drawn(SurfaceWidget* w, const QRect& r);
    // The same a few milliseconds from now (after a worker thread's lock is released).
    static void DrawnLater(SurfaceWidget* w, const QRect& r);
    // A surface has invalid areas: the event loop repaints them when it next runs.
    static void Invalidated(SurfaceWidget* w);
    // Repaints the invalid areas and flushes all pending drawing now.
    static void FlushAll(bool repaintInvalid);
    static void Forget(SurfaceWidget* w);
    // While repainting a surface, drawing is not flushed piecemeal.
    static void BeginRepaint();
    static void EndRepaint();
    static bool Repainting();
    static int FlushCount();

private:
    static void ScheduleIdle();
};

}  // namespace fw::detail
