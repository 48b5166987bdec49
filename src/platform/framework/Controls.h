#pragma once
// The visual component bases every window and widget stands on.
//
// TControl        - a rectangle on a parent: bounds, visibility, colour, font, text,
//                   alignment, mouse events, painting requests.
// TGraphicControl - a control without a window of its own (paint box, image, shape,
//                   label, gauges): it paints onto its parent's surface, so whatever the
//                   parent and the controls beneath it drew shows through where it does
//                   not paint. Its Canvas draws straight into the parent's surface,
//                   clipped to the control's bounds.
// TWinControl     - a control with a window (a Qt widget the control owns): child
//                   controls, keyboard focus and key events. Built with the plain
//                   constructor it gets a surface widget: an RGB32 image that keeps
//                   everything drawn on it and that the widget copies to the screen.
//                   Controls that wrap a ready-made Qt widget (button, edit, ...) pass it
//                   to the protected constructor; see docs/architecture.md.
// TCustomControl  - a windowed control that paints itself (Paint) on its own Canvas.
//
// Painting: Invalidate asks for a repaint when the event loop next runs, Repaint and
// Refresh repaint at once, Update carries out a pending repaint now. Drawing on any
// canvas reaches the screen by itself (see platform/framework/Flush.h).
//
// Ownership: a control's Qt widget belongs to the control; a windowed control
// destroys its child controls before its widget goes, so Qt never deletes a widget
// that a control still owns.
#include <functional>
#include <memory>
#include <vector>

#include "platform/framework/Messages.h"
#include "platform/framework/SizeConstraints.h"
#include "platform/framework/VirtualKeys.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Set.h"
#include "platform/runtime/SysUtils.h"
#include "platform/runtime/Types.h"

class QWidget;
class QImage;
class QSize;
class TCanvas;
class TControl;
class TWinControl;
class TCustomForm;
class TPopupMenu;
namespace fw::detail {
struct ControlAccess;
class SurfaceWidget;
}  // namespace fw::detail

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
// The edges of its parent a control keeps its distances to (see TControl::Anchors).
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = Set<TAnchorKind>;
// The reading order of a control: left to right, or right to left with the alignment
// mirrored (bdRightToLeft) or kept (bdRightToLeftNoAlign, bdRightToLeftReadingOnly).
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

// What the input method of a windowed control should be: none at all (imDisable), closed
// so that keys type plain Latin letters (imClose), or a mode the control prefers; the
// desktop's input method decides how far it follows (imDontCare leaves it to the user).
enum TImeMode {
    imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
    imSHanguel, imHanguel
};

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateFlag>;

// What a control is and how the framework treats it.
enum TControlStyleFlag {
    csAcceptsControls,  // other controls may be placed on it
    csCaptureMouse,     // keeps the mouse from a press until the release
    csDesignInteractive,
    csClickEvents,      // a press and release inside it is a Click
    csFramed,
    csSetCaption,       // the name doubles as caption while the caption was not set
    csOpaque,           // paints every pixel: a repaint need not repaint the parent first
    csDoubleClicks,     // a second press in quick succession is a DblClick
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,      // mouse and key events do not reach the On... handlers
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents
};
using TControlStyle = Set<TControlStyleFlag>;

// What a control is doing right now.
enum TControlStateFlag {
    csLButtonDown,  // the left button went down on it and is still held
    csClicked,      // a press that may become a Click
    csPalette,
    csReadingState,
    csAlignmentNeeded,
    csFocusing,
    csCreating,
    csPaintCopy,    // it is painting a copy of itself (for a control above it)
    csCustomPaint,
    csDestroyingHandle,
    csDocking
};
using TControlState = Set<TControlStateFlag>;

// Mouse pointer shapes: the standard ones are negative, 0 is the control's default,
// positive ids name pointers the program registers in Screen->Cursors.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = crSizeAll;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta,
                                            TPoint MousePos, bool& Handled)>;
// A right click (or the menu key) asks for a context menu at MousePos (client
// coordinates); a handler that sets Handled keeps the popup menu closed.
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;

// Dragging one control's contents onto another (platform/framework/DragDrop.cpp). A drag
// starts with BeginDrag (or, with DragMode automatic, when the left button goes down)
// and becomes a drag once the mouse moved Threshold pixels; each control the mouse passes
// is asked by DragOver whether it accepts; releasing the button drops on an accepting
// control (DragDrop), Escape or a release elsewhere cancels (DragCanceled on the source).
// The source's EndDrag runs in every case, with the target or null.
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TStartDragEvent = std::function<void(TObject* Sender)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;

