/*
 * Turns mouse input, messages and property changes into one button state (state_, with down_ for a
 * press that lasts) and draws that state off screen before copying it to the canvas. MouseDown
 * starts a press and sets dragging_, MouseMove follows it, and DoMouseUp ends it, toggles a group
 * button and calls Click; the repeat timer calls Click too while the button is held. Buttons of a
 * group hold no list of each other: a message broadcast through the parent lets each one decide
 * whether to come up. Event handlers run in the middle of these paths and may destroy the button,
 * so several methods keep a copy of alive_ and check it before touching members again.
 */
#include "widgets/SpeedButton.h"

#include <chrono>
#include <thread>

#include <QCursor>

#include "platform/framework/Actions.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Panel.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageList.h"
#include "platform/runtime/Published.h"
#include "images/BitmapUtils.h"
#include "utilities/RepeatTimer.h"
#include "utilities/WindowUtils.h"

namespace {

// The new look is what this platform draws.
bool NewLook(TButtonStyle style) { return style != bsWin31; }

// One pixel of edge: top and left in one colour, bottom and right in the other.
void Edge(TCanvas* canvas, TRect& r, TColor topLeft, TColor bottomRight) { Frame3D(canvas, r, topLeft, bottomRight, 1); }

}  // namespace

// Each Edge call shrinks r by a pixel, so edges are drawn from the outside in. For a Client of (0,
// 0, 25, 25) a raised new-look button gets two edges and the final inset, giving (3, 3, 22, 22); a
// flat one gets a single edge, giving (2, 2, 23, 23).
TRect DrawSpeedButtonFrame(TCanvas* Canvas, const TRect& Client, bool IsDown, bool IsFlat, TButtonStyle Style) {
    TRect r = Client;
    const bool newLook = NewLook(Style);
    if (IsDown) {
        if (newLook) {
            Edge(Canvas, r, clWindowFrame, clBtnHighlight);
            if (!IsFlat) Edge(Canvas, r, clBtnShadow, clBtnFace);
        } else if (IsFlat) {
            Edge(Canvas, r, clWindowFrame, clBtnHighlight);
        } else {
            Edge(Canvas, r, clWindowFrame, clWindowFrame);
            // These two lines lie on r's own left column and top row and do not shrink r; the
            // inset in the return statement keeps them out of the rectangle handed back.
            Canvas->Pen()->SetColor(clBtnShadow);
            Canvas->Pen()->SetWidth(1);
            Canvas->MoveTo(r.Left, r.Bottom - 1);
            Canvas->LineTo(r.Left, r.Top);
            Canvas->LineTo(r.Right, r.Top);
        }
    } else if (newLook) {
        if (IsFlat) {
            Edge(Canvas, r, clBtnHighlight, clBtnShadow);
        } else {
            Edge(Canvas, r, clBtnHighlight, clWindowFrame);
            Edge(Canvas, r, clBtnFace, clBtnShadow);
        }
    } else if (IsFlat) {
        Edge(Canvas, r, clBtnHighlight, clWindowFrame);
    } else {
        Edge(Canvas, r, clWindowFrame, clWindowFrame);
        Edge(Canvas, r, clBtnHighlight, clBtnShadow);
    }
    return {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
}

const TTypeInfo* ButtonStyleTypeInfo() {
    // Built on the first call and then shared, so it is ready whatever order static objects are
    // initialised in. The names must stay in the order of the enum's values.
    static const TTypeInfo* info = MakeEnumTypeInfo("TButtonStyle", {"bsAutoDetect", "bsWin31", "bsNew"});
    return info;
}

namespace {

// In the order of the published list. The action and the drop-down menu are kept as
// references to other components.
const bool kSpeedButtonPublished = fw::PublishOnFirstUse([] {
    using B = TUxSpeedButton;
    // The defaults given here repeat the initial values of the members, such as 500 for initPause_
    // and 100 for repeatInterval_, so a change to one needs the same change to the other.
    fw::Publish<B, TControl>("TUxSpeedButton")
        .Object("Action", MakeClassTypeInfo("TComponent"), &B::Action, &B::SetAction)
        .Enum("Alignment", AlignmentTypeInfo(), &B::Alignment, &B::SetAlignment, taCenter)
        .Boolean("AllowAllUp", &B::AllowAllUp, &B::SetAllowAllUp, false)
        .Boolean("AllowTimer", &B::AllowTimer, &B::SetAllowTimer, false)
        .Integer("GroupIndex", &B::GroupIndex, &B::SetGroupIndex, 0)
        .Boolean("Down", &B::Down, &B::SetDown, false)
        .Object("DropDownMenu", MakeClassTypeInfo("TComponent"), &B::DropDownMenu, &B::SetDropDownMenu)
        .Enum("MenuPosition", MakeEnumTypeInfo("TUxDropDownMenuPos", {"dmpBottom", "dmpRight"}), &B::MenuPosition,
              &B::SetMenuPosition, dmpBottom)
        .String("Caption", &B::Caption, &B::SetCaption)
        .Boolean("Flat", &B::Flat, &B::SetFlat, false)
        .Object("Glyph", BitmapClassInfo(), &B::Glyph, &B::SetGlyph)
        .Boolean("GrayedInactive", &B::GrayedInactive, &B::SetGrayedInactive, true)
        .Integer("InitPause", &B::InitPause, &B::SetInitPause, 500)
        .Enum("Layout", MakeEnumTypeInfo("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}),
              &B::Layout, &B::SetLayout, blGlyphTop)
        .Integer("Margin", &B::Margin, &B::SetMargin, -1)
        .Boolean("MarkDropDown", &B::MarkDropDown, &B::SetMarkDropDown, true)
        .Integer("ModalResult", &B::ModalResult, &B::SetModalResult, 0)
        .Integer("NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs, 1)
        .Integer("RepeatInterval", &B::RepeatInterval, &B::SetRepeatInterval, 100)
        .Integer("Spacing", &B::Spacing, &B::SetSpacing, 1)
        .Enum("Style", ButtonStyleTypeInfo(), &B::Style, &B::SetStyle, bsAutoDetect)
        .Boolean("Transparent", &B::Transparent, &B::SetTransparent, false)
        .Boolean("WordWrap", &B::WordWrap, &B::SetWordWrap, false)
        .InOrder({"Action", "Anchors", "BiDiMode", "Constraints", "ParentBiDiMode", "Alignment", "AllowAllUp",
                  "AllowTimer", "GroupIndex", "Down", "DropDownMenu", "MenuPosition", "Caption", "DragCursor",
                  "Enabled", "Font", "Flat", "Glyph", "GrayedInactive", "InitPause", "Layout", "Margin",
                  "MarkDropDown", "ModalResult", "NumGlyphs", "ParentFont", "ParentShowHint", "RepeatInterval",
                  "ShowHint", "Spacing", "Style", "Transparent", "WordWrap", "Visible", "DragKind", "DragMode"})
        .Creatable();
    return true;
});

}  // namespace

TUxSpeedButton::TUxSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner), glyph_(std::make_unique<TUxButtonGlyph>()), drawImage_(std::make_unique<TBitmap>()) {
    // Mouse capture is what lets MouseMove and MouseUp arrive while the pointer is outside the
    // button during a press. csOpaque is the starting value only; SetTransparent switches it.
    SetControlStyle({csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable});
    SetBounds(0, 0, 25, 25);
    SetParentFont(true);
    SetParentShowHint(false);
    SetShowHint(true);
    glyph_->OnChange = [this](TObject*) { GlyphChanged(); };
    actionLink_.OnChange = [this](TBasicAction* action) { ActionChange(action, false); };
}

// alive_ is cleared before anything else, so that a method of this button still running further up
// the stack sees from its own copy that the members are gone.
TUxSpeedButton::~TUxSpeedButton() {
    *alive_ = false;
    actionLink_.SetAction(nullptr);
    repeatTimer_.reset();
    // glyph_ is the first member declared and so the last destroyed; its callback captures this
    // and must not reach a button that is already partly torn down.
    glyph_->OnChange = nullptr;
}

void TUxSpeedButton::GlyphChanged() { Invalidate(); }

// --- Properties ---

void TUxSpeedButton::SetAlignment(TAlignment Value) {
    if (glyph_->Alignment() == Value) return;
    glyph_->SetAlignment(Value);
    Invalidate();
}

// The setting is meant for the whole group: the broadcast makes the other members copy it in
// ButtonPressed.
void TUxSpeedButton::SetAllowAllUp(bool Value) {
    if (allowAllUp_ == Value) return;
    allowAllUp_ = Value;
    UpdateExclusive();
}

// Switching off destroys the timer at once, even during a press. Switching on creates nothing yet;
// the next MouseDown does that.
void TUxSpeedButton::SetAllowTimer(bool Value) {
    allowTimer_ = Value;
    if (!Value && repeatTimer_) {
        repeatTimer_->SetEnabled(false);
        repeatTimer_.reset();
    }
}

// A button that is down when it joins a group announces itself, so a member already down there
// comes up.
void TUxSpeedButton::SetGroupIndex(int Value) {
    if (groupIndex_ == Value) return;
    groupIndex_ = Value;
    UpdateExclusive();
}

void TUxSpeedButton::SetDropDownMenu(TPopupMenu* Value) {
    if (dropDownMenu_ == Value) return;
    // The old menu's notice is withdrawn and the new one's requested, so that Notification can
    // clear the pointer if the menu is destroyed before the button.
    if (dropDownMenu_) dropDownMenu_->RemoveFreeNotification(this);
    dropDownMenu_ = Value;
    if (Value) Value->FreeNotification(this);
    if (markDropDown_) Invalidate();
}

// Both references point to components the button does not own; dropping them here keeps later
// clicks and paints from using a destroyed one.
void TUxSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == dropDownMenu_) dropDownMenu_ = nullptr;
    if (Operation == opRemove && AComponent == Action()) actionLink_.SetAction(nullptr);
}

