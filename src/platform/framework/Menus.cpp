// Menus over QAction and QMenu: each item owns its action (and the sub-menu of its
// sub-items); a popup menu runs QMenu::exec and clicks the chosen item afterwards.
#include "platform/framework/Menus.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPointer>

#include "platform/framework/QtBridge.h"
#include "platform/runtime/Published.h"

using namespace fw::detail;

namespace {

// The constructor of TMenuItem stores the item in its action's data as a void*, so the cast back
// is exact. No action (a menu dismissed without a choice) gives no item.
TMenuItem* ItemOf(const QAction* action) {
    return action ? static_cast<TMenuItem*>(action->data().value<void*>()) : nullptr;
}

struct KeyName {
    WORD key;
    const char* name;
};

// Both directions go through these names: ShortCutToText writes them and TextToShortCut recognises
// them by way of KeyText, so changing one also changes which stored texts can be read back.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "BkSp"}, {VK_TAB, "Tab"},     {VK_ESCAPE, "Esc"},   {VK_RETURN, "Enter"},
    {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},  {VK_END, "End"},
    {VK_HOME, "Home"},   {VK_LEFT, "Left"},  {VK_UP, "Up"},      {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},   {VK_INSERT, "Ins"}, {VK_DELETE, "Del"},
};

// An empty result means the key has no name, and callers rely on that to reject it. Function keys
// are numbered from VK_F1, so VK_F1 + 4 gives "F5".
AnsiString KeyText(WORD key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return AnsiString(std::string(1, static_cast<char>(key)));
    if (key >= VK_F1 && key < VK_F1 + 24) return "F" + AnsiString(key - VK_F1 + 1);
    for (const KeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return AnsiString();
}

}  // namespace

// ---------------------------------------------------------------- shortcuts

TShortCut ShortCut(WORD Key, TShiftState Shift) {
    // The key has to fit the low byte, because ShortCutToKey and ShortCutToText mask it out with
    // 0xFF and read the modifiers as separate flags.
    if (Key & 0xFF00) return scNone;
    TShortCut s = Key;
    if (Shift.Contains(ssShift)) s |= scShift;
    if (Shift.Contains(ssCtrl)) s |= scCtrl;
    if (Shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut ShortCut, WORD& Key, TShiftState& Shift) {
    Key = ShortCut & 0xFF;
    Shift = TShiftState();
    if (ShortCut & scShift) Shift << ssShift;
    if (ShortCut & scCtrl) Shift << ssCtrl;
    if (ShortCut & scAlt) Shift << ssAlt;
}

AnsiString ShortCutToText(TShortCut ShortCut) {
    const AnsiString key = KeyText(ShortCut & 0xFF);
    // A key without a name yields no text at all, rather than a bare "Ctrl+".
    if (key.IsEmpty()) return AnsiString();
    AnsiString text;
    if (ShortCut & scShift) text += "Shift+";
    if (ShortCut & scCtrl) text += "Ctrl+";
    if (ShortCut & scAlt) text += "Alt+";
    return text + key;
}

// Strips the modifier prefixes in whatever order and case they come, then looks for the key code
// whose KeyText equals the rest. "ctrl+shift+f5" loses "ctrl+", then "shift+", and "f5" matches
// the key VK_F1 + 4. Text that names no key gives scNone.
TShortCut TextToShortCut(const AnsiString& Text) {
    std::string rest = Text.c_str();
    TShortCut modifiers = 0;
    auto take = [&](const char* prefix, TShortCut flag) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        // The text must be longer than the prefix, so a lone "Ctrl+" stays whole, matches no key
        // name and ends as scNone.
        if (rest.size() > n && strncasecmp(rest.c_str(), prefix, n) == 0) {
            rest.erase(0, n);
            modifiers |= flag;
            return true;
        }
        return false;
    };
    while (take("Shift+", scShift) || take("Ctrl+", scCtrl) || take("Alt+", scAlt)) {
    }
    for (WORD key = 1; key < 256; ++key) {
        const AnsiString name = KeyText(key);
        // Unnamed keys are skipped because their empty name would otherwise equal an empty rest,
        // turning empty text into a shortcut.
        if (!name.IsEmpty() && strcasecmp(name.c_str(), rest.c_str()) == 0)
            return static_cast<TShortCut>(key | modifiers);
    }
    return scNone;
}

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), action_(new QAction(nullptr)) {
    action_->setData(QVariant::fromValue<void*>(this));
}

