// TWinControl: a control with a Qt widget. Children, alignment, focus and tab order,
// and the surface: the image of the client area that the control repaints (erase,
// PaintWindow, graphic children) when it was invalidated.
#include <algorithm>

#include <QPainter>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include "platform/framework/Forms.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/framework/Threads.h"
#include "platform/graphics/Canvas.h"

using namespace fw::detail;

namespace {

// Drawing is not flushed piece by piece while a surface repaints.
struct RepaintScope {
    RepaintScope() { Flusher::BeginRepaint(); }
    ~RepaintScope() { Flusher::EndRepaint(); }
    RepaintScope(const RepaintScope&) = delete;
    RepaintScope& operator=(const RepaintScope&) = delete;
};

}  // namespace

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    surface_ = new SurfaceWidget(this);
    AttachWidget(surface_);
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner) {
    AttachWidget(widget);
}

void TWinControl::AttachWidget(QWidget* widget) {
    widget_ = widget;
    naturalFocusPolicy_ = surface_ ? Qt::NoFocus : widget->focusPolicy();
    widget->setAttribute(Qt::WA_NoMousePropagation);
    widget->setMouseTracking(true);
    RegisterWidget(widget, this);
}

TWinControl::~TWinControl() {
    DestroyChildren();
    // From here on Qt's events about the widget (focus moving away) reach no control.
    if (widget_) UnregisterWidget(widget_);
    if (Parent()) Parent()->RemoveControl(this);
    surfaceCanvas_.reset();
    if (widget_) {
        if (surface_) Flusher::Forget(surface_);
        QWidget* widget = widget_;
        widget_ = nullptr;
        surface_ = nullptr;
        delete widget;
    }
}

void TWinControl::DestroyChildren() {
    destroyingChildren_ = true;
    while (!windowedChildren_.empty() || !graphicChildren_.empty()) {
        TControl* child = !windowedChildren_.empty() ? static_cast<TControl*>(windowedChildren_.back())
                                                     : graphicChildren_.back();
        delete child;  // leaves this control and its owner on the way
    }
    destroyingChildren_ = false;
}

// --- Children ---

int TWinControl::ControlCount() const {
    return static_cast<int>(graphicChildren_.size() + windowedChildren_.size());
}

TControl* TWinControl::Controls(int index) const {
    const int graphics = static_cast<int>(graphicChildren_.size());
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    if (index < graphics) return graphicChildren_[static_cast<std::size_t>(index)];
    return windowedChildren_[static_cast<std::size_t>(index - graphics)];
}

bool TWinControl::ContainsControl(TControl* control) const {
    for (TControl* c = control; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

TControl* TWinControl::ControlAtPos(const TPoint& pos, bool allowDisabled) const {
    for (auto it = graphicChildren_.rbegin(); it != graphicChildren_.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && (c->Enabled() || allowDisabled) && c->BoundsRect().Contains(pos)) return c;
    }
    for (auto it = windowedChildren_.rbegin(); it != windowedChildren_.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && (c->Enabled() || allowDisabled) && c->BoundsRect().Contains(pos)) return c;
    }
    return nullptr;
}

void TWinControl::InsertControl(TControl* control) {
    if (!control || control->parent_ == this) return;
    control->parent_ = this;
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        windowedChildren_.push_back(win);
        tabList_.push_back(win);
        win->widget_->setParent(widget_);
        win->widget_->setGeometry(QRectOf(win->BoundsRect()));
        win->widget_->setVisible(win->Visible());
        win->SetTabStop(win->tabStop_);  // set while its widget was a window of its own
        if (win->surface_) ChildCoverChanged();
    } else {
        graphicChildren_.push_back(control);
        if (surface_) surface_->GraphicChildMoved();
        if (auto* graphic = dynamic_cast<TGraphicControl*>(control); graphic && graphic->canvas_)
            graphic->RetargetCanvas();
    }
    if (control->parentColor_) control->Perform(CM_PARENTCOLORCHANGED);
    if (control->parentFont_) control->Perform(CM_PARENTFONTCHANGED);
    if (control->parentBiDiMode_) control->Perform(CM_PARENTBIDIMODECHANGED);
    if (auto* win = dynamic_cast<TWinControl*>(control); win && win->parentCtl3D_) win->Perform(CM_PARENTCTL3DCHANGED);
    if (control->parentShowHint_ && control->showHint_ != ShowHint()) {
        control->showHint_ = ShowHint();
        control->Perform(CM_SHOWHINTCHANGED);
    }
    control->Invalidate();
    control->TakeAnchorDistances();
    if (control->Align() != alNone) RequestAlign();
}