// Docking (platform/framework/Docking.cpp): a control whose DragKind is dkDock is
// dragged as a whole. Dropped over a windowed control whose DockSite is true (and
// that accepts it: OnGetSiteInfo, OnDockOver) it becomes that control's child
// (OnDockDrop); dropped anywhere else it floats in a small tool window of its own,
// which it can be dragged out of again. The site it leaves is asked first (OnUnDock).
// A site with UseDockManager tiles the controls docked in it, each taking its share.
// Closing a floating window hides the control; showing the control shows it again.
enum TDragKind { dkDrag, dkDock };
class TDragDockObject;
// DragObject is the framework's description of the drag; a handler may put its own.
using TStartDockEvent = std::function<void(TObject* Sender, TDragDockObject*& DragObject)>;
// Target: the site the control went into, its floating window, or null (cancelled).
using TEndDockEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TDockOverEvent =
    std::function<void(TObject* Sender, TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDockDropEvent = std::function<void(TObject* Sender, TDragDockObject* Source, int X, int Y)>;
using TUnDockEvent = std::function<void(TObject* Sender, TControl* Client, TWinControl* NewTarget, bool& Allow)>;
// InfluenceRect (screen coordinates, the site's bounds at first): where the site takes
// the client; CanDock false turns it down.
using TGetSiteInfoEvent =
    std::function<void(TObject* Sender, TControl* DockClient, TRect& InfluenceRect, TPoint MousePos, bool& CanDock)>;

// A request the control cannot carry out in its present state (no parent window, ...).
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    // --- Parent ---
    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* AParent);

    // --- Bounds (in the parent's client coordinates; a form's are on the screen) ---
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    // Every bounds change passes through here; widgets override it to snap their size.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
    void SetBoundsRect(const TRect& r);
    int ClientWidth() const { return ClientRect().Right; }
    int ClientHeight() const { return ClientRect().Bottom; }
    void SetClientWidth(int value);
    void SetClientHeight(int value);
    virtual void SetClientSize(int AWidth, int AHeight);
    // (0, 0, client width, client height).
    virtual TRect ClientRect() const;
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    // Scales the control by M / D where it stands: its client size and its font's size
    // (unless it takes its parent's font); a windowed control also scales the bounds
    // and fonts of everything on it.
    virtual void ScaleBy(int M, int D);
    TPoint ClientToScreen(const TPoint& point) const;
    TPoint ScreenToClient(const TPoint& point) const;

    // --- Visibility and state ---
    bool Visible() const { return visible_; }
    void SetVisible(bool value);
    void Show();
    void Hide();
    // Visible, and every parent up to the window visible too.
    virtual bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    // --- Appearance ---
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool value);
    // The control's font; changing it (SetName, SetSize, ...) notifies the control and
    // the children that follow its font.
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value);
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    AnsiString Caption() const { return GetText(); }
    void SetCaption(const AnsiString& value) { SetText(value); }
    AnsiString Text() const { return GetText(); }
    void SetText(const AnsiString& value);
    const AnsiString& Hint() const { return hint_; }
    void SetHint(const AnsiString& value);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool value);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);
    // The parent's edges the control keeps its distances to when the parent's client
    // size changes (default [akLeft, akTop]): anchored to both sides of a direction it
    // stretches, to neither it keeps its offset from the parent's centre. Aligned
    // controls follow their Align instead. The distances are those of the control's
    // last place set by the program (placing it, setting its bounds or anchors, the
    // end of loading), so a parent shrunk and grown back gives the old place back.
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors value);
    // The size limits every change of size holds to (SizeConstraints.h); set by Assign.
    TSizeConstraints* Constraints() const { return constraints_.get(); }
    void SetConstraints(TSizeConstraints* value);
    // The reading order. Setting it gives the control an order of its own; until then
    // (ParentBiDiMode) it reads as its parent does and follows the parent's changes.
    TBiDiMode BiDiMode() const { return biDiMode_; }
    void SetBiDiMode(TBiDiMode value);
    bool ParentBiDiMode() const { return parentBiDiMode_; }
    void SetParentBiDiMode(bool value);
    // Right-to-left reading, mirrored alignment and the scroll bar on the left count
    // only where the system's locale writes right to left (SysLocale.MiddleEast).
    bool UseRightToLeftReading() const;
    bool UseRightToLeftAlignment() const;
    bool UseRightToLeftScrollBar() const;
    bool AutoSize() const { return autoSize_; }
    virtual void SetAutoSize(bool value);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);
    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle value) { controlStyle_ = value; }
    TControlState ControlState() const { return controlState_; }
    void SetControlState(TControlState value) { controlState_ = value; }
    void SetName(const AnsiString& value) override;

    // --- Painting ---
    // Asks for a repaint when the event loop next runs.
    virtual void Invalidate();
    // Repaints now (Refresh is the same).
    virtual void Repaint();
    void Refresh() { Repaint(); }
    // Carries out a pending repaint now.
    virtual void Update();

    // --- Z-order among the parent's children ---
    void BringToFront();
    void SendToBack();

    // Runs OnClick (a button also sets its form's ModalResult first).
    virtual void Click();

    // --- Messages (see platform/framework/Messages.h) ---
    // Sends a message along the control's path (hooks before, WindowProc, hooks after)
    // and returns its result.
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    void Perform(TMessage& Message);
    // The window procedure; WndProc unless a component replaced it (keep the old one
    // and call it for the messages the new one leaves alone).
    TWndMethod WindowProc;
    // Attaches hooks to the message path; they run in the order attached.
    THookId HookWindow(THookMessageEvent Before, THookMessageEvent After = {});
    void UnhookWindow(THookId Id);

    // The menu a right click opens (the nearest parent's when this control has none).
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* value);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;
    TMouseWheelUpDownEvent OnMouseWheelUp;
    TNotifyEvent OnResize;
    // Asked with the new size before the size changes (not while loading), then the
    // Constraints hold.
    TCanResizeEvent OnCanResize;
    TContextPopupEvent OnContextPopup;

    // --- Dragging (see TDragMode) ---
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode value) { dragMode_ = value; }
    TCursor DragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor value) { dragCursor_ = value; }
    // Starts a drag now (Immediate) or once the mouse moved Threshold pixels (-1: the
    // system's distance) with the left button held.
    void BeginDrag(bool Immediate, int Threshold = -1);
    // Whether this control is the source of a drag that is pending or under way.
    bool Dragging() const;
    // Ends the drag of this control: drops where the mouse is (Drop) or cancels.
    void EndDrag(bool Drop);
    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // --- Docking (see TDragKind) ---
    TDragKind DragKind() const { return dragKind_; }
    void SetDragKind(TDragKind value) { dragKind_ = value; }
    // Whether the control floats in a window of its own.
    bool Floating() const;
    // The size the control had before it docked, which it floats with again (0: the
    // size it has).
    int UndockWidth() const { return undockWidth_; }
    int UndockHeight() const { return undockHeight_; }
    TStartDockEvent OnStartDock;
    TEndDockEvent OnEndDock;