// --- Action ---

void TUxSpeedButton::SetAction(TBasicAction* Value) {
    if (Value == Action()) return;
    if (Action()) Action()->RemoveFreeNotification(this);
    actionLink_.SetAction(Value);
    // Unlinking ends here: this method resets nothing that was taken from the old action, such as
    // its picture.
    if (!Value) return;
    Value->FreeNotification(this);
    ActionChange(Value, IsLoading());
}

void TUxSpeedButton::ActionChange(TObject* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (!action) return;
    ApplyControlAction(this, action, CheckDefaults);
    // While loading, a Down that has already been set wins over the action's Checked. Afterwards
    // the button follows the action, but SetDown still applies the group's rules: unchecking the
    // action does not raise a down button unless AllowAllUp is set.
    if ((!CheckDefaults || !down_) && groupIndex_ != 0) SetDown(action->Checked());
    TCustomImageList* images = action->ActionList() ? action->ActionList()->Images() : nullptr;
    // A glyph that is already there is kept. This also means the action's picture is taken once:
    // after that the glyph is no longer empty, and a later change of ImageIndex has no effect
    // here.
    if (!Glyph()->Empty() || !images || action->ImageIndex() < 0 || action->ImageIndex() >= images->Count()) return;
    // The picture on a colour no picture uses, which then shows the button through.
    const TColor key = static_cast<TColor>(RGB(255, 0, 255));
    TBitmap picture;
    picture.SetSize(images->Width(), images->Height());
    picture.Canvas()->Brush()->SetColor(key);
    picture.Canvas()->FillRect(Rect(0, 0, images->Width(), images->Height()));
    images->Draw(picture.Canvas(), 0, 0, action->ImageIndex());
    picture.SetTransparentColor(key);
    SetGlyph(&picture);
}