void TWinControl::RemoveControl(TControl* control) {
    if (!control || control->parent_ != this) return;
    if (surface_) surface_->Forget(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        if (TCustomForm* form = GetParentForm(this);
            form && form->activeControl_ && win->ContainsControl(form->activeControl_))
            form->activeControl_ = nullptr;
        windowedChildren_.erase(std::remove(windowedChildren_.begin(), windowedChildren_.end(), win),
                                windowedChildren_.end());
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), win), tabList_.end());
        control->parent_ = nullptr;
        if (win->widget_) {
            win->widget_->hide();
            win->widget_->setParent(nullptr);
        }
    } else {
        graphicChildren_.erase(std::remove(graphicChildren_.begin(), graphicChildren_.end(), control),
                               graphicChildren_.end());
        control->parent_ = nullptr;
        if (auto* graphic = dynamic_cast<TGraphicControl*>(control)) graphic->RetargetCanvas();
    }
    const bool docked = std::erase(dockClients_, control) > 0;
    if (destroyingChildren_) return;
    ChildCoverChanged();
    if (control->Visible()) InvalidateRect(control->BoundsRect());
    if (control->Align() != alNone || (docked && useDockManager_)) RequestAlign();
}

// --- Alignment ---

void TWinControl::DisableAlign() { ++alignDisabled_; }

void TWinControl::EnableAlign() {
    if (alignDisabled_ > 0 && --alignDisabled_ == 0 && alignPending_) AlignNow();
}

void TWinControl::Realign() { AlignNow(); }

namespace {
// Holds a control's alignment from here to the end of the scope.
class AlignmentHeld {
public:
    explicit AlignmentHeld(TWinControl* control) : control_(control) { control_->DisableAlign(); }
    ~AlignmentHeld() { control_->EnableAlign(); }
    AlignmentHeld(const AlignmentHeld&) = delete;
    AlignmentHeld& operator=(const AlignmentHeld&) = delete;

private:
    TWinControl* control_;
};
}  // namespace

void TWinControl::ScaleControls(int M, int D) {
    const AlignmentHeld held(this);
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->ChangeScale(M, D);
}

// The children's places are noted anew in the scaled client area: the anchors take
// the scaling for no change of size.
void TWinControl::ScaleBy(int M, int D) {
    if (M == D || D == 0) return;
    const AlignmentHeld held(this);
    ScaleControls(M, D);
    TControl::ScaleBy(M, D);
    TakeChildrenAnchorDistances();
}

void TWinControl::ChangeScale(int M, int D) {
    if (M == D || D == 0) return;
    const AlignmentHeld held(this);
    ScaleControls(M, D);
    TControl::ChangeScale(M, D);
    TakeChildrenAnchorDistances();
}

void TWinControl::RequestAlign() {
    if (aligning_) return;
    if (IsLoading() || alignDisabled_ > 0) {
        alignPending_ = true;
        return;
    }
    AlignNow();
}

void TWinControl::AlignNow() {
    if (aligning_) return;
    aligning_ = true;
    alignPending_ = false;
    TRect rect = ClientRect();
    AlignControls(nullptr, rect);
    AnchorChildren();
    aligning_ = false;
    SurfaceResized();
}