protected:
    virtual AnsiString GetText() const { return text_; }
    void Loaded() override;

    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // Runs OnMouseWheel, then OnMouseWheelDown/Up; true when a handler took it.
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    // Runs OnResize after the size changed.
    virtual void Resize();
    // Runs OnCanResize with a new size; false keeps the old size.
    virtual bool CanResize(int& NewWidth, int& NewHeight);
    // The Constraints changed: the control fits them at once.
    virtual void ConstraintsChanged();
    // The control's own handling of a message: the change notifications go to the
    // CM... methods below; overrides call the inherited WndProc for what they leave.
    virtual void WndProc(TMessage& Message);

    // Runs OnContextPopup.
    virtual void DoContextPopup(TPoint MousePos, bool& Handled);
    // A right click at (X, Y): OnContextPopup, then the popup menu at that point.
    void ContextPopup(int X, int Y);
    // OnContextPopup with MousePos (client coordinates; (-1, -1) when a key asked),
    // then, unless it handled the request, the nearest popup menu at the screen point,
    // or where there is none the control's own menu (OwnContextMenu). Where the menu is
    // a parent's, the OnContextPopup of each control out to that parent hears the
    // request first, at its own client point. True when a handler took it or a menu
    // opened.
    bool OpenContextMenu(TPoint MousePos, TPoint ScreenPos);
    // Opens the menu the control offers of itself (an edit's Undo, Cut, Copy, Paste) at
    // the screen point; false when it has none (the default).
    virtual bool OwnContextMenu(TPoint MousePos, TPoint ScreenPos);
    // The control whose popup menu a request here opens (this one or a parent), or null.
    TControl* ContextMenuCarrier() const;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Notifications, one per change (each runs after the new value is stored; overrides
    // call the inherited one).
    virtual void CMTextChanged();
    virtual void CMFontChanged();
    virtual void CMColorChanged();
    virtual void CMEnabledChanged();
    virtual void CMBiDiModeChanged();
    // The parent's reading order changed (sent to children that follow it).
    virtual void CMParentBiDiModeChanged();
    virtual void CMVisibleChanged();
    virtual void CMShowHintChanged();
    virtual void CMMouseEnter();
    virtual void CMMouseLeave();
    // The parent's font or colour changed (sent to children that follow it).
    virtual void CMParentFontChanged();
    virtual void CMParentColorChanged();
    virtual void CMCursorChanged();
    // The system colours changed (CM_SYSCOLORCHANGE): the control is drawn again; a
    // windowed control also passes the news on to its children.
    virtual void CMSysColorChange();
    // The bounds changed from old to the present ones.
    virtual void BoundsChanged(const TRect& old);
    // One step of a parent's ScaleBy: the bounds (position as well) and the font.
    virtual void ChangeScale(int M, int D);
    void ScaleFont(int M, int D);

    // Dragging: the drag starts (OnStartDrag), a drag passes over this control (OnDragOver;
    // only a control with OnDragOver accepts, when the handler leaves Accept true), the source is dropped here
    // (OnDragDrop), the drag of this control ended (OnEndDrag), or was cancelled.
    virtual void DoStartDrag();
    virtual void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TObject* Source, int X, int Y);
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    virtual void DragCanceled() {}
    // A dock drag of this control starts (OnStartDock) and ends (OnEndDock).
    virtual void DoStartDock(TDragDockObject*& DragObject);
    virtual void DoEndDock(TObject* Target, int X, int Y);
    // Whether the control starts its automatic drags itself (in its own MouseDown)
    // rather than when any left press arrives.
    virtual bool StartsOwnDrag() const { return false; }

    // The parent's surface (of the parent window) under this control, or null.
    TWinControl* SurfaceOwner() const;
    // Repaints this control's area of the parent's surface now: opaque controls paint
    // themselves and the controls above them, others the parent's whole area too.
    void RepaintOnParent();