void TUxSpeedButton::SetFlat(bool Value) {
    if (flat_ == Value) return;
    flat_ = Value;
    Invalidate();
}

void TUxSpeedButton::SetGlyph(TBitmap* Value) {
    glyph_->SetGlyph(Value);
    Invalidate();
}

void TUxSpeedButton::SetGrayedInactive(bool Value) {
    if (grayedInactive_ == Value) return;
    grayedInactive_ = Value;
    Invalidate();
}

void TUxSpeedButton::SetLayout(TButtonLayout Value) {
    if (layout_ == Value) return;
    layout_ = Value;
    Invalidate();
}

void TUxSpeedButton::SetMargin(int Value) {
    if (margin_ == Value || Value < -1) return;
    margin_ = Value;
    Invalidate();
}

void TUxSpeedButton::SetMarkDropDown(bool Value) {
    if (markDropDown_ == Value) return;
    markDropDown_ = Value;
    Invalidate();
}

void TUxSpeedButton::SetNumGlyphs(int Value) {
    // Limited before the comparison, so asking for 9 when the strip already has 5 changes nothing
    // and causes no repaint.
    if (Value > 5) Value = 5;
    if (Value == glyph_->NumGlyphs()) return;
    glyph_->SetNumGlyphs(Value);
    Invalidate();
}