void TWinControl::AlignControls(TControl*, TRect& Rect) {
    auto place = [&](TAlign align) {
        std::vector<TControl*> list;
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (c->Align() == align && c->Visible()) list.push_back(c);
        }
        auto key = [align](const TControl* c) {
            switch (align) {
                case alTop: return c->Top();
                case alBottom: return -(c->Top() + c->Height());
                case alLeft: return c->Left();
                case alRight: return -(c->Left() + c->Width());
                default: return 0;
            }
        };
        std::stable_sort(list.begin(), list.end(),
                         [&](const TControl* a, const TControl* b) { return key(a) < key(b); });
        for (TControl* c : list) {
            const int w = std::max(0, Rect.Width());
            const int h = std::max(0, Rect.Height());
            switch (align) {
                case alTop:
                    c->SetBounds(Rect.Left, Rect.Top, w, c->Height());
                    Rect.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(Rect.Left, Rect.Bottom - c->Height(), w, c->Height());
                    Rect.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(Rect.Left, Rect.Top, c->Width(), h);
                    Rect.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(Rect.Right - c->Width(), Rect.Top, c->Width(), h);
                    Rect.Right -= c->Width();
                    break;
                case alClient:
                    c->SetBounds(Rect.Left, Rect.Top, w, h);
                    break;
                case alNone:
                    break;
            }
        }
    };
    place(alTop);
    place(alBottom);
    place(alLeft);
    place(alRight);
    place(alClient);
    if (dockSite_ && useDockManager_) LayOutDockClients(Rect);
}

// --- Focus ---

bool TWinControl::CanFocus() const {
    const TCustomForm* form = GetParentForm(this);
    if (!form) return false;
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return form->Visible() && form->Enabled();
}

bool TWinControl::Focused() const { return widget_ && widget_->hasFocus(); }

void TWinControl::SetFocus() {
    TCustomForm* form = GetParentForm(this);
    if (!form) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    if (form == this) {
        form->SetFocus();
        return;
    }
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    form->activeControl_ = this;
    if (form->Showing()) widget_->setFocus(Qt::OtherFocusReason);
}

void TWinControl::SetTabStop(bool value) {
    tabStop_ = value;
    // A window takes the focus as windows do; a control made with no parent yet takes
    // its TabStop once it is placed on one.
    if (!widget_ || widget_->isWindow()) return;
    if (naturalFocusPolicy_ == Qt::NoFocus)
        widget_->setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
    else
        widget_->setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    TWinControl* parent = Parent();
    if (!parent) return;
    auto& list = parent->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    const int at = std::clamp(value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + at, this);
}

namespace {

// The parts of a control's widget that take the focus and are no control of their own
// (a grid's editor), in the order they were made.
void AppendOwnFocusWidgets(const QWidget* widget, const TWinControl* control, std::vector<QWidget*>& chain) {
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || ControlOfWidget(w) != control) continue;
        if (w->focusPolicy() != Qt::NoFocus && !w->focusProxy()) chain.push_back(w);
        AppendOwnFocusWidgets(w, control, chain);
    }
}

}  // namespace

// Qt chains only widgets that take the focus, and moves a widget in the chain without
// its children: the whole window's chain is laid anew, when Tab is about to use it and
// when the window is shown (not for every control added, which for a window of
// hundreds of controls would lay it hundreds of times).
void TWinControl::OrderTabChain() {
    TWinControl* root = this;
    while (root->Parent()) root = root->Parent();
    if (!root->widget_) return;
    std::vector<QWidget*> chain;
    root->AppendTabChain(chain);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void TWinControl::AppendTabChain(std::vector<QWidget*>& chain) const {
    if (widget_->focusPolicy() != Qt::NoFocus && !widget_->isWindow()) chain.push_back(widget_);
    // A widget whose focus goes on to a part of it brings its parts along itself.
    if (!widget_->focusProxy()) AppendOwnFocusWidgets(widget_, this, chain);
    for (const TWinControl* c : tabList_)
        if (c->widget_ && !c->widget_->isWindow()) c->AppendTabChain(chain);
}

bool TWinControl::NavigationKey(WORD, TShiftState) { return false; }

// --- Keys ---

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
    if (OnKeyDown && !ControlStyle().Contains(csNoStdEvents)) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
    if (OnKeyUp && !ControlStyle().Contains(csNoStdEvents)) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
    if (OnKeyPress && !ControlStyle().Contains(csNoStdEvents)) OnKeyPress(this, Key);
}

