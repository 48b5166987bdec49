#pragma once
// TGvTrayIcon puts an icon with a hint into the desktop's system tray (the taskbar's
// notification area), turns the mouse actions on it into events, pops a menu up on a
// right click (or on a left one with LeftBtnPopup), and with HideTaskBtn hides the
// main window when it is minimised and shows the icon instead.
//
// In an XEmbed system tray (the freedesktop tray protocol on X) the icon is a window of
// the program's own, so every press, release, double click and move over it arrives as
// it happens. Any other tray the desktop offers reports only whole clicks: a left click
// arrives as a press and a release, a double click as a double click, a right click as
// a press (which opens the menu) and, once the menu has closed, a release, and no
// moves. On a desktop without a tray nothing is shown and no event comes; the component
// still keeps its properties.
#include <cstdint>
#include <functional>
#include <memory>

#include "gauges/GvComponent.h"
#include "platform/framework/Controls.h"
#include "gauges/GvWindowHandles.h"
#include "platform/graphics/Icon.h"

class TPopupMenu;
class QObject;

// The callback message the tray sends to the component's hidden window; LParam
// names the mouse message.
inline constexpr UINT WM_GV_TRAYICON = 0x0444;

namespace gv {
// What the component asks of the desktop's tray. The hint is at most 63 characters.
class TrayHost {
public:
    virtual ~TrayHost() = default;
    virtual bool Available() const = 0;
    virtual void Add(const TIcon& icon, const AnsiString& tip) = 0;
    virtual void Modify(const TIcon& icon, const AnsiString& tip) = 0;
    virtual void Delete() = 0;
};
// The desktop's system tray; reports mouse actions as WM_GV_TRAYICON to Window.
std::unique_ptr<TrayHost> CreateSystemTrayHost(HWND Window);
}  // namespace gv

class TGvCustomTrayIcon : public TGvComponent {
public:
    explicit TGvCustomTrayIcon(TComponent* AOwner);
    ~TGvCustomTrayIcon() override;

    TIcon* Icon() const { return icon_.get(); }
    void SetIcon(TIcon* Value) { icon_->Assign(Value); }
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value) { enabled_ = Value; }
    const AnsiString& Hint() const { return hint_; }
    void SetHint(const AnsiString& Value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool Value);
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* Value);
    bool HideTaskBtn() const { return hideTaskBtn_; }
    void SetHideTaskBtn(bool Value) { hideTaskBtn_ = Value; }
    bool LeftBtnPopup() const { return leftBtnPopup_; }
    void SetLeftBtnPopup(bool Value) { leftBtnPopup_ = Value; }

    void ShowMainForm();
    void HideMainForm();
    void UpdateSystemTray();
    void UpdateHint();
    void ShowMenu();

    // The icon is in the tray.
    bool Added() const { return added_; }
    // The hint the tray shows (empty unless ShowHint).
    const AnsiString& Tip() const { return tip_; }
    HWND Handle() const { return window_; }
    // Replaces the desktop's tray (tests; null restores the desktop's).
    void SetTrayHost(std::unique_ptr<gv::TrayHost> Host);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    virtual void WndProc(TMessage& Message);
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    class MinimiseWatch;
    void TrayMessage(UINT MouseMessage);
    void MainFormMinimised();

    std::unique_ptr<TIcon> icon_;
    bool enabled_ = true;
    AnsiString hint_;
    bool showHint_ = false;
    bool visible_ = false;
    TPopupMenu* popupMenu_ = nullptr;
    bool added_ = false;
    bool clicked_ = false;
    bool hideTaskBtn_ = false;
    bool leftBtnPopup_ = false;
    AnsiString tip_;
    HWND window_ = nullptr;
    std::unique_ptr<gv::TrayHost> host_;
    std::unique_ptr<MinimiseWatch> watch_;
};

class TGvTrayIcon : public TGvCustomTrayIcon {
public:
    using TGvCustomTrayIcon::TGvCustomTrayIcon;
};