void TUxSpeedButton::SetSpacing(int Value) {
    if (spacing_ == Value) return;
    spacing_ = Value;
    Invalidate();
}

void TUxSpeedButton::SetStyle(TButtonStyle Value) {
    if (style_ == Value) return;
    style_ = Value;
    Invalidate();
}

void TUxSpeedButton::SetTransparent(bool Value) {
    if (transparent_ == Value) return;
    transparent_ = Value;
    // A see-through button needs what lies beneath it repainted before it paints.
    if (Value) SetControlStyle(ControlStyle() >> csOpaque);
    else SetControlStyle(ControlStyle() << csOpaque);
    Invalidate();
}

void TUxSpeedButton::SetWordWrap(bool Value) {
    if (glyph_->WordWrap() == Value) return;
    glyph_->SetWordWrap(Value);
    Invalidate();
}

void TUxSpeedButton::SetDown(bool Value) {
    // A stored form may give Down before GroupIndex: taken as given while loading, and
    // Loaded puts a button of no group up.
    if (groupIndex_ == 0 && IsLoading()) {
        TakeDown(Value);
        return;
    }
    // Outside a group there is no lasting press, so a request for Down becomes a request for up.
    if (groupIndex_ == 0) Value = false;
    if (Value == down_) return;
    // Value differs from down_ at this point, so this is a request to come up. It is refused
    // unless the group may have all its buttons up; a member going down releases the others
    // through ButtonPressed instead.
    if (down_ && !allowAllUp_) return;
    down_ = Value;
    if (Value) {
        if (state_ == rbsUp) Invalidate();
        state_ = rbsExclusive;
    } else {
        state_ = rbsUp;
    }
    Repaint();
    if (Value) UpdateExclusive();
    Invalidate();
}

// Sends no broadcast, so the other buttons of the group stay as they are.
void TUxSpeedButton::TakeDown(bool Value) {
    down_ = Value;
    state_ = Value ? rbsExclusive : rbsUp;
    Invalidate();
}

// --- Groups ---

void TUxSpeedButton::UpdateExclusive() {
    // A group exists only among controls of one parent; without a parent there is nobody to tell.
    // The button's own pointer travels in the message, which works because it is used while the
    // broadcast is still running.
    if (groupIndex_ == 0 || !Parent()) return;
    TMessage message{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this), 0};
    Parent()->Broadcast(message);
}