TMenuItem::~TMenuItem() {
    while (!items_.empty()) delete items_.back();  // each takes itself out of the list
    // The item leaves its parent while action_ still exists, since Remove hands that action to the
    // parent's sub-menu to take out.
    if (parent_) parent_->Remove(this);
    subMenu_.reset();
    delete action_;
}

void TMenuItem::SetCaption(const AnsiString& value) {
    caption_ = value;
    UpdateAction();
}

void TMenuItem::SetChecked(bool value) {
    checked_ = value;
    if (value && radioItem_) UncheckGroupSiblings();
    UpdateAction();
}

// Clears the checks of the other radio items with the same group index under the same parent. It
// writes checked_ directly instead of calling SetChecked, so each sibling only refreshes its own
// action. An item not yet in a menu has no siblings to clear.
void TMenuItem::UncheckGroupSiblings() {
    if (!parent_) return;
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->radioItem_ && sibling->groupIndex_ == groupIndex_ && sibling->checked_) {
            sibling->checked_ = false;
            sibling->UpdateAction();
        }
}

void TMenuItem::SetEnabled(bool value) {
    enabled_ = value;
    UpdateAction();
}

void TMenuItem::SetVisible(bool value) {
    visible_ = value;
    UpdateAction();
}

void TMenuItem::SetShortCut(TShortCut value) {
    shortCut_ = value;
    UpdateAction();
}

void TMenuItem::SetRadioItem(bool value) {
    radioItem_ = value;
    if (value && checked_) UncheckGroupSiblings();
    UpdateAction();
}

void TMenuItem::SetDefault(bool value) {
    default_ = value;
    UpdateAction();
}

// Copies the item's whole state to its action. The setters here change their field and then call
// this, so the fields stay the source and the action only mirrors them.
void TMenuItem::UpdateAction() {
    action_->setSeparator(IsLine());
    // The text after a tab is the menu's shortcut column; the key itself is handled by
    // the framework (see TMenu::IsShortCut), not registered with Qt.
    QString text = IsLine() ? QString() : QText(caption_);  // a separator shows no text
    const AnsiString keys = ShortCutToText(shortCut_);
    if (!keys.IsEmpty()) text += "\t" + QText(keys);
    action_->setText(text);
    // Checkable comes before checked, as Qt shows a check only on a checkable action. A plain
    // unchecked item stays uncheckable and so gets no check box.
    action_->setCheckable(checked_ || autoCheck_ || radioItem_);
    action_->setChecked(checked_);
    action_->setEnabled(enabled_);
    action_->setVisible(visible_);
    QFont font = action_->font();
    font.setBold(default_);
    action_->setFont(font);
}

TMenuItem* TMenuItem::Items(int Index) const {
    if (Index < 0 || Index >= Count()) throw EListError("Menu index out of range");
    return items_[static_cast<std::size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
    const auto it = std::find(items_.begin(), items_.end(), Item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Created on first need, so an item that never gets sub-items stays a plain command. The root item
// of a TMenu (menu_ set) does not attach the sub-menu to its action, because that sub-menu is the
// menu itself.
QMenu* TMenuItem::SubMenu() {
    if (!subMenu_) {
        subMenu_ = std::make_unique<QMenu>();
        if (!menu_) action_->setMenu(subMenu_.get());
    }
    return subMenu_.get();
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item) return;
    if (Item->parent_) throw EMenuError("Menu inserted twice");
    if (Index < 0 || Index > Count()) throw EListError("Menu index out of range");
    QMenu* menu = SubMenu();
    // Index may equal Count(): before is then null, and insertAction appends. The Qt menu and
    // items_ thus keep the same order.
    QAction* before = Index < Count() ? items_[static_cast<std::size_t>(Index)]->action_ : nullptr;
    menu->insertAction(before, Item->action_);
    items_.insert(items_.begin() + Index, Item);
    Item->parent_ = this;
    Item->UpdateAction();
}

// Only detaches the item, without destroying it; an item that is not in the list is ignored. The
// destructor and Clear count on the erase here to make their loops end.
void TMenuItem::Remove(TMenuItem* Item) {
    const int i = IndexOf(Item);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    if (subMenu_) subMenu_->removeAction(Item->action_);
    Item->parent_ = nullptr;
}

// The item is taken out but lives on, unlike with Clear, which destroys the items. A bad index
// throws from Items.
void TMenuItem::Delete(int Index) { Remove(Items(Index)); }

void TMenuItem::Clear() {
    while (!items_.empty()) delete items_.back();
}

// Climbs to the topmost item; only a menu's root has menu_ set, so a tree not placed in any menu
// gives null.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->parent_) item = item->parent_;
    return item->menu_;
}

void TMenuItem::Click() {
    if (!enabled_) return;
    // The check changes before OnClick runs, so the handler sees the new state.
    if (autoCheck_) SetChecked(!checked_);
    if (OnClick) OnClick(this);
}

// ---------------------------------------------------------------- TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(nullptr)) {
    items_->menu_ = this;
}