bool TWinControl::OwnContextMenu(TPoint MousePos, TPoint ScreenPos) {
    return fw::detail::OpenWidgetContextMenu(Widget(), MousePos, ScreenPos);
}

bool TWinControl::WantsKey(WORD, TShiftState) const {
    // A control may answer WM_GETDLGCODE instead: DLGC_WANTALLKEYS keeps Return and Escape.
    return (const_cast<TWinControl*>(this)->Perform(WM_GETDLGCODE) & DLGC_WANTALLKEYS) != 0;
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

// --- Painting ---

void TWinControl::Invalidate() { InvalidateRect(ClientRect()); }

void TWinControl::InvalidateRect(const TRect& r) {
    if (!widget_) return;
    if (!surface_) {
        widget_->update(QRectOf(r));
        return;
    }
    const TRect area = Intersection(r, ClientRect());
    if (area.IsEmpty()) return;
    surface_->AddInvalid(QRectOf(area));
    Flusher::Invalidated(surface_);
}

void TWinControl::Update() {
    if (!widget_) return;
    if (!surface_) {
        if (widget_->isVisible()) widget_->repaint();
        return;
    }
    RegenerateInvalid();
    surface_->FlushPending();
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

bool TWinControl::Showing() const { return widget_ && widget_->isVisible(); }

void TWinControl::RegenerateInvalid() {
    if (!surface_ || !surface_->HasInvalid() || !Showing()) return;
    CanvasLocks locks(this);
    if (!locks.Held()) {  // a worker thread is drawing here: repaint when it is done
        SurfaceWidget* surface = surface_;
        QTimer::singleShot(4, surface, [surface] { Flusher::Invalidated(surface); });
        return;
    }
    const QRegion region = surface_->TakeInvalid();
    for (const QRect& r : region) PaintSurface(TRectOf(r));
}

void TWinControl::RegenerateHiddenInvalid(const TRect& area) {
    if (!surface_ || !surface_->HasInvalid() || Showing() || Flusher::Repainting() || SurfaceWidget::Painting() ||
        !IsMainThread())
        return;
    CanvasLocks locks(this);
    if (!locks.Held()) return;
    const QRegion region = surface_->TakeInvalid(QRectOf(area));
    for (const QRect& r : region) PaintSurface(TRectOf(r));
}

void TWinControl::PaintSurface(const TRect& area) {
    if (!surface_) return;
    const TRect a = Intersection(area, ClientRect());
    // A new image is all waiting for paint; one made while hidden is already erased.
    const bool fitted = ControlAccess::FitSurface(this);
    if (SurfaceCovered()) {  // nothing of it can be seen
        surface_->TakeInvalid();
        return;
    }
    const bool erased = fitted && !Showing();
    if (fitted) {
        Invalidate();
        surface_->TakeInvalid(QRectOf(a));
    }
    if (a.IsEmpty()) return;
    {
        RepaintScope scope;
        if (!ControlStyle().Contains(csOpaque) && !erased) {  // not where children keep their pixels
            QPainter p(&surface_->Surface());
            for (const QRect& r : QRegion(QRectOf(a)) - surface_->Lent())
                p.fillRect(r, QColor::fromRgb(PixelOfColor(Color())));
        }
        TCanvas* canvas = SurfaceCanvas();
        const int saved = canvas->SaveState();
        canvas->IntersectClipRect(a);
        Guarded(this, [&] { PaintWindow(a); });
        canvas->RestoreState(saved);
        PaintControls(a, nullptr);
    }
    Flusher::Drawn(surface_, QRectOf(a));
}

void TWinControl::PaintWindow(const TRect&) {}

void TWinControl::PaintControls(const TRect& area, TControl* first) {
    auto it = graphicChildren_.begin();
    if (first) it = std::find(graphicChildren_.begin(), graphicChildren_.end(), first);
    // A copy: a paint handler may add or remove controls.
    const std::vector<TControl*> controls(it, graphicChildren_.end());
    RepaintScope scope;
    for (TControl* c : controls) {
        if (std::find(graphicChildren_.begin(), graphicChildren_.end(), c) == graphicChildren_.end())
            continue;
        auto* graphic = dynamic_cast<TGraphicControl*>(c);
        if (!graphic || !graphic->Visible()) continue;
        const TRect part = Intersection(area, graphic->BoundsRect());
        if (!part.IsEmpty()) graphic->PaintOn(part);
    }
}

TCanvas* TWinControl::SurfaceCanvas() {
    if (!surface_) return nullptr;
    ControlAccess::ReadySurface(this);
    if (!surfaceCanvas_) {
        surfaceCanvas_ = std::make_unique<TCanvas>(&surface_->Surface());
        surfaceCanvas_->Font()->Assign(Font());
        SurfaceWidget* surface = surface_;
        surfaceCanvas_->OnPainted = [surface](const TRect& r) {
            Flusher::Drawn(surface, QRectOf(r));
        };
    }
    return surfaceCanvas_.get();
}

// Windowed children that keep surfaces of their own are opaque: where they lie
// nothing of this surface can be seen.
bool TWinControl::SurfaceCovered() const {
    if (!surface_ || windowedChildren_.empty()) return false;
    long long area = 0;  // children that overlap may cover it; together smaller, none can
    for (const TWinControl* child : windowedChildren_)
        if (child->surface_ && child->Visible())
            area += static_cast<long long>(child->Width()) * child->Height();
    if (area < static_cast<long long>(surface_->width()) * surface_->height()) return false;
    QRegion open(surface_->rect());
    for (const TWinControl* child : windowedChildren_)
        if (child->surface_ && child->Visible()) open -= QRectOf(child->BoundsRect());
    return open.isEmpty();
}

// A surface all covered by its children holds no pixels (a window filled by aligned
// panels); any other is the size of its widget.
QSize TWinControl::SurfaceSize() const {
    if (SurfaceCovered()) return QSize(1, 1);
    return surface_->size();
}

// A child moved, resized, shown or hidden may cover or bare this surface; while
// the children are being aligned the surface is fitted once, at the end.
void TWinControl::ChildCoverChanged() {
    if (!aligning_) SurfaceResized();
}

// A surface follows its control's size while it is on the screen; one that is not
// takes the size when it is shown, painted or drawn on.
void TWinControl::SurfaceResized() {
    if (!surface_ || !Showing()) return;
    CanvasLocks locks(this);
    if (!locks.Held()) {  // a worker thread draws on the image: replace it when it is done
        QTimer::singleShot(4, surface_, [this] { SurfaceResized(); });
        return;
    }
    const QSize before = surface_->Surface().size();
    if (!ControlAccess::FitSurface(this)) return;
    // A 1 x 1 image stood for none (covered or released): nothing of it was kept.
    if (RepaintsWholeOnResize() || before == QSize(1, 1)) Invalidate();
    else InvalidateUncovered(before);
}

void TWinControl::InvalidateUncovered(QSize before) {
    const QRegion uncovered = QRegion(QRectOf(ClientRect())) - QRegion(0, 0, before.width(), before.height());
    for (const QRect& r : uncovered) InvalidateRect(TRectOf(r));
}

bool ControlAccess::FitSurface(TWinControl* c) {
    if (!c->surface_ || !c->surface_->MatchSize(c->SurfaceSize(), PixelOfColor(c->Color()))) return false;
    RepointCanvases(c);
    return true;
}

void ControlAccess::RepointCanvases(TWinControl* c) {
    if (c->surfaceCanvas_) c->surfaceCanvas_->SetImage(&c->surface_->Surface());
    for (TControl* child : c->graphicChildren_)
        if (auto* graphic = dynamic_cast<TGraphicControl*>(child); graphic && graphic->canvas_)
            graphic->RetargetCanvas();
}

void ControlAccess::ReadySurface(TWinControl* c) {
    // Only the window thread fits a surface, and it may be doing so now: a worker that
    // draws does not even look (it draws on the image under the canvas lock).
    if (!c->surface_ || !IsMainThread() || c->surface_->Fits(c->SurfaceSize())) return;
    CanvasLocks locks(c);
    if (locks.Held() && FitSurface(c)) c->Invalidate();
}

bool ControlAccess::GraphicChildWithin(const TWinControl* c, const QRect& area) {
    return std::any_of(c->graphicChildren_.begin(), c->graphicChildren_.end(),
                       [&](const TControl* child) { return QRectOf(child->BoundsRect()).intersects(area); });
}

void ControlAccess::ReleaseSurfaces(TWinControl* c) {
    if (c->surface_) {
        CanvasLocks locks(c);
        if (locks.Held() && c->surface_->Release()) RepointCanvases(c);
    }
    for (TWinControl* child : c->windowedChildren_) ReleaseSurfaces(child);
}

std::vector<TCanvas*> ControlAccess::SurfaceCanvases(TWinControl* c) {
    std::vector<TCanvas*> canvases;
    if (c->surfaceCanvas_) canvases.push_back(c->surfaceCanvas_.get());
    for (TControl* child : c->graphicChildren_)
        if (auto* graphic = dynamic_cast<TGraphicControl*>(child); graphic && graphic->canvas_)
            canvases.push_back(graphic->canvas_.get());
    if (c->surface_)  // children keeping their pixels in this image move when it is replaced
        for (SurfaceWidget* borrower : c->surface_->Borrowers()) {
            const std::vector<TCanvas*> theirs = SurfaceCanvases(borrower->Control());
            canvases.insert(canvases.end(), theirs.begin(), theirs.end());
        }
    return canvases;
}

// --- Messages ---

void TWinControl::Broadcast(TMessage& Message) {
    const std::vector<TControl*> children = [this] {
        std::vector<TControl*> all;
        for (int i = 0; i < ControlCount(); ++i) all.push_back(Controls(i));
        return all;
    }();
    auto stillChild = [this](TControl* c) {
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i) == c) return true;
        return false;
    };
    for (TControl* c : children) {
        if (!stillChild(c)) continue;  // a handler took it away
        c->Perform(Message);
        if (Message.Result != 0) return;
    }
}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case CM_ENTER: DoEnter(); break;
        case CM_EXIT: DoExit(); break;
        case CM_DIALOGCHAR:
        case CM_FOCUSCHANGED:
        case CM_WININICHANGE: Broadcast(Message); break;
        case CM_CTL3DCHANGED: CMCtl3DChanged(); break;
        case CM_PARENTCTL3DCHANGED: CMParentCtl3DChanged(); break;
        default: TControl::WndProc(Message); break;
    }
}

