// TPageControl: a surface-backed control with a Qt tab row on top; the pages are
// surface-backed controls of their own placed in the display area, only the active
// one visible.
#include "platform/framework/PageControl.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QStyleOptionTab>
#include <QTabBar>

#include "platform/framework/NestingCount.h"
#include "platform/framework/Panel.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/SurfaceWidget.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/graphics/Canvas.h"

using namespace fw::detail;

namespace {

// Height of the tab row; the pages start 4 pixels below it.
constexpr int kTabHeight = 20;

// Tells a page when its widget comes to or leaves the screen (not when the whole
// window is only minimised and restored).
class ShowWatcher : public QObject {
public:
    ShowWatcher(std::function<void()> shown, std::function<void()> hidden, QObject* parent)
        : QObject(parent), shown_(std::move(shown)), hidden_(std::move(hidden)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (!event->spontaneous()) {
            if (event->type() == QEvent::Show) shown_();
            else if (event->type() == QEvent::Hide) hidden_();
        }
        return false;
    }

private:
    std::function<void()> shown_;
    std::function<void()> hidden_;
};

// The row of tabs. The control's own widget holds the focus and takes the row's keys;
// while it does, the active tab shows the focus as the tab of a focused row does.
class TabRow : public QTabBar {
public:
    explicit TabRow(QWidget* control) : QTabBar(control) { control->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update(tabRect(currentIndex()));
        return false;
    }

protected:
    void initStyleOption(QStyleOptionTab* option, int tab) const override {
        QTabBar::initStyleOption(option, tab);
        if (tab == currentIndex() && parentWidget() && parentWidget()->hasFocus())
            option->state |= QStyle::State_HasFocus;
    }
};

// A change of the tab row made by the control itself.
using Updating = NestingCount;

}  // namespace

// --- TPageControl ---

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(TControlStyle{csDoubleClicks});
    tabBar_ = new TabRow(Widget());
    tabBar_->setDrawBase(false);
    tabBar_->setExpanding(false);
    tabBar_->setUsesScrollButtons(true);
    tabBar_->setFont(WidgetFont(*Font()));
    tabBar_->setFocusPolicy(Qt::NoFocus);  // the control's own widget takes the keys of the row
    QObject::connect(tabBar_, &QTabBar::currentChanged, tabBar_, [this](int tab) { TabClicked(tab); });
    HearMouseOf(tabBar_);
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl() {
    // The pages go first, while the control that lists them still exists.
    destroying_ = true;
    DestroyChildren();
    QObject::disconnect(tabBar_, nullptr, nullptr, nullptr);
}

TTabSheet* TPageControl::Pages(int Index) const {
    if (Index < 0 || Index >= PageCount())
        throw EListError("List index out of bounds (" + AnsiString(Index) + ")");
    return pages_[static_cast<std::size_t>(Index)];
}

TRect TPageControl::DisplayRect() const {
    return Rect(4, kTabHeight + 4, std::max(4, Width() - 4), std::max(kTabHeight + 4, Height() - 4));
}

TRect TPageControl::TabsRect() const {
    const int count = tabBar_ ? tabBar_->count() : 0;
    const int right = count > 0 ? tabBar_->tabRect(count - 1).right() + 1 : 0;
    return Rect(2, 0, 2 + right, kTabHeight);
}