private:
    friend class TWinControl;
    friend class TGraphicControl;
    friend class TCustomForm;
    friend struct fw::detail::ControlAccess;
    friend struct DragAccess;
    friend class TSizeConstraints;
    friend struct DockAccess;

    void FontObjectChanged();
    void HandleMousePress(TMouseButton button, TShiftState shift, int x, int y, bool isDouble);
    void HandleMouseRelease(TMouseButton button, TShiftState shift, int x, int y);
    void HandleMouseMove(TShiftState shift, int x, int y);
    void HandleWheel(TShiftState shift, int delta, TPoint screenPos);
    void ChangeBounds(int left, int top, int width, int height);
    void ChangeZOrder(bool toFront);
    // The size the control takes when asked for width x height: OnCanResize decides
    // on a change of size, then the constraints hold.
    void FitSize(int& width, int& height);
    // Anchors (Anchors.cpp): notes the distances of the present place to the parent's
    // edges, and moves to where they put the control in the parent's client size.
    void TakeAnchorDistances();
    void FollowAnchors(int parentWidth, int parentHeight);

    TWinControl* parent_ = nullptr;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    TBiDiMode biDiMode_ = bdLeftToRight;
    bool parentBiDiMode_ = true;
    std::unique_ptr<TFont> font_;
    bool parentFont_ = true;
    bool textSet_ = false;
    AnsiString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    struct {
        bool color = false, showHint = false, biDiMode = false, ctl3D = false;
    } parentGiven_;  // ParentColor, ParentShowHint, ParentBiDiMode, ParentCtl3D set while loading
    TAlign align_ = alNone;
    TAnchors anchors_ = {akLeft, akTop};
    // The place the anchors keep and the parent's client size it was taken in.
    struct AnchorPlace {
        TRect bounds;
        int parentWidth = 0;
        int parentHeight = 0;
    };
    AnchorPlace anchorPlace_;
    bool anchoring_ = false;  // the anchors move the control: its place stays noted
    std::unique_ptr<TSizeConstraints> constraints_;
    bool autoSize_ = false;
    TCursor cursor_ = crDefault;
    TDragMode dragMode_ = dmManual;
    TDragKind dragKind_ = dkDrag;
    int undockWidth_ = 0;
    int undockHeight_ = 0;
    TCursor dragCursor_ = crDrag;
    TPopupMenu* popupMenu_ = nullptr;
    struct Hook {
        THookId id;
        THookMessageEvent before;
        THookMessageEvent after;
    };
    std::vector<Hook> hooks_;
    THookId lastHookId_ = 0;
    TControlStyle controlStyle_;
    TControlState controlState_;