// With A and B in group 3 and A down, a click on B sets B down and broadcasts (3, B). A finds its
// own group number and comes up; B also gets the message and ignores it as its sender.
void TUxSpeedButton::ButtonPressed(int Group, TUxSpeedButton* Sender) {
    if (Group != groupIndex_ || Sender == this || !Parent()) return;
    // The sender may itself be up, for instance when only its AllowAllUp changed, and then nobody
    // is released. The fields are set directly because SetDown would refuse to raise a button when
    // AllowAllUp is off.
    if (Sender->Down() && down_) {
        down_ = false;
        state_ = rbsUp;
        Repaint();
    }
    // Assigned to the field rather than through SetAllowAllUp, which would broadcast again from
    // every member.
    allowAllUp_ = Sender->AllowAllUp();
}

void TUxSpeedButton::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_BUTTONPRESSED:
        ButtonPressed(static_cast<int>(Message.WParam), reinterpret_cast<TUxSpeedButton*>(Message.LParam));
        return;
    case CM_DIALOGCHAR:
        // The accelerator runs Click alone, without the pressed look and without toggling Down
        // itself. No member is used after Click, since its handler may have destroyed the button.
        if (IsAccel(static_cast<WORD>(Message.WParam), Caption()) && Enabled()) {
            Click();
            Message.Result = 1;
            return;
        }
        break;
    case CM_SYSCOLORCHANGE:
        glyph_->Invalidate();
        Invalidate();
        break;
    default: break;
    }
    TGraphicControl::WndProc(Message);
}

// --- Painting ---

void TUxSpeedButton::MakeStateImage() {
    // Disabled takes precedence over flat: a disabled flat button starts with the disabled
    // picture, an enabled flat one with the inactive picture.
    const TUxButtonState start = !Enabled() ? rbsDisabled : (flat_ ? rbsInactive : rbsUp);
    glyph_->CreateButtonGlyph(start);
}

void TUxSpeedButton::Loaded() {
    TGraphicControl::Loaded();
    if (down_ && groupIndex_ == 0) TakeDown(false);  // only a button of a group stays down
    MakeStateImage();
}