// --- Bounds and state ---

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TWinControl::PlaceWidget() {
    if (!widget_) return;
    if (widget_->isWindow()) {
        // A shown window reports the move at once, with its old size: keep the new one.
        const int width = Width(), height = Height();
        widget_->move(Left(), Top());
        widget_->resize(width, height);
    } else {
        widget_->setGeometry(Left(), Top(), Width(), Height());
    }
}

void TWinControl::PlaceOwnWidget() {
    const bool wasPlacing = placingWindow_;
    placingWindow_ = true;
    PlaceWidget();
    placingWindow_ = wasPlacing;
}

void TWinControl::BoundsChanged(const TRect& old) {
    PlaceOwnWidget();
    if (Parent() && surface_) Parent()->ChildCoverChanged();
    if (old.Width() != Width() || old.Height() != Height()) {
        SurfaceResized();
        RequestAlign();
        WPARAM kind = SIZE_RESTORED;
        if (widget_ && widget_->isWindow())
            kind = widget_->isMinimized() ? SIZE_MINIMIZED : widget_->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Perform(WM_SIZE, kind, MAKELPARAM(ClientWidth(), ClientHeight()));
    }
}

// While the control places its window the window system's answers only confirm (or
// trim to the window's limits) what was asked; taken as they come, they keep the
// control's bounds the window's. Otherwise the user or the window manager resized the
// window: the control decides on the size as on any other, and a size it does not take
// is given back to the window.
void TWinControl::WindowGeometryChanged(int left, int top, int width, int height) {
    if (placingWindow_) {
        ChangeBounds(left, top, width, height);
        return;
    }
    int allowedWidth = width, allowedHeight = height;
    FitSize(allowedWidth, allowedHeight);
    ChangeBounds(left, top, allowedWidth, allowedHeight);
    if (allowedWidth != width || allowedHeight != height) PlaceOwnWidget();
}

