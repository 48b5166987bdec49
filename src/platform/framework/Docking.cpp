// Docking: a control dragged as a whole (DragKind dkDock) goes into a dock site or
// floats in a tool window of its own. The drag itself is DragDrop.cpp's session; here
// are the sites (what they take, their layout of docked controls) and the floating
// windows.
#include <algorithm>

#include <QApplication>
#include <QWidget>

#include "platform/framework/Forms.h"
#include "platform/framework/QtBridge.h"

struct DockAccess {
    static void StartDock(TControl* c, TDragDockObject*& dock) { c->DoStartDock(dock); }
    static void EndDock(TControl* c, TObject* target, TPoint p) { c->DoEndDock(target, p.x, p.y); }
    static void SiteInfo(TWinControl* s, TControl* c, TRect& influence, TPoint at, bool& canDock) {
        s->GetSiteInfo(c, influence, at, canDock);
    }
    static void Over(TWinControl* s, TDragDockObject* d, TPoint p, TDragState state, bool& accept) {
        s->DockOver(d, p.x, p.y, state, accept);
    }
    static void Drop(TWinControl* s, TDragDockObject* d, TPoint p) { s->DockDrop(d, p.x, p.y); }
    static bool UnDock(TWinControl* s, TWinControl* newTarget, TControl* c) { return s->DoUnDock(newTarget, c); }
    static std::vector<TControl*>& Clients(TWinControl* s) { return s->dockClients_; }
    static bool Docked(TControl* c) {
        if (!c->Parent()) return false;
        const auto& clients = c->Parent()->dockClients_;
        return std::find(clients.begin(), clients.end(), c) != clients.end();
    }
    static void KeepUndockSize(TControl* c) {
        c->undockWidth_ = c->Width();
        c->undockHeight_ = c->Height();
    }
};

namespace {

// The tool window a floating control lives in: the control fills it, closing it hides
// the control. The control owns its window; a window taken down while it still holds
// the control gives the control back to nobody instead of destroying it.
class TDockFloatWindow : public TCustomForm {
public:
    explicit TDockFloatWindow(TControl* client) : TCustomForm(client) {
        SetBorderStyle(bsSizeToolWin);
        SetBorderIcons(TBorderIcons{biSystemMenu});
        SetCaption(client->Name());
    }
    ~TDockFloatWindow() override {
        while (ControlCount() > 0) Controls(0)->SetParent(nullptr);
    }

protected:
    void AlignControls(TControl* AControl, TRect& Rect) override {
        TCustomForm::AlignControls(AControl, Rect);
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
    }
    void DoClose(TCloseAction& Action) override {
        TCustomForm::DoClose(Action);
        if (Action == caNone) return;
        Action = caHide;
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->Hide();
    }
};

TDockFloatWindow* FloatWindowOf(const TControl* c) { return c ? dynamic_cast<TDockFloatWindow*>(c->Parent()) : nullptr; }

bool IsWithin(const TControl* c, const TControl* ancestor) {
    for (const TControl* p = c; p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

TRect ScreenRectOf(const TControl* c) {
    const TPoint origin = c->ClientToScreen(Point(0, 0));
    return Bounds(origin.x, origin.y, c->ClientWidth(), c->ClientHeight());
}

// Asks the site it leaves (when it was docked in one) whether client may go.
bool MayLeave(TControl* client, TWinControl* newTarget) {
    TWinControl* old = client->Parent();
    if (!old || old == newTarget) return true;
    if (!DockAccess::Docked(client)) return true;
    bool allow = true;
    fw::detail::Guarded(old, [&] { allow = DockAccess::UnDock(old, newTarget, client); });
    return allow;
}

// The floating window the client left behind goes once the event loop runs again.
void ReleaseEmptyFloatWindow(TDockFloatWindow* window) {
    if (window && window->ControlCount() == 0) window->Release();
}

// How far the client area of the window client is on lies from the window's frame
// corner: a floating window's frame goes that far up and left of where the control goes.
QPoint FrameMargin(const TControl* client) {
    const TCustomForm* form = GetParentForm(client);
    const QWidget* w = form ? form->Widget() : nullptr;
    if (!w || !w->isVisible()) return {};
    return w->geometry().topLeft() - w->frameGeometry().topLeft();
}

TWinControl* FloatAt(TControl* client, TPoint topLeft) {
    const QPoint margin = FrameMargin(client);
    TDockFloatWindow* window = FloatWindowOf(client);
    if (!window) {
        // Out of a site it takes the size it had before it docked; else it keeps its own.
        const bool docked = DockAccess::Docked(client) && client->UndockWidth() > 0;
        const int width = docked ? client->UndockWidth() : client->Width();
        const int height = docked ? client->UndockHeight() : client->Height();
        window = new TDockFloatWindow(client);
        client->SetParent(window);
        window->SetClientWidth(width);
        window->SetClientHeight(height);
    }
    window->SetLeft(topLeft.x - margin.x());
    window->SetTop(topLeft.y - margin.y());
    client->Show();
    window->Show();
    return window;
}

TWinControl* DockInto(TControl* client, TWinControl* site, TPoint topLeft) {
    TDockFloatWindow* left = FloatWindowOf(client);
    const TPoint at = site->ScreenToClient(topLeft);
    if (!DockAccess::Docked(client)) DockAccess::KeepUndockSize(client);
    auto& clients = DockAccess::Clients(site);
    if (std::find(clients.begin(), clients.end(), client) == clients.end()) clients.push_back(client);
    client->SetParent(site);
    client->SetBounds(at.x, at.y, client->Width(), client->Height());
    client->Show();
    if (site->UseDockManager()) site->Realign();
    ReleaseEmptyFloatWindow(left);
    return site;
}

}  // namespace

// --- The control's side ---

bool TControl::Floating() const { return FloatWindowOf(this) != nullptr; }

void TControl::DoStartDock(TDragDockObject*& DragObject) {
    if (OnStartDock) OnStartDock(this, DragObject);
}

void TControl::DoEndDock(TObject* Target, int X, int Y) {
    if (OnEndDock) OnEndDock(this, Target, X, Y);
}

// --- The site's side ---

void TWinControl::SetUseDockManager(bool value) {
    if (useDockManager_ == value) return;
    useDockManager_ = value;
    Realign();
}

TControl* TWinControl::DockClients(int index) const {
    if (index < 0 || index >= DockClientCount())
        throw EListError("List index out of bounds (" + AnsiString(index) + ")");
    return dockClients_[static_cast<std::size_t>(index)];
}

void TWinControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
    if (OnGetSiteInfo) OnGetSiteInfo(this, Client, InfluenceRect, MousePos, CanDock);
}

void TWinControl::DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) {
    if (OnDockOver) OnDockOver(this, Source, X, Y, State, Accept);
}