int TPageControl::ActivePageIndex() const {
    const auto it = std::find(pages_.begin(), pages_.end(), active_);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

void TPageControl::SetActivePageIndex(int Index) {
    SetActivePage(Index >= 0 && Index < PageCount() ? pages_[static_cast<std::size_t>(Index)] : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    if (Page && Page->pageControl_ != this)
        throw EInvalidOperation("Page '" + Page->Name() + "' is not a page of '" + Name() + "'");
    if (Page == active_) {
        UpdateTabs();
        return;
    }
    TTabSheet* old = active_;
    active_ = Page;
    if (Page) {
        Page->SetBounds(DisplayRect().Left, DisplayRect().Top, DisplayRect().Width(), DisplayRect().Height());
        Page->SetVisible(true);
    }
    // The focus on the page that goes would go on to the next control of the window, one
    // after the page control: it goes into the new page, or to the page control itself.
    if (old && HoldsFocus(old)) FocusInto(Page);
    if (old) old->SetVisible(false);
    UpdateTabs();
}

bool TPageControl::HoldsFocus(const TTabSheet* page) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && page->Widget() && page->Widget()->isAncestorOf(focus);
}

void TPageControl::FocusInto(const TTabSheet* page) {
    if (page && page->Widget()->isVisible())
        for (QWidget* w : ControlAccess::TabChain(page))
            if (w != page->Widget() && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
                w->setFocus(Qt::TabFocusReason);
                return;
            }
    Widget()->setFocus(Qt::TabFocusReason);
}

int TPageControl::TabIndex() const { return active_ ? active_->TabIndex() : -1; }

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
    const int count = PageCount();
    if (count == 0) return nullptr;
    auto it = std::find(pages_.begin(), pages_.end(), CurPage);
    int start = it == pages_.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(it - pages_.begin());
    int i = start;
    for (int step = 0; step < count; ++step) {
        i = GoForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet* page = pages_[static_cast<std::size_t>(i)];
        if (!CheckTabVisible || page->tabVisible_) return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
    TTabSheet* page = FindNextPage(active_, GoForward, true);
    if (page && page != active_) ChangeTo(page);
}

void TPageControl::ChangeTo(TTabSheet* page) {
    if (!CanChange()) return;
    SetActivePage(page);
    Change();
}

void TPageControl::KeyDown(WORD& Key, TShiftState Shift) {
    TWinControl::KeyDown(Key, Shift);
    if (!Shift.Empty()) return;
    const bool back = Key == VK_LEFT || Key == VK_UP;
    if (!back && Key != VK_RIGHT && Key != VK_DOWN) return;
    Key = 0;
    // The arrows stop at the first and the last tab.
    if (TTabSheet* page = PageOfTab(TabIndex() + (back ? -1 : 1)); page && TabIndex() >= 0) ChangeTo(page);
}

bool TPageControl::NavigationKey(WORD Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
    if (ctrl && Key == VK_TAB) SelectNextPage(!Shift.Contains(ssShift));
    else if (ctrl && !Shift.Contains(ssShift) && (Key == VK_NEXT || Key == VK_PRIOR)) SelectNextPage(Key == VK_NEXT);
    else return false;
    return true;
}

bool TPageControl::CanChange() {
    bool allow = true;
    if (OnChanging) OnChanging(this, allow);
    return allow;
}

void TPageControl::Change() {
    if (OnChange) OnChange(this);
}

TTabSheet* TPageControl::PageOfTab(int tab) const {
    if (tab < 0) return nullptr;
    for (TTabSheet* page : pages_)
        if (page->tabVisible_ && tab-- == 0) return page;
    return nullptr;
}

void TPageControl::TabClicked(int tab) {
    if (updatingTabs_ > 0) return;
    Guarded(this, [&] {
        TTabSheet* page = PageOfTab(tab);
        if (!page || page == active_) return;
        bool allowed = false;
        try {
            allowed = CanChange();
        } catch (...) {
            UpdateTabs();  // the tab row goes back to the page that stays
            throw;
        }
        if (!allowed) {
            UpdateTabs();
            return;
        }
        SetActivePage(page);
        Change();
    });
}

// The tab row follows the shown pages' captions with as few changes as it takes (a
// page added at the end adds one tab, a changed caption renames one): each change
// lays the row out again, and a window builds its pages one by one.
void TPageControl::UpdateTabs() {
    Updating updating(updatingTabs_);
    QStringList captions;
    for (TTabSheet* page : pages_)
        if (page->tabVisible_) captions.push_back(QText(page->Caption()));
    if (tabBar_->count() == captions.size()) {
        for (int i = 0; i < captions.size(); ++i)
            if (tabBar_->tabText(i) != captions[i]) tabBar_->setTabText(i, captions[i]);
    } else {
        int kept = 0;
        while (kept < tabBar_->count() && kept < captions.size() && tabBar_->tabText(kept) == captions[kept]) ++kept;
        while (tabBar_->count() > kept) tabBar_->removeTab(tabBar_->count() - 1);
        for (int i = kept; i < captions.size(); ++i) tabBar_->addTab(captions[i]);
    }
    tabBar_->setCurrentIndex(TabIndex());
}

// A page is shown only over the display area, whose pixels in this control's surface
// are never seen and which this control never paints: the shown page keeps its pixels
// there.
void TPageControl::InsertPage(TTabSheet* page) {
    pages_.push_back(page);
    page->pageControl_ = this;
    static_cast<SurfaceWidget*>(page->Widget())->SetBorrowsFromParent(true);
    page->SetVisible(false);
    const TRect r = DisplayRect();
    page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    if (!active_ && !IsLoading() && page->tabVisible_) SetActivePage(page);
    else UpdateTabs();
}

void TPageControl::RemovePage(TTabSheet* page) {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    TTabSheet* next = active_ == page && !destroying_ ? FindNextPage(page, true, true) : nullptr;
    pages_.erase(it);
    page->pageControl_ = nullptr;
    static_cast<SurfaceWidget*>(page->Widget())->SetBorrowsFromParent(false);
    if (active_ == page) {
        active_ = nullptr;
        if (next == page) next = nullptr;
        if (next) SetActivePage(next);
    }
    if (!destroying_) UpdateTabs();
}

void TPageControl::MovePage(TTabSheet* page, int index) {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    index = std::clamp(index, 0, PageCount());
    pages_.insert(pages_.begin() + index, page);
    UpdateTabs();
}

void TPageControl::Loaded() {
    TWinControl::Loaded();
    if (!active_) SetActivePage(FindNextPage(nullptr, true, true));
    UpdateTabs();
}

void TPageControl::AlignControls(TControl* AControl, TRect& Rect) {
    const TRect r = DisplayRect();
    for (TTabSheet* page : pages_) page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    Rect = r;
    TWinControl::AlignControls(AControl, Rect);
}

void TPageControl::BoundsChanged(const TRect& old) {
    TWinControl::BoundsChanged(old);
    if (tabBar_) tabBar_->setGeometry(2, 0, std::max(0, Width() - 4), kTabHeight);
}

void TPageControl::PaintWindow(const TRect&) {
    // A raised frame round the pages, open to the tab row.
    TCanvas* c = SurfaceCanvas();
    TRect r = Rect(0, kTabHeight, Width(), Height());
    Frame3D(c, r, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(c, r, cl3DLight, clBtnShadow, 1);
}

void TPageControl::CMFontChanged() {
    TWinControl::CMFontChanged();
    tabBar_->setFont(WidgetFont(*Font()));
    tabBar_->setFocusPolicy(Qt::NoFocus);  // the control's own widget takes the keys of the row
}

// --- TTabSheet ---

TTabSheet::TTabSheet(TComponent* AOwner) : TWinControl(AOwner) {
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    static_cast<SurfaceWidget*>(Widget())->SetLendsToChildren(true);
    SetVisible(false);
    showWatcher_ = new ShowWatcher([this] { Guarded(this, [this] { DoShow(); }); },
                                   [this] { Guarded(this, [this] { DoHide(); }); }, Widget());
    Widget()->installEventFilter(showWatcher_);
}

TTabSheet::~TTabSheet() {
    Widget()->removeEventFilter(showWatcher_);
    if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetParent(TWinControl* AParent) {
    auto* control = dynamic_cast<TPageControl*>(AParent);
    if (pageControl_ && pageControl_ != control) pageControl_->RemovePage(this);
    TWinControl::SetParent(AParent);
    if (control && pageControl_ != control) control->InsertPage(this);
}

int TTabSheet::PageIndex() const {
    if (!pageControl_) return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int value) {
    if (pageControl_) pageControl_->MovePage(this, value);
}

void TTabSheet::SetTabVisible(bool value) {
    if (tabVisible_ == value) return;
    tabVisible_ = value;
    if (!pageControl_) return;
    if (!value && pageControl_->active_ == this) {
        TTabSheet* next = pageControl_->FindNextPage(this, true, true);
        pageControl_->SetActivePage(next == this ? nullptr : next);
    }
    pageControl_->UpdateTabs();
}

int TTabSheet::TabIndex() const {
    if (!pageControl_ || !tabVisible_) return -1;
    int index = 0;
    for (TTabSheet* page : pageControl_->pages_) {
        if (page == this) return index;
        if (page->tabVisible_) ++index;
    }
    return -1;
}

void TTabSheet::DoShow() {
    if (OnShow) OnShow(this);
}

void TTabSheet::DoHide() {
    if (OnHide) OnHide(this);
}

void TTabSheet::CMTextChanged() {
    if (pageControl_) pageControl_->UpdateTabs();
}