TPoint TWinControl::ClientOrigin() const {
    if (!widget_) return TControl::ClientOrigin();
    const QPoint p = widget_->mapToGlobal(QPoint(0, 0));
    return Point(p.x(), p.y());
}

void TWinControl::Loaded() {
    TControl::Loaded();
    if (Parent() && parentCtl3D_) Perform(CM_PARENTCTL3DCHANGED);
    if (alignPending_) AlignNow();
}

// A child still being loaded is left out: it takes the parent's font and colour when it
// is loaded itself, so a window built in one go passes each font down once, not once
// per level above it.
void TWinControl::CMFontChanged() {
    ApplyWidgetFont();
    if (surfaceCanvas_) surfaceCanvas_->Font()->Assign(Font());
    TControl::CMFontChanged();
    for (int i = 0; i < ControlCount(); ++i)
        if (!Controls(i)->IsLoading()) Controls(i)->Perform(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged() {
    ApplyWidgetColor();
    TControl::CMColorChanged();
    for (int i = 0; i < ControlCount(); ++i)
        if (!Controls(i)->IsLoading()) Controls(i)->Perform(CM_PARENTCOLORCHANGED);
}

void TWinControl::ApplyWidgetFont() {
    if (widget_ && !surface_) widget_->setFont(WidgetFont(*Font()));
}

void TWinControl::ApplyWidgetColor() {}

void TWinControl::CMSysColorChange() {
    ApplyWidgetColor();
    TControl::CMSysColorChange();
    TMessage message{CM_SYSCOLORCHANGE, 0, 0, 0};
    Broadcast(message);
}

void TWinControl::CMEnabledChanged() {
    if (widget_) widget_->setEnabled(Enabled());
    TControl::CMEnabledChanged();
}

void TWinControl::CMVisibleChanged() {
    if (widget_ && Parent()) widget_->setVisible(Visible());
    if (Parent() && surface_) Parent()->ChildCoverChanged();
    if (Visible()) Invalidate();  // a surface hidden until now is repainted when the loop runs
    if (Parent() && Align() != alNone) Parent()->RequestAlign();
}

void TWinControl::CMShowHintChanged() {
    if (widget_) widget_->setToolTip(ShowHint() ? QText(Hint()) : QString());
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c->ParentShowHint() && c->ShowHint() != ShowHint()) {
            c->showHint_ = ShowHint();
            c->Perform(CM_SHOWHINTCHANGED);
        }
    }
}

void TWinControl::CMCursorChanged() {
    if (widget_) widget_->setCursor(QtCursorOf(Cursor()));
}

// --- TCustomControl ---

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(const TRect&) { Paint(); }