protected:
    // The stored text (Caption/Text); GetText returns it unless a widget holds the text.
    AnsiString text_;
};

// A control without a window: it paints on its parent's surface.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;

protected:
    // Draws straight into the parent's surface, in this control's client coordinates,
    // clipped to its bounds. Raises EInvalidOperation while the control has no parent.
    // Controls that offer it publish it (TPaintBox).
    TCanvas* Canvas();
    // Paints the control on Canvas. The parent calls it when it repaints the area.
    virtual void Paint();
    void BoundsChanged(const TRect& old) override;
    void CMFontChanged() override;
    // Repaints, at once, the part of this control that lies in area (parent client
    // coordinates) and whatever lies above it there, without the parent underneath;
    // for a control that changed only within its opaque picture.
    void RepaintOpaquePart(const TRect& area);

private:
    friend class TWinControl;
    friend struct fw::detail::ControlAccess;

    // Paints the part of the control that lies in area (parent client coordinates).
    void PaintOn(const TRect& area);
    // Points the canvas at the parent's surface again (after a move, resize, new parent
    // or a new surface image).
    void RetargetCanvas();

    std::unique_ptr<TCanvas> canvas_;
    std::unique_ptr<QImage> view_;
    TWinControl* viewParent_ = nullptr;
    unsigned viewGeneration_ = 0;
};

// A control with a window of its own.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // --- Children (graphic controls first, then windowed ones, each in z-order) ---
    int ControlCount() const;
    TControl* Controls(int index) const;
    bool ContainsControl(TControl* control) const;
    // The topmost visible child under pos (client coordinates), or null.
    TControl* ControlAtPos(const TPoint& pos, bool allowDisabled = false) const;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    // --- Alignment of the children ---
    void DisableAlign();
    void EnableAlign();
    void Realign();

    // A sunken edge two pixels wide round the control, drawn over the border of what
    // it shows (the edge of a window that holds other windows). The control is redrawn
    // only when the edge comes or goes.
    bool ClientEdge() const { return clientEdge_ != nullptr; }
    void SetClientEdge(bool value);

    // The 3-D look: a sunken border two pixels wide (true) or a flat single line round
    // the controls that have a border. Setting it gives the control a look of its own;
    // until then (ParentCtl3D) it looks as its parent does.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool value);
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool value);

    // The input method while the control has the focus (see TImeMode). ImeName, the
    // input method to use, is kept for the program; the desktop chooses the method.
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode value);
    const AnsiString& ImeName() const { return imeName_; }
    void SetImeName(const AnsiString& value) { imeName_ = value; }

    // --- Keyboard focus ---
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    int TabOrder() const;
    void SetTabOrder(int value);

    // --- Painting ---
    void Invalidate() override;
    void Repaint() override;
    void Update() override;
    // Asks for a repaint of part of the client area when the event loop next runs.
    void InvalidateRect(const TRect& r);
    bool Showing() const override;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TPoint ClientOrigin() const override;
    void ScaleBy(int M, int D) override;

    // The Qt widget of this control (for the framework and for tests that drive it).
    QWidget* Widget() const { return widget_; }

    // Sends the message to every child control, until one sets a result.
    void Broadcast(TMessage& Message);

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

    // --- Docking (see TDragKind) ---
    bool DockSite() const { return dockSite_; }
    void SetDockSite(bool value) { dockSite_ = value; }
    bool UseDockManager() const { return useDockManager_; }
    void SetUseDockManager(bool value);
    // The controls docked here, in the order they came.
    int DockClientCount() const { return static_cast<int>(dockClients_.size()); }
    TControl* DockClients(int index) const;
    TDockOverEvent OnDockOver;
    TDockDropEvent OnDockDrop;
    TUnDockEvent OnUnDock;
    TGetSiteInfoEvent OnGetSiteInfo;

