#pragma once
// Windows of the program.
//
// Every window is a class derived from TForm whose constructor builds its contents in
// code, inside the loading bracket:
//
//     TForm5::TForm5(TComponent* AOwner) : TForm(AOwner) {
//         BeginLoading();
//         SetName("Form5");  SetCaption("Print settings");  SetClientWidth(400); ...
//         fontbutton = new TButton(this);          // owned by the form, state Loading
//         fontbutton->SetName("fontbutton");
//         fontbutton->SetParent(this);
//         fontbutton->SetBounds(16, 16, 120, 25);
//         fontbutton->SetCaption("Change printfont");
//         fontbutton->OnClick = [this](TObject* s) { fontbuttonClick(s); };
//         ...
//         OnCreate = [this](TObject* s) { FormCreate(s); };
//         EndLoading();   // Loaded() once per component, then OnCreate
//     }
//
// Stored properties are set in declaration order; EndLoading calls Loaded() on every
// component (owned ones first) and then the form's OnCreate. Application->CreateForm
// makes a window and records it as the main form when it is the first.
//
// A form keeps everything drawn on its Canvas (an image the size of its client
// area); OnPaint draws into that image when the form repaints.
//
// Multi-document windows: a form of style fsMDIForm holds an MDI client (ClientHandle),
// a window that fills its client area beside its aligned controls. A form of style
// fsMDIChild, shown, goes into the client of the MDI form (the main form when it is
// one, else the first MDI form of the screen's list) as a child window with a frame
// of its own; its Left and Top are then its frame's place in the client, its Width and
// Height the size inside the frame. Shown without an MDI form it raises
// EInvalidOperation. The MDI form lists its shown children (MDIChildren, the one in
// front first), tells the active one and cascades or tiles them.
#include "platform/framework/Controls.h"

class QObject;
class QRect;
class TMainMenu;
namespace fw::detail {
class MdiClient;
}  // namespace fw::detail

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = Set<TBorderIcon>;

enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Result of a modal window or box (the same numbers as the message-box answers).
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // The form's drawing surface: everything drawn stays until drawn over.
    TCanvas* Canvas() { return SurfaceCanvas(); }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons value);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value);
    // Left and Top set by the program before the first show hold over Position, also
    // where they are the values the window has (as Left 0 of a new window).
    void SetLeft(int value);
    void SetTop(int value);
    TFormStyle FormStyle() const { return formStyle_; }
    // An MDI child already shown leaves its MDI form for a window of its own.
    void SetFormStyle(TFormStyle value);
    TWindowState WindowState() const;
    // Maximised, the window fills the screen's work area, or takes the place and size
    // its message path answers to WM_GETMINMAXINFO where they differ from those; it
    // goes back to its own bounds when restored.
    void SetWindowState(TWindowState value);
    // The form sees key events before the focused control and can swallow them.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }
    // The window's main menu: its shortcuts work while the window has the focus.
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* value);
    int PixelsPerInch() const { return 96; }

    // The control that has (or gets, when the form is shown) the keyboard focus.
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);
    // Makes the control the active one and, when the window is shown, brings the
    // window to the front with the focus on it.
    void FocusControl(TWinControl* Control);
    // The window is the active one of the application.
    bool Active() const;
    bool Modal() const { return modalLevel_ > 0; }

    TModalResult ModalResult() const { return modalResult_; }
    // Setting a result other than mrNone ends ShowModal.
    void SetModalResult(TModalResult value);

    // Shows the window in front and waits until the window system shows it.
    void Show();
    // Shows the window modally and returns its ModalResult when it closes. In tests the
    // answer comes from the queue of fw::ModalAnswers.
    TModalResult ShowModal();
    // Asks OnCloseQuery, then OnClose decides: hide (the default), free, minimise or
    // nothing. Closing the main form ends the application; closing a modal form sets
    // ModalResult to mrCancel.
    void Close();
    // True when the form and OnCloseQuery agree to close.
    virtual bool CloseQuery();
    // Destroys the form once the event loop runs again (safe from its own handlers).
    void Release();

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // A form given a parent is shown inside that control, as a child without the
    // window's frame (its border style stays for when it is a window again); taken out
    // (null), it is a window again where it stands.
    void SetParent(TWinControl* AParent) override;
    // Asks the window's message path for its size limits (WM_GETMINMAXINFO), narrows
    // them to the Constraints and gives the tracking sizes to the window manager for a
    // sizeable window. Runs when the window is shown, its bounds or constraints are
    // set; a component that changes its answer calls it.
    void RefreshSizeLimits();
    TPoint ClientOrigin() const override;
    bool Showing() const override;
    bool CanFocus() const override;
    void SetFocus() override;

    // ---- multi-document windows (see above) ----
    // The MDI client of an MDI form; null for any other form.
    TWinControl* ClientHandle() const;
    int MDIChildCount() const;
    // The shown MDI children, the one in front first (index 0 .. MDIChildCount - 1).
    TCustomForm* MDIChildren(int I) const;
    // The MDI child that has the focus in the client; null when none.
    TCustomForm* ActiveMDIChild() const;
    // Lays the shown children over one another, each a step lower and further right.
    void Cascade();
    // Lays the shown children side by side, filling the client above the row of the
    // minimised children's icons.
    void Tile();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnPaint;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    // Runs OnPaint (the canvas is clipped to the area being repainted).
    virtual void Paint();
    void PaintWindow(const TRect& area) override;
    // Loading is complete: the form runs OnCreate.
    void Loaded() override;
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    void CMVisibleChanged() override;
    void CMTextChanged() override;
    // WM_ACTIVATE runs OnActivate / OnDeactivate; CM_DIALOGKEY (WParam: VK_RETURN or
    // VK_ESCAPE) clicks the default or cancel button (Result 1 when one took it).
    void WndProc(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // An MDI child in its client: its frame is placed instead of the widget.
    void PlaceWidget() override;
    // A sizeable window also gives the window manager its new limits.
    void ConstraintsChanged() override;

private:
    friend class TApplication;
    friend class fw::detail::MdiClient;
    friend class TWinControl;
    friend struct fw::detail::ControlAccess;

    void ApplyWindowFlags();
    void EmbeddedVisibleChanged();
    void PlaceOnShow();
    // A place the program gives the window before its first show holds.
    void KeepProgramPlace();
    void WaitUntilExposed();
    void BringWidgetToFront();
    void KeepFrameOnScreen();
    // Shows the window in its window state (see Form.cpp for a maximised one).
    void ShowWindowState();
    // The answer of the window's message path to WM_GETMINMAXINFO, asked with the
    // defaults of a window maximised in the work area.
    TMinMaxInfo AskMinMaxInfo(const QRect& workArea);
    // The bounds of the maximised window where the message path answers a place or size
    // other than the work area's.
    bool OwnMaximisedBounds(TRect& bounds);
    TModalResult RunModalLoop();
    void CloseModal();
    // Return and Escape: the default or cancel button; true when one took the key.
    bool DialogKey(WORD key, TWinControl* focused);
    void ActivationChanged(bool active);

    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = {biSystemMenu, biMinimize, biMaximize};
    TPosition position_ = poDesigned;
    TFormStyle formStyle_ = fsNormal;
    TWindowState windowState_ = wsNormal;
    bool keyPreview_ = false;
    TMainMenu* menu_ = nullptr;
    TModalResult modalResult_ = mrNone;
    int modalLevel_ = 0;
    void* modalLoop_ = nullptr;  // the QEventLoop of the running ShowModal
    TWinControl* activeControl_ = nullptr;
    bool created_ = false;
    bool destroyed_ = false;
    // Show asks the window to the front as soon as it is mapped, before its first
    // picture goes to the window system (asking later waits for that picture).
    bool frontOnShow_ = false;
    bool placed_ = false;         // Position has been applied (first show, or a move before it)
    bool programPlaced_ = false;  // the program moved the window before its first show
    bool wasActive_ = false;
    bool askingLimits_ = false;
    bool ownMaximised_ = false;  // maximised at the place its message path answers
    TRect normalBounds_{};       // the bounds to restore from there

    // Multi-document windows (MdiForms.cpp).
    void UpdateMdiClient();
    bool InMdiClient() const { return mdiWindow_ != nullptr; }
    // Shows or hides an MDI child in its MDI form's client (going in at its first show).
    void MdiChildVisibleChanged();
    void EnterMdiClient();
    void ShowMdiFrame();
    // Shows the frame in the window state (the siblings keep theirs).
    void ShowMdiFrameState();
    void LeaveMdiClient();
    void ActivateInMdiClient();
    fw::detail::MdiClient* mdiClient_ = nullptr;   // fsMDIForm: the client, one of its controls
    QWidget* mdiWindow_ = nullptr;                // an MDI child in a client: its frame (QMdiSubWindow)
    std::unique_ptr<QObject> mdiWatch_;           // follows the frame's moves, sizes and state
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};