void TWinControl::DockDrop(TDragDockObject* Source, int X, int Y) {
    if (OnDockDrop) OnDockDrop(this, Source, X, Y);
}

bool TWinControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
    bool allow = true;
    if (OnUnDock) OnUnDock(this, Client, NewTarget, allow);
    return allow;
}

void TWinControl::LayOutDockClients(TRect& Rect) {
    std::vector<TControl*> tiled;
    for (TControl* c : dockClients_)
        if (c->Visible() && c->Align() == alNone) tiled.push_back(c);
    if (tiled.empty()) return;
    const int n = static_cast<int>(tiled.size());
    const bool across = Rect.Width() >= Rect.Height();
    const int length = std::max(0, across ? Rect.Width() : Rect.Height());
    for (int i = 0; i < n; ++i) {
        const int from = length * i / n;
        const int to = length * (i + 1) / n;
        if (across) tiled[static_cast<std::size_t>(i)]->SetBounds(Rect.Left + from, Rect.Top, to - from, Rect.Height());
        else tiled[static_cast<std::size_t>(i)]->SetBounds(Rect.Left, Rect.Top + from, Rect.Width(), to - from);
    }
}

namespace fw::detail {

void FloatWindowChildVisible(const TControl* client) {
    if (TDockFloatWindow* window = FloatWindowOf(client)) window->SetVisible(client->Visible());
}

void StartDock(TControl* client, TDragDockObject*& dock) {
    Guarded(client, [&] { DockAccess::StartDock(client, dock); });
}

TWinControl* DockSiteAt(TControl* client, TPoint screen) {
    QWidget* widget = QApplication::widgetAt(screen.x, screen.y);
    for (TWinControl* site = widget ? ControlOfWidget(widget) : nullptr; site; site = site->Parent()) {
        if (!site->DockSite() || IsWithin(site, client)) continue;
        TRect influence = ScreenRectOf(site);
        bool canDock = true;
        Guarded(site, [&] { DockAccess::SiteInfo(site, client, influence, screen, canDock); });
        if (canDock && influence.Contains(screen)) return site;
    }
    return nullptr;
}

bool DockOverSite(TWinControl* site, TDragDockObject* dock, TPoint screen, TDragState state) {
    bool accept = true;
    Guarded(site, [&] { DockAccess::Over(site, dock, site->ScreenToClient(screen), state, accept); });
    return accept;
}

TWinControl* FinishDock(TDragDockObject* dock, TWinControl* site, TPoint screen, TPoint grab) {
    TControl* client = dock->Control();
    const TPoint topLeft = Point(screen.x - grab.x, screen.y - grab.y);
    if (!MayLeave(client, site)) return nullptr;
    TWinControl* home = nullptr;
    Guarded(client, [&] { home = site ? DockInto(client, site, topLeft) : FloatAt(client, topLeft); });
    if (site && home) Guarded(site, [&] { DockAccess::Drop(site, dock, site->ScreenToClient(screen)); });
    return home;
}

void EndDock(TControl* client, TObject* target, TPoint at) {
    Guarded(client, [&] { DockAccess::EndDock(client, target, at); });
}

}  // namespace fw::detail