protected:
    // A control on a ready-made Qt widget; the control takes ownership of it.
    TWinControl(TComponent* AOwner, QWidget* widget);

    // CM_ENTER and CM_EXIT run DoEnter and DoExit; CM_DIALOGCHAR, CM_FOCUSCHANGED and
    // CM_WININICHANGE go on to the children (Broadcast).
    void WndProc(TMessage& Message) override;

    // The look changed: the wrapped widget's border follows, then the children that
    // follow the look hear of it. The parent's look changed: a follower takes it.
    virtual void CMCtl3DChanged();
    virtual void CMParentCtl3DChanged();
    // The wrapped widget reads in the control's order, then the followers take it.
    void CMBiDiModeChanged() override;
    // Lays the wrapped widget out in the reading order: right to left while the control
    // reads right to left (Qt mirrors what it aligns left or right).
    virtual void ApplyWidgetBiDiMode();
    // Gives the wrapped widget the input method state of ImeMode again (for widgets
    // that reset it themselves, as an edit does when it becomes read-only).
    void ApplyImeMode();
    // The wrapped widget's own context menu, where it has one.
    bool OwnContextMenu(TPoint MousePos, TPoint ScreenPos) override;

    // Key events, each after the form's preview (KeyPreview); setting Key to 0 swallows it.
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    virtual void KeyPress(char& Key);
    // Whether the control handles this key itself (Return in a memo, arrows in a grid),
    // so that the form does not treat it as a dialog key (default or cancel button). By
    // default: the control answers WM_GETDLGCODE with DLGC_WANTALLKEYS.
    virtual bool WantsKey(WORD Key, TShiftState Shift) const;
    // A key pressed on this control or one inside it that the focused control's
    // handlers left, offered to the focused control and then to each control it lies
    // on: true when this control used it (a page control turns its pages on Ctrl+Tab).
    // By default none is used.
    virtual bool NavigationKey(WORD Key, TShiftState Shift);
    virtual void DoEnter();
    virtual void DoExit();

    // Lays out the aligned children in rect (the client area at first).
    virtual void AlignControls(TControl* AControl, TRect& Rect);

    // The canvas on this control's surface; null for wrapped Qt widgets.
    TCanvas* SurfaceCanvas();
    // Surface painting: erase the background with Color (unless csOpaque), PaintWindow,
    // then the graphic children in z-order. Each step is clipped to area.
    virtual void PaintWindow(const TRect& area);
    void PaintControls(const TRect& area, TControl* first);
    // Whether a change of size repaints the whole surface (true) or only the part the
    // control did not cover before (what it shows there keeps its place).
    virtual bool RepaintsWholeOnResize() const { return true; }

    void Loaded() override;
    void CMFontChanged() override;
    void CMColorChanged() override;
    void CMEnabledChanged() override;
    void CMVisibleChanged() override;
    void CMShowHintChanged() override;
    void CMCursorChanged() override;
    // The wrapped widget takes the colours again; then the children hear of it.
    void CMSysColorChange() override;
    void ChangeScale(int M, int D) override;
    // ChangeScale on every child, with the alignment held until all are done.
    void ScaleControls(int M, int D);
    void BoundsChanged(const TRect& old) override;
    // Puts the widget at the control's bounds (a window is moved and resized).
    virtual void PlaceWidget();
    // Applies the control's font and colour to a wrapped Qt widget.
    virtual void ApplyWidgetFont();
    virtual void ApplyWidgetColor();

    // Destroys every child control (the window's contents) now.
    void DestroyChildren();

    // Docking on this site: where it takes Client (OnGetSiteInfo), whether it accepts
    // the drag passing over it (OnDockOver; accepts unless the handler says no), the
    // client dropped here (OnDockDrop), and whether Client may leave for NewTarget
    // (null: to float; OnUnDock).
    virtual void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock);
    virtual void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DockDrop(TDragDockObject* Source, int X, int Y);
    virtual bool DoUnDock(TWinControl* NewTarget, TControl* Client);
    // With UseDockManager: the docked controls share rect, side by side along its
    // longer side.
    virtual void LayOutDockClients(TRect& Rect);