void TUxSpeedButton::Paint() {
    // The disabled state is entered and left here, not when Enabled changes, so state_ lags until
    // the next paint. Disabling also abandons a press in progress; on enabling again, the state is
    // rebuilt from down_.
    if (!Enabled()) {
        state_ = rbsDisabled;
        dragging_ = false;
    } else if (state_ == rbsDisabled) {
        state_ = (down_ && groupIndex_ != 0) ? rbsExclusive : rbsUp;
    }
    TUxButtonState paintState = state_;
    // state_ keeps what the button is, while paintState is how it looks now: a flat button without
    // the mouse over it looks inactive, whatever its state.
    if (flat_ && !mouseInside_) paintState = rbsInactive;
    drawImage_->SetSize(Width(), Height());
    TCanvas* canvas = drawImage_->Canvas();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsSolid);
    TRect r{0, 0, Width(), Height()};
    canvas->FillRect(r);
    if (transparent_) CopyParentImage(this, canvas);
    if (paintState != rbsInactive || state_ == rbsExclusive) {
        r = DrawSpeedButtonFrame(canvas, r, state_ == rbsDown || state_ == rbsExclusive, flat_, style_);
    } else if (flat_) {
        // The same inset that a flat frame leaves, (2, 2, 23, 23) for 25 by 25, so glyph and
        // caption do not jump when the frame appears under the mouse.
        r = {r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
    }
    if (state_ == rbsExclusive && !transparent_ && (!flat_ || paintState == rbsInactive)) {
        // The checkered face of a button held down in its group.
        const std::uint32_t face = 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(ColorToRGB(clBtnFace))) << 16) |
                                   (static_cast<std::uint32_t>(GetGValue(ColorToRGB(clBtnFace))) << 8) |
                                   GetBValue(ColorToRGB(clBtnFace));
        // A TColor holds red in its lowest byte, the picture's pixels hold it in bits 16 to 23
        // below a full top byte: RGB(255, 128, 0) becomes 0xFFFF8000.
        const std::uint32_t light = 0xFF000000u |
                                    (static_cast<std::uint32_t>(GetRValue(ColorToRGB(clBtnHighlight))) << 16) |
                                    (static_cast<std::uint32_t>(GetGValue(ColorToRGB(clBtnHighlight))) << 8) |
                                    GetBValue(ColorToRGB(clBtnHighlight));
        // Takes back the last pixel of inset so that the pattern reaches the frame: (3, 3, 22, 22)
        // grows to (2, 2, 23, 23). The limits keep the row writes below inside the picture when
        // the button is very small.
        const TRect grown{std::max(r.Left - 1, 0), std::max(r.Top - 1, 0), std::min(r.Right + 1, Width()),
                          std::min(r.Bottom + 1, Height())};
        for (int y = grown.Top; y < grown.Bottom; ++y) {
            std::uint32_t* row = drawImage_->ScanLine(y);
            for (int x = grown.Left; x < grown.Right; ++x) row[x] = (x % 2 == y % 2) ? light : face;
        }
        // The pixels were written straight into the rows, past the canvas, so it has to be told
        // which area changed.
        canvas->NotifyPainted(grown);
    }
    // Moving the contents one pixel right and down, without resizing them, gives the pressed look.
    if (state_ == rbsDown || state_ == rbsExclusive) r = {r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1};
    // Has to come after the frame and the checkered face, which still need to know that a flat
    // button looks inactive. From here on paintState only picks the glyph's picture: the real
    // state when disabled or when GrayedInactive is off.
    if (state_ == rbsDisabled || !grayedInactive_) paintState = state_;
    PaintGlyph(canvas, r, paintState, markDropDown_ && dropDownMenu_ != nullptr);
    Canvas()->Draw(0, 0, drawImage_.get());
}

void TUxSpeedButton::PaintGlyph(TCanvas* Canvas, const TRect& Rect, TUxButtonState AState, bool DrawMark) {
    const unsigned alignment = glyph_->Alignment() == taLeftJustify ? DT_LEFT
                               : glyph_->Alignment() == taRightJustify ? DT_RIGHT
                                                                        : DT_CENTER;
    glyph_->Draw(Canvas, Rect, Caption(), layout_, margin_, spacing_, DrawMark, AState, alignment);
}

// --- Mouse ---

bool TUxSpeedButton::InClient(int X, int Y) const { return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight(); }

void TUxSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Ignores a further press that arrives while the drop-down menu of the first one is being
    // shown.
    if (menuTracking_) return;
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    // A press can come before any enter message; marking the mouse as inside makes a flat button
    // show its frame.
    if (!mouseInside_ && Enabled()) {
        mouseInside_ = true;
        Repaint();
    }
    if (Button != mbLeft || !Enabled()) return;
    if (!down_) {
        state_ = rbsDown;
        Repaint();
    }
    dragging_ = true;
    menuTracking_ = true;
    const std::shared_ptr<bool> alive = alive_;
    try {
        // Once a menu has been shown, the press is finished here instead of waiting for MouseUp.
        // menuTracking_ is still set at that point, so DoMouseUp resets the state without calling
        // Click, and with dragging_ cleared a later release does nothing more.
        if (CheckMenuDropDown(GetDropDownMenuPos(), false) && *alive) DoMouseUp(Button, Shift, X, Y);
    } catch (...) {
        if (*alive) menuTracking_ = false;
        throw;
    }
    if (!*alive) return;
    menuTracking_ = false;
    if (allowTimer_) {
        if (!repeatTimer_) {
            repeatTimer_ = ux::MakeRepeatTimer(this);
            repeatTimer_->OnTick = [this] { TimerExpired(); };
        }
        // The first tick waits for InitPause, and TimerExpired then changes to RepeatInterval.
        // With the defaults, a held button clicks after 500 ms and then about every 100 ms.
        repeatTimer_->SetInterval(initPause_);
        repeatTimer_->SetEnabled(true);
    }
}

void TUxSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    // A button already down in its group keeps its look during the drag; any other looks pressed
    // only while the pointer is inside.
    const TUxButtonState next = down_ ? rbsExclusive : (InClient(X, Y) ? rbsDown : rbsUp);
    if (next != state_) {
        state_ = next;
        Repaint();
    }
}

void TUxSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    const std::shared_ptr<bool> alive = alive_;
    DoMouseUp(Button, Shift, X, Y);
    // The click just handled may have destroyed the button, or the timer through SetAllowTimer.
    if (*alive && repeatTimer_) repeatTimer_->SetEnabled(false);
}

void TUxSpeedButton::DoMouseUp(TMouseButton Button, TShiftState, int X, int Y) {
    const std::shared_ptr<bool> alive = alive_;
    if (Button == mbLeft && dragging_) {
        dragging_ = false;
        const bool counts = InClient(X, Y);
        if (groupIndex_ == 0) {
            state_ = rbsUp;
            // UpdateTracking below asks for the real pointer position; if it is still inside, the
            // button counts as newly entered and MouseEnter runs again.
            mouseInside_ = false;
            if (counts) Repaint();
            else Invalidate();
        } else if (counts) {
            // Toggled before Click, so a handler reads the new Down. A request to come up may be
            // refused, in which case the button is still down and is repainted as such.
            SetDown(!down_);
            if (down_) Repaint();
        } else if (down_) {
            state_ = rbsExclusive;
            Repaint();
        }
        if (counts && !menuTracking_) Click();
    }
    if (*alive) UpdateTracking();
}

void TUxSpeedButton::DblClick() {
    if (menuTracking_) return;
    // Only a button that is down passes a double click on to the base class.
    if (down_) TGraphicControl::DblClick();
}

void TUxSpeedButton::TimerExpired() {
    repeatTimer_->SetInterval(repeatInterval_);
    // Dragging the pointer off the button sets rbsUp and so pauses the repeated clicks until it
    // returns. A button down in its group is rbsExclusive and does not repeat.
    if (state_ == rbsDown && dragging_) {
        try {
            Click();
        } catch (...) {
            // Stops the repetition, so that a failing handler is not called again at the next
            // tick. The handler may have removed the timer by turning AllowTimer off.
            if (repeatTimer_) repeatTimer_->SetEnabled(false);
            throw;
        }
    }
}

void TUxSpeedButton::Click() {
    // Set before the handler runs, so that the handler can still change the form's result.
    if (TCustomForm* form = GetParentForm(this); form && modalResult_ != mrNone) form->SetModalResult(modalResult_);
    if (!OnClick && Action()) actionLink_.Execute();
    else TGraphicControl::Click();
}

void TUxSpeedButton::ButtonClick() {
    // Does nothing for a button whose menu opens by itself, since a press there stands for the
    // menu and not for a click.
    if (menuTracking_ || !Enabled() || (dropDownMenu_ && dropDownMenu_->AutoPopup())) return;
    const std::shared_ptr<bool> alive = alive_;
    if (!down_) {
        state_ = rbsDown;
        Repaint();
    }
    // Blocks the calling thread for 20 ms so that the pressed picture can be seen.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Restores the state in its destructor, so an ungrouped button comes up again even when the
    // click handler throws, and is left alone when the handler destroyed it.
    struct Release {
        TUxSpeedButton* button;
        std::shared_ptr<bool> alive;
        bool grouped;
        ~Release() {
            if (!*alive) return;
            button->state_ = rbsUp;
            if (!grouped) button->Repaint();
        }
    };
    if (groupIndex_ == 0) {
        Release release{this, alive, false};
        Click();
        return;
    }
    {
        Release release{this, alive, true};
    }
    SetDown(!down_);
    Click();
}

