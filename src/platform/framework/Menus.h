#pragma once
// Menus: items with captions, shortcuts, check marks and OnClick, grouped into a
// window's main menu or a popup menu.
//
//     auto* menu = new TPopupMenu(this);
//     auto* copy = new TMenuItem(this);
//     copy->SetCaption("&Copy");                      // "&" marks the key that picks it
//     copy->SetShortCut(ShortCut(VK_INSERT, TShiftState{ssCtrl}));
//     copy->OnClick = [this](TObject* s) { CopyItemClick(s); };
//     menu->Items()->Add(copy);
//     panel->SetPopupMenu(menu);                      // a right click on the panel opens it
//
// A caption of "-" makes a separator. Shortcuts work while the window of a control
// that carries the menu (or the window the main menu belongs to) has the focus, before
// the focused control sees the key. Popup shows the menu at a screen point and returns
// when it closes; the chosen item's Click runs after the menu has closed.
#include <memory>
#include <vector>

#include "platform/framework/Controls.h"

class QAction;
class QMenu;
class TMenu;

// A menu item put into two places.
class EMenuError : public Exception {
public:
    using Exception::Exception;
};

// A key with its modifiers in one word: the key code in the low byte, scShift,
// scCtrl and scAlt above it.
using TShortCut = WORD;
constexpr TShortCut scNone = 0;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const AnsiString& Caption() const { return caption_; }
    void SetCaption(const AnsiString& value);
    bool IsLine() const { return caption_ == "-"; }
    bool Checked() const { return checked_; }
    // Checking a radio item unchecks the other radio items of its group among its siblings.
    void SetChecked(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut value);
    // Click toggles Checked before OnClick.
    bool AutoCheck() const { return autoCheck_; }
    void SetAutoCheck(bool value) { autoCheck_ = value; }
    bool RadioItem() const { return radioItem_; }
    void SetRadioItem(bool value);
    BYTE GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(BYTE value) { groupIndex_ = value; }
    // Shown in bold: the item a double click would choose.
    bool Default() const { return default_; }
    void SetDefault(bool value);
    const AnsiString& Hint() const { return hint_; }
    void SetHint(const AnsiString& value) { hint_ = value; }

    // --- Sub-items ---
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int Index) const;
    TMenuItem* Parent() const { return parent_; }
    int IndexOf(const TMenuItem* Item) const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    // Takes the item out (it is not freed).
    void Remove(TMenuItem* Item);
    void Delete(int Index);
    // Frees every sub-item.
    void Clear();
    // The menu (main or popup) this item belongs to, or null.
    TMenu* GetParentMenu() const;

    // AutoCheck, then OnClick.
    virtual void Click();
    TNotifyEvent OnClick;

    // The Qt side of the item, for the framework and tests.
    QAction* Action() const { return action_; }
    // The sub-menu holding this item's sub-items (made on demand).
    QMenu* SubMenu();

private:
    friend class TMenu;
    void UpdateAction();
    void UncheckGroupSiblings();

    AnsiString caption_;
    AnsiString hint_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    bool autoCheck_ = false;
    bool radioItem_ = false;
    bool default_ = false;
    BYTE groupIndex_ = 0;
    TShortCut shortCut_ = scNone;
    TMenuItem* parent_ = nullptr;
    TMenu* menu_ = nullptr;  // set on a menu's root item
    std::vector<TMenuItem*> items_;
    QAction* action_ = nullptr;
    std::unique_ptr<QMenu> subMenu_;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;

    // The root item: the menu's entries are its sub-items.
    TMenuItem* Items() const { return items_; }
    // The enabled, visible item (at any depth) with this shortcut, or null.
    TMenuItem* FindItemByShortCut(TShortCut value) const;
    // Clicks the item with the key's shortcut; true when one was found.
    bool IsShortCut(WORD Key, TShiftState Shift);

private:
    TMenuItem* items_;
};

class TMainMenu : public TMenu {
public:
    using TMenu::TMenu;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // Runs OnPopup, shows the menu at the screen point (placed by Alignment) and
    // returns when it has closed; then clicks the chosen item, if any.
    virtual void Popup(int X, int Y);
    // Opens on a right click on a control that carries it.
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool value) { autoPopup_ = value; }
    TPopupAlignment Alignment() const { return alignment_; }
    void SetAlignment(TPopupAlignment value) { alignment_ = value; }
    // The control whose right click opened the menu (null when opened otherwise).
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* value);
    TPoint PopupPoint() const { return popupPoint_; }
    // True while the menu is shown.
    bool Showing() const { return showing_; }

    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup(TObject* Sender);
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool autoPopup_ = true;
    TPopupAlignment alignment_ = paLeft;
    TComponent* popupComponent_ = nullptr;
    TPoint popupPoint_{-1, -1};
    bool showing_ = false;
    std::shared_ptr<bool> alive_;
};

// A shortcut from a key and modifiers, and back.
TShortCut ShortCut(WORD Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift);
// "Ctrl+Ins", "Shift+F5", "Alt+X"; "" for none.
AnsiString ShortCutToText(TShortCut ShortCut);
// The reverse; scNone for a text that names no key.
TShortCut TextToShortCut(const AnsiString& Text);