private:
    friend class TControl;
    friend class TGraphicControl;
    friend class TCustomForm;
    friend struct fw::detail::ControlAccess;
    friend class fw::detail::SurfaceWidget;
    friend struct DockAccess;

    void AttachWidget(QWidget* widget);
    void RequestAlign();
    void AlignNow();
    // The controls that are not aligned follow their anchors to the client size.
    void AnchorChildren();
    void TakeChildrenAnchorDistances();
    // A window's geometry as the window system reports it. A size the control does not
    // allow (a refused or constrained drag of its frame) is put back.
    void WindowGeometryChanged(int left, int top, int width, int height);
    // PlaceWidget, with the window system's answers taken as they come.
    void PlaceOwnWidget();
    // Qt's tab chain of the window this control is on: its controls depth first, each
    // before the controls on it, those in TabOrder.
    void OrderTabChain();
    void AppendTabChain(std::vector<QWidget*>& chain) const;
    void PaintSurface(const TRect& area);
    void RegenerateInvalid();
    // Paints now the waiting areas within area of a surface that is not shown, before a
    // graphic control draws there (its first show would repaint them over the drawing).
    void RegenerateHiddenInvalid(const TRect& area);
    void SurfaceResized();
    // Invalidates what lies outside the top-left area of that size.
    void InvalidateUncovered(QSize before);
    bool SurfaceCovered() const;
    QSize SurfaceSize() const;
    void ChildCoverChanged();

    QWidget* widget_ = nullptr;
    fw::detail::SurfaceWidget* surface_ = nullptr;  // the widget when it is a surface
    QWidget* clientEdge_ = nullptr;                  // the edge's widget, a child of the widget
    std::vector<TControl*> graphicChildren_;
    std::vector<TWinControl*> windowedChildren_;
    std::vector<TWinControl*> tabList_;
    std::unique_ptr<TCanvas> surfaceCanvas_;
    int naturalFocusPolicy_ = 0;  // the widget's own Qt::FocusPolicy
    bool tabStop_ = false;
    int alignDisabled_ = 0;
    bool aligning_ = false;
    bool alignPending_ = false;
    bool destroyingChildren_ = false;
    bool placingWindow_ = false;  // the control moves or sizes its window itself
    bool dockSite_ = false;
    bool useDockManager_ = false;
    std::vector<TControl*> dockClients_;
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
    TImeMode imeMode_ = imDontCare;
    AnsiString imeName_;
};

// What is being docked: the control, the site under the mouse that would take it
// (null: it would float) and where it would land on the screen.
class TDragDockObject : public TObject {
public:
    explicit TDragDockObject(TControl* AControl) : control_(AControl) {}

    TControl* Control() const { return control_; }
    TWinControl* DragTarget() const { return dragTarget_; }
    void SetDragTarget(TWinControl* value) { dragTarget_ = value; }
    // The mouse, in screen coordinates.
    TPoint DragPos() const { return dragPos_; }
    void SetDragPos(TPoint value) { dragPos_ = value; }
    TRect DockRect() const { return dockRect_; }
    void SetDockRect(const TRect& value) { dockRect_ = value; }
    bool Floating() const { return dragTarget_ == nullptr; }

private:
    TControl* control_;
    TWinControl* dragTarget_ = nullptr;
    TPoint dragPos_{};
    TRect dockRect_{};
};

// A windowed control that paints itself on its own Canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);

    TCanvas* Canvas() { return SurfaceCanvas(); }

protected:
    // Paints the control; runs inside a repaint with the canvas clipped to the area.
    virtual void Paint();
    void PaintWindow(const TRect& area) override;
};

// Where the mouse pointer is, in screen coordinates.
TPoint MouseCursorPos();

// The form a control sits on (null when it is on none).
TCustomForm* GetParentForm(const TControl* control);

// Copies what the control's parent window shows under the control (the parent's own
// painting and the controls beneath it, as its surface holds them) onto Dest, the
// control's top-left corner at (0, 0). Nothing when the control has no parent or the
// parent has no surface. A control that copies it while it paints should not be
// csOpaque, so that a repaint of the control repaints what lies beneath it first.
void CopyParentSurface(const TControl* Control, TCanvas* Dest);
