#pragma once
// A page control: a row of tabs over a set of pages (tab sheets), one page showing
// at a time. A tab sheet becomes a page of the control it is placed on
// (SetParent or SetPageControl); the pages keep their order (PageIndex) and fill
// the area under the tabs.
//
// - ActivePage / ActivePageIndex set in code shows that page at once (no events);
//   a page control with pages always shows one once it is built.
// - A click on a tab asks OnChanging (which may refuse), shows the page and runs
//   OnChange; so do the keys: Ctrl+Tab and Ctrl+PgDn (Ctrl+Shift+Tab, Ctrl+PgUp) with
//   the focus on the control or inside it turn to the next (previous) page, round
//   from the last to the first; the arrows with the control's tab row focused step
//   to the neighbouring tab.
//   The mouse over the tabs reaches OnMouseDown, OnMouseUp, OnMouseMove and
//   OnDblClick, at the control's client coordinates.
// - A page runs OnShow when it comes to the screen (when it becomes the active page
//   of a shown window, or its window is shown) and OnHide when it leaves it;
//   OnEnter/OnExit when the focus comes into or leaves one of its controls.
// - A page whose TabVisible is off stays a page but has no tab and is not shown.
#include <vector>

#include "platform/framework/Forms.h"

class QTabBar;
class QObject;
class TTabSheet;

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    // EListError outside 0..PageCount()-1.
    TTabSheet* Pages(int Index) const;
    TTabSheet* ActivePage() const { return active_; }
    // A page of another control is refused (EInvalidOperation); null hides every page.
    void SetActivePage(TTabSheet* Page);
    int ActivePageIndex() const;
    // -1 (or an index outside the pages) hides every page.
    void SetActivePageIndex(int Index);
    // The next (or previous) page with a tab after the active one, wrapping round.
    TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
    void SelectNextPage(bool GoForward);
    // The active page's tab among the shown tabs (-1 when none).
    int TabIndex() const;

    // The area the pages take (client coordinates).
    TRect DisplayRect() const;
    // The row of tabs above them: Left to the right end of the last shown tab (client
    // coordinates); what lies right of it in the row is empty.
    TRect TabsRect() const;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

    // The Qt tab row (for the framework and for tests that click tabs).
    QTabBar* TabBar() const { return tabBar_; }

protected:
    // OnChanging decides; true when the user may leave the active page.
    virtual bool CanChange();
    // Runs OnChange.
    virtual void Change();
    void Loaded() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    bool NavigationKey(WORD Key, TShiftState Shift) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void BoundsChanged(const TRect& old) override;
    void PaintWindow(const TRect& area) override;
    void CMFontChanged() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    // Rebuilds the tab row from the pages and marks the active page's tab.
    void UpdateTabs();
    void TabClicked(int tab);
    // Asks OnChanging, shows the page and runs OnChange.
    void ChangeTo(TTabSheet* page);
    TTabSheet* PageOfTab(int tab) const;
    // The widget with the focus lies on the page.
    static bool HoldsFocus(const TTabSheet* page);
    // Focuses the page's first control in TabOrder that takes the focus, else the page
    // control itself.
    void FocusInto(const TTabSheet* page);

    std::vector<TTabSheet*> pages_;
    TTabSheet* active_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    int updatingTabs_ = 0;
    bool destroying_ = false;
};

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    TPageControl* PageControl() const { return pageControl_; }
    void SetPageControl(TPageControl* value) { SetParent(value); }
    void SetParent(TWinControl* AParent) override;
    int PageIndex() const;
    void SetPageIndex(int value);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value);
    // The page's tab among the shown tabs (-1 when it has none).
    int TabIndex() const;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

protected:
    virtual void DoShow();
    virtual void DoHide();
    void CMTextChanged() override;

private:
    friend class TPageControl;

    TPageControl* pageControl_ = nullptr;
    bool tabVisible_ = true;
    QObject* showWatcher_ = nullptr;
};