// --- Drop-down menu ---

TPoint TUxSpeedButton::GetDropDownMenuPos() const {
    // Positions are in the button's own coordinates. For a 25 by 25 button and dmpBottom, a
    // left-aligned menu opens at (-1, 25), a right-aligned one at (26, 25) and a centred one at
    // (12, 25).
    if (!dropDownMenu_) return {0, 0};
    const TPopupAlignment alignment = dropDownMenu_->Alignment();
    if (menuPosition_ == dmpBottom) {
        if (alignment == paLeft) return {-1, Height()};
        if (alignment == paRight) return {Width() + 1, Height()};
        return {Width() / 2, Height()};
    }
    if (alignment == paLeft) return {Width(), -1};
    if (alignment == paRight) return {-1, -1};
    return {Width() / 2, Height()};
}

bool TUxSpeedButton::CheckMenuDropDown(TPoint Pos, bool Manual) {
    if (!dropDownMenu_ || !(dropDownMenu_->AutoPopup() || Manual)) return false;
    // Set before the popup, so the menu's handlers can tell which button opened it.
    dropDownMenu_->SetPopupComponent(this);
    const TPoint screen = ClientToScreen(Pos);
    dropDownMenu_->Popup(screen.x, screen.y);
    return true;
}

bool TUxSpeedButton::CheckBtnMenuDropDown() { return CheckMenuDropDown(GetDropDownMenuPos(), true); }

// --- Tracking of the mouse ---

void TUxSpeedButton::UpdateTracking() {
    // Asks for the actual pointer position instead of relying on enter and leave messages, which
    // do not tell of a button that is enabled or shown under a resting mouse. A disabled or hidden
    // button counts as not having the mouse inside.
    bool inside = false;
    if (Enabled() && Parent() && Showing()) {
        const QPoint global = QCursor::pos();
        const TPoint local = ScreenToClient({global.x(), global.y()});
        // Stricter than InClient at the bottom: on a button 25 high, a release at y = 25 still
        // clicks, but the mouse is then tracked as outside.
        inside = local.x >= 0 && local.y >= 0 && local.x < Width() && local.y < Height() && IsForegroundTask();
    }
    if (inside == mouseInside_) return;
    mouseInside_ = inside;
    if (inside) {
        if (flat_) Repaint();
        MouseEnter();
    } else {
        if (flat_) Invalidate();
        MouseLeave();
    }
}

void TUxSpeedButton::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TUxSpeedButton::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TUxSpeedButton::CMMouseEnter() {
    if (!mouseInside_ && Enabled() && IsForegroundTask()) {
        mouseInside_ = true;
        if (flat_) Repaint();
        MouseEnter();
    }
}

void TUxSpeedButton::CMMouseLeave() {
    // Ignored during a press, so a flat button keeps its frame while the pointer is dragged off;
    // DoMouseUp checks the position again on release.
    if (mouseInside_ && Enabled() && !dragging_) {
        mouseInside_ = false;
        if (flat_) Invalidate();
        MouseLeave();
    }
}

void TUxSpeedButton::CMEnabledChanged() {
    TGraphicControl::CMEnabledChanged();
    MakeStateImage();
    // Comes before the repaint, so that a flat button is drawn according to where the mouse really
    // is.
    UpdateTracking();
    Repaint();
}

void TUxSpeedButton::CMVisibleChanged() {
    TGraphicControl::CMVisibleChanged();
    if (Visible()) UpdateTracking();
}

void TUxSpeedButton::CMFontChanged() {
    TGraphicControl::CMFontChanged();
    Invalidate();
}

void TUxSpeedButton::CMTextChanged() {
    TGraphicControl::CMTextChanged();
    Invalidate();
}