TMenu::~TMenu() { delete items_; }

// Walks the tree with a stack instead of recursion. A hidden or disabled item is skipped along
// with everything below it, and an item with sub-items never matches itself. Each list is scanned
// from its end, so of two matching siblings the later one is returned.
TMenuItem* TMenu::FindItemByShortCut(TShortCut value) const {
    if (value == scNone) return nullptr;
    std::vector<TMenuItem*> pending{items_};
    while (!pending.empty()) {
        TMenuItem* item = pending.back();
        pending.pop_back();
        for (int i = item->Count() - 1; i >= 0; --i) {
            TMenuItem* child = item->Items(i);
            if (!child->Visible() || !child->Enabled()) continue;
            if (child->ShortCut() == value && child->Count() == 0) return child;
            pending.push_back(child);
        }
    }
    return nullptr;
}

bool TMenu::IsShortCut(WORD Key, TShiftState Shift) {
    TMenuItem* item = FindItemByShortCut(::ShortCut(Key, Shift));
    if (!item) return false;
    item->Click();
    return true;
}

// ---------------------------------------------------------------- TPopupMenu

namespace {

// Known by name, so that a stored reference to a popup menu finds its class.
const bool kPopupMenuPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TPopupMenu, TComponent>("TPopupMenu");
    return true;
});

}  // namespace

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner), alive_(std::make_shared<bool>(true)) {}

// Popup holds its own reference to the flag, so it can still read it after this object is gone.
// Closing the menu ends a running exec, and must happen here because TMenu's destructor deletes
// the items.
TPopupMenu::~TPopupMenu() {
    *alive_ = false;
    Items()->SubMenu()->close();
}

void TPopupMenu::DoPopup(TObject* Sender) {
    if (OnPopup) OnPopup(Sender);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TMenu::Notification(AComponent, Operation);
    // Keeps popupComponent_ from dangling once that component is destroyed; the notice comes
    // through the FreeNotification that SetPopupComponent registers.
    if (Operation == opRemove && AComponent == popupComponent_) popupComponent_ = nullptr;
}

void TPopupMenu::SetPopupComponent(TComponent* value) {
    if (popupComponent_ == value) return;
    if (popupComponent_) popupComponent_->RemoveFreeNotification(this);
    popupComponent_ = value;
    if (value) value->FreeNotification(this);
}

void TPopupMenu::Popup(int X, int Y) {
    // exec runs an event loop of its own, so Popup can be called again while the menu is open;
    // such a call does nothing.
    if (showing_) return;
    popupPoint_ = Point(X, Y);
    // OnPopup runs before the menu is measured or checked for being empty, so a handler can still
    // add or change items.
    DoPopup(this);
    QMenu* menu = Items()->SubMenu();
    if (menu->actions().isEmpty()) return;
    QPoint at(X, Y);
    const int width = menu->sizeHint().width();
    // X is the menu's right edge or centre under these alignments: with X = 500 and a width of
    // 120, the menu starts at 380 for paRight and at 440 for paCenter.
    if (alignment_ == paRight) at.rx() -= width;
    else if (alignment_ == paCenter) at.rx() -= width / 2;
    const std::shared_ptr<bool> alive = alive_;
    showing_ = true;
    QAction* chosen = menu->exec(at);
    // Until this check passes, only the local copy may be read, as the members may be gone with
    // the object.
    if (!*alive) return;  // the menu went away while it was shown
    // Reset ahead of the click, so that the item's handler can open this menu again.
    showing_ = false;
    // The item's click runs once the menu has closed, like a command the window gets.
    if (TMenuItem* item = ItemOf(chosen)) item->Click();
}
