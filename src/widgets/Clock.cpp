// The clock panel: digital read-out, incremental redraw on ticks, daily alarm.
#include "widgets/Clock.h"

#include <algorithm>
#include <utility>

#include "platform/framework/Application.h"
#include "platform/framework/PublishedTypes.h"
#include "platform/framework/Screen.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Pen.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Published.h"
#include "platform/runtime/SysUtils.h"
#include "utilities/UxTimer.h"

namespace {
// Shows the time as digits or as hands and sounds an alarm once a day. Paint draws everything;
// Tick, called by the timer, compares a new reading with shown_, the time last put on screen, and
// touches only what changed: single digit cells, or the hands drawn over the standing face. With
// AutoSize, changes of size, font or format go through Realign and AlignControls to ResizeFont,
// where resizingFont_ stops the circle. Each tick ends in CheckAlarm, for which alarmArmed_
// remembers whether the alarm may still run.
constexpr unsigned kCellFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP;
constexpr unsigned kTickInterval = 450;

// The time of day of a date and time, as DecodeTime reads it (also before 1899, where
// the day counts down and the time of day still counts up).
TDateTime TimeOfDay(TDateTime t) {
    // Decoding and encoding again drops the day: 45000.75 becomes 0.75, which is 18:00. The result
    // can then be compared with alarm_, which holds no day either.
    unsigned short h, m, s, ms;
    DecodeTime(t, h, m, s, ms);
    return EncodeTime(h, m, s, ms);
}
}  // namespace

namespace {

// The alarm's hour, minute or second (index 1, 2, 3).
auto AlarmElement(int index) {
    // The index is captured by value, since the published getter and setter are used long after
    // this call has returned.
    return std::make_pair([index](TUxClock& c) { return c.GetAlarmElement(index); },
                          [index](TUxClock& c, int v) { c.SetAlarmElement(index, v); });
}

// The three alarm properties are views of the single alarm_ value; setting one keeps the other
// two.
const bool kClockPublished = fw::PublishOnFirstUse([] {
    using C = TUxClock;
    const auto [hour, setHour] = AlarmElement(1);
    const auto [minute, setMinute] = AlarmElement(2);
    const auto [second, setSecond] = AlarmElement(3);
    fw::Publish<C, TPanel>("TUxClock")
        .Boolean("AlarmEnabled", &C::AlarmEnabled, &C::SetAlarmEnabled, false)
        .Integer("AlarmHour", hour, setHour, 0)
        .Integer("AlarmMinute", minute, setMinute, 0)
        .Integer("AlarmSecond", second, setSecond, 0)
        .Boolean("AutoSize", &C::AutoSize, &C::SetAutoSize, false)
        .Enum("BevelInner", PanelBevelTypeInfo(), &C::BevelInner, &C::SetBevelInner, bvLowered)
        .Enum("BevelOuter", PanelBevelTypeInfo(), &C::BevelOuter, &C::SetBevelOuter, bvRaised)
        .Integer("DotsColor", &C::DotsColor, &C::SetDotsColor)
        .Enum("ShowMode", MakeEnumTypeInfo("TShowClock", {"scDigital", "scAnalog"}), &C::ShowMode, &C::SetShowMode,
              scDigital)
        .Boolean("ShowSeconds", &C::ShowSeconds, &C::SetShowSeconds, true)
        .Boolean("TwelveHour", &C::TwelveHour, &C::SetTwelveHour, false)
        .Boolean("LeadingZero", &C::LeadingZero, &C::SetLeadingZero, true)
        .InOrder({"AlarmEnabled", "AlarmHour", "AlarmMinute", "AlarmSecond", "AutoSize", "BevelInner", "BevelOuter",
                  "DotsColor", "ShowMode", "ShowSeconds", "TwelveHour", "LeadingZero", "Align", "BevelWidth",
                  "BorderWidth", "BorderStyle", "Anchors", "Constraints", "UseDockManager", "DockSite", "DragKind",
                  "FullRepaint", "Color", "Ctl3D", "Cursor", "DragMode", "DragCursor", "Enabled", "Font",
                  "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "Visible"})
        .Creatable();
    return true;
});

}  // namespace

TUxClock::TUxClock(TComponent* AOwner) : TPanel(AOwner) {
    SetBevelInner(bvLowered);
    SetBevelOuter(bvRaised);
    // A first reading is needed before the timer starts, because Tick and the analog painting work
    // from shown_.
    shown_ = ReadTime();
    timer_ = new TUxTimer(this);
    timer_->SetInterval(kTickInterval);
    timer_->SetOnTimer([this](TObject*) { Tick(); });
    // A change of the system's settings (time format) redraws the clock.
    mainHook_ = Application->HookMainWindow([this](TMessage& m) {
        // A new time format can change the width of the read-out, so an auto-sized font is fitted
        // again. Answering false leaves the message to the other receivers.
        if (m.Msg == WM_WININICHANGE) {
            Invalidate();
            if (AutoSize()) Realign();
        }
        return false;
    });
    ResetAlarm();
}

TUxClock::~TUxClock() {
    // The hook's function holds this, so it is removed before anything else is taken down.
    Application->UnhookMainWindow(mainHook_);
    delete timer_;  // ends the worker before the clock's members go
    timer_ = nullptr;
}

void TUxClock::Loaded() {
    // Remembered now because fitting the font changes its height, which can take the clock off its
    // parent's font; the setting is put back after Realign.
    const bool parentFont = ParentFont();
    TPanel::Loaded();
    // Arms the alarm again now that the loaded alarm time and OnGetTime are in place.
    ResetAlarm();
    // The font is fitted to the size once loaded; a clock on its parent's font stays on it.
    if (AutoSize()) {
        Realign();
        if (parentFont && !ParentFont()) SetParentFont(true);
    }
}

TDateTime TUxClock::GetSystemTime() {
    // The handler receives the current time of day and may replace it, even with a value that
    // carries a date. Callers therefore decode the result or pass it through TimeOfDay.
    TDateTime t = TimeOfDay(Now());
    if (OnGetTime) OnGetTime(this, t);
    return t;
}

TUxClockTime TUxClock::ReadTime() {
    unsigned short h, m, s, ms;
    DecodeTime(GetSystemTime(), h, m, s, ms);
    // Hours are kept on the twelve-hour dial: 13:05 is stored as 1, and noon and midnight both as
    // 0. Neighbouring hours still differ, so Tick notices the change from 11 to 12 as 11 to 0.
    return {static_cast<unsigned short>(h % 12), m, s};
}

void TUxClock::SetDotsColor(TColor value) {
    if (value == dotsColor_) return;
    dotsColor_ = value;
    Invalidate();
}

void TUxClock::SetShowMode(TShowClock value) {
    if (value == showMode_) return;
    showMode_ = value;
    Invalidate();
}

void TUxClock::SetShowSeconds(bool value) {
    if (value == showSeconds_) return;
    showSeconds_ = value;
    Invalidate();
    // The sample text that ResizeFont measures depends on the seconds, so the font has to be
    // fitted again.
    if (AutoSize()) Realign();
}

void TUxClock::SetTwelveHour(bool value) {
    if (value == twelveHour_) return;
    twelveHour_ = value;
    Invalidate();
    if (AutoSize()) Realign();
}

void TUxClock::SetLeadingZero(bool value) {
    if (value == leadingZero_) return;
    leadingZero_ = value;
    // No Realign here, unlike the other format setters: the sample text does not depend on the
    // leading zero.
    Invalidate();
}

void TUxClock::UpdateClock() {
    Invalidate();
    if (AutoSize()) Realign();
    // Update paints at once instead of leaving the invalidated clock to a later paint message.
    Update();
}

TRect TUxClock::InnerRect() const {
    TRect r = ClientRect();
    // Must add up to the same edge that Paint draws. With a border of 2, a bevel width of 1 and
    // both bevels on, the edge is 4, so a client area of 100 by 50 leaves 4, 4 to 96, 46.
    int edge = BorderWidth();
    if (BevelOuter() != bvNone) edge += BevelWidth();
    if (BevelInner() != bvNone) edge += BevelWidth();
    return Rect(r.Left + edge, r.Top + edge, r.Right - edge, r.Bottom - edge);
}

void TUxClock::Paint() {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(r);
    // Frame3D also shrinks r by the bevel it draws, so the outer bevel, the border and the inner
    // bevel follow each other inwards. A lowered bevel is the raised one with its two colours
    // swapped.
    auto frame = [&](TPanelBevel bevel) {
        if (bevel == bvNone) return;
        const bool lowered = bevel == bvLowered;
        Frame3D(c, r, lowered ? clBtnShadow : clBtnHighlight, lowered ? clBtnHighlight : clBtnShadow, BevelWidth());
    };
    frame(BevelOuter());
    r = Rect(r.Left + BorderWidth(), r.Top + BorderWidth(), r.Right - BorderWidth(), r.Bottom - BorderWidth());
    frame(BevelInner());
    if (showMode_ == scAnalog) PaintAnalogClock(pmPaintAll);
    else PaintTimeStr(InnerRect());
}

void TUxClock::CMCtl3DChanged() {
    TPanel::CMCtl3DChanged();
    if (showMode_ == scAnalog) Invalidate();
}

void TUxClock::SetAutoSize(bool value) {
    if (value == AutoSize()) return;
    TPanel::SetAutoSize(value);
    // Switching it off leaves the font at the height last fitted.
    if (!value) return;
    Invalidate();
    Realign();
}

void TUxClock::CMFontChanged() {
    TPanel::CMFontChanged();
    Invalidate();
    // ResizeFont changes the font itself and so comes back here; without the flag that would start
    // another Realign from inside the first.
    if (AutoSize() && !resizingFont_) Realign();
}

void TUxClock::AlignControls(TControl* AControl, TRect& Rect) {
    TPanel::AlignControls(AControl, Rect);
    // The base goes first, as it may reduce Rect; the font is fitted to what remains.
    if (AutoSize()) ResizeFont(Rect);
}

void TUxClock::ResizeFont(const TRect& rect) {
    // While loading, the size and font are not final yet, so the fitting waits for the Realign in
    // Loaded.
    if (resizingFont_ || IsLoading()) return;
    TCanvas measure;
    measure.Font()->Assign(Font());
    // Measured at a large fixed height, the text width is a fine-grained ratio to the height,
    // which FittedFontHeight scales to the rectangle. A negative height means the height of the
    // characters without the leading. The separate canvas leaves the clock's own untouched.
    measure.Font()->SetHeight(-1000);
    const AnsiString sample = ux::FontSample(showSeconds_, twelveHour_, TimeAMString, TimePMString,
                                             measure.TextWidth(TimeAMString), measure.TextWidth(TimePMString));
    const int height = ux::FittedFontHeight(rect, measure.TextWidth(sample));
    // No usable height, or the one already set, ends it here, which saves a font change and the
    // repaint that follows.
    if (height <= 0 || Font()->Height() == -height) return;
    resizingFont_ = true;
    try {
        Font()->SetHeight(-height);
    } catch (...) {
        resizingFont_ = false;
        throw;
    }
    resizingFont_ = false;
}

void TUxClock::DrawAnalogFace(const ux::FaceGeometry& face) {
    TCanvas* c = Canvas();
    const TColor brush = c->Brush()->Color(), pen = c->Pen()->Color();
    c->Brush()->SetStyle(bsSolid);
    // The flat marks are filled in the pen's colour, which PaintAnalogClock has set to the font's.
    // Both colours are put back at the end.
    c->Brush()->SetColor(pen);
    const int mw = face.markWidth, mh = face.markHeight;
    for (int i = 0; i < 60; ++i) {
        const TPoint p = ux::FaceScaled(face.centre, i, face.radius, face.aspect);
        // Every fifth of the 60 positions is an hour mark, centred on its point: a mark 4 wide at
        // x 50 starts at 48. The 48 positions between get a dot only when the face is big enough
        // for large marks.
        if (i % 5 == 0) {
            TRect mark = Bounds(p.x - mw / 2, p.y - mh / 2, mw, mh);
            if (Ctl3D() && face.largeMarks) {
                c->Brush()->SetColor(dotsColor_);
                c->FillRect(mark);
                Frame3D(c, mark, ux::LighterShade(dotsColor_), clWindowFrame, 1);
            } else {
                c->Brush()->SetColor(pen);
                c->FillRect(mark);
            }
        } else if (face.largeMarks) {
            if (Ctl3D()) {
                c->Brush()->SetColor(clBtnShadow);
                c->FillRect(Bounds(p.x - 1, p.y - 1, 2, 2));
                c->Brush()->SetColor(clBtnHighlight);
                c->FillRect(Bounds(p.x, p.y, 2, 2));
                // The shadow square covers p - 1 to p and the highlight square p to p + 1. The
                // pixel they share is set back to the background, which leaves a small raised dot.
                c->SetPixels(p.x, p.y, Color());
            } else {
                c->SetPixels(p.x, p.y, pen);
            }
        }
    }
    c->Brush()->SetColor(brush);
    c->Pen()->SetColor(pen);
}

void TUxClock::DrawFatHand(int position, bool hourHand) {
    TCanvas* c = Canvas();
    const ux::HandOutline hand = ux::FatHand(faceGeometry_, position, hourHand);
    const TPenMode mode = c->Pen()->Mode();
    // Fat hands are drawn in plain colour, so a hand is removed by drawing it again in the
    // background colour. That works only with the same position and the same faceGeometry_. The
    // four lines from the two base points to tip and tail form its outline.
    c->Pen()->SetMode(pmCopy);
    for (const TPoint& base : {hand.base1, hand.base2}) {
        c->MoveTo(base.x, base.y);
        c->LineTo(hand.tip.x, hand.tip.y);
        c->MoveTo(base.x, base.y);
        c->LineTo(hand.tail.x, hand.tail.y);
    }
    c->Pen()->SetMode(mode);
}

void TUxClock::DrawSecondHand(int position) {
    TCanvas* c = Canvas();
    const TPoint tip = ux::SecondHandTip(faceGeometry_, position);
    const TPenMode mode = c->Pen()->Mode();
    // Inverts the pixels whatever the pen's colour, so drawing the same hand a second time
    // restores what was beneath it. Calls therefore have to come in pairs between full repaints.
    c->Pen()->SetMode(pmNot);
    c->MoveTo(faceGeometry_.centre.x, faceGeometry_.centre.y);
    c->LineTo(tip.x, tip.y);
    c->Pen()->SetMode(mode);
}

ux::ScreenAspect ux::ProgramScreenAspect() {
    const TPoint millimetres = Screen->PhysicalSize();
    return ScreenAspectOf(Screen->Width(), Screen->Height(), millimetres.x, millimetres.y);
}

void TUxClock::PaintAnalogClock(TPaintMode mode) {
    TCanvas* c = Canvas();
    const ux::ScreenAspect aspect = ux::ProgramScreenAspect();
    // Worked out anew for a tick as well, so that hands are erased and drawn with the geometry
    // that belongs to the present size.
    face_ = ux::CircleClock(InnerRect(), aspect);
    faceGeometry_ = ux::AnalogFaceGeometry(face_, Screen->Width(), aspect);
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetColor(Font()->Color());
    c->Brush()->SetColor(Color());
    if (mode == pmPaintAll) {
        c->Brush()->SetStyle(bsSolid);
        c->FillRect(face_);
        c->Pen()->SetColor(Font()->Color());
        DrawAnalogFace(faceGeometry_);
        // A full paint shows shown_ and not a fresh reading, because the next tick erases exactly
        // the hands that shown_ describes. The hour hand takes the minute too, as it creeps on
        // between the hours.
        DrawFatHand(ux::HourHandPosition(shown_.Hour, shown_.Minute), true);
        DrawFatHand(shown_.Minute, false);
        c->Pen()->SetColor(Color());
        if (showSeconds_) DrawSecondHand(shown_.Second);
        return;
    }
    c->Pen()->SetColor(Color());
    const TUxClockTime now = ReadTime();
    // The old second hand goes first, while the pixels under it are still those it inverted. The
    // fat hands are then redrawn, and the new second hand comes last, on top of them.
    if (now.Second != shown_.Second && showSeconds_) DrawSecondHand(shown_.Second);
    if (now.Minute != shown_.Minute || now.Hour != shown_.Hour) {
        // The pen still has the background colour, so these two calls erase; the next two draw in
        // the font's colour.
        DrawFatHand(shown_.Minute, false);
        DrawFatHand(ux::HourHandPosition(shown_.Hour, shown_.Minute), true);
        c->Pen()->SetColor(Font()->Color());
        DrawFatHand(now.Minute, false);
        DrawFatHand(ux::HourHandPosition(now.Hour, now.Minute), true);
    }
    c->Pen()->SetColor(Color());
    if (now.Second != shown_.Second) {
        if (showSeconds_) DrawSecondHand(now.Second);
        // Stored after the drawing, since the erasing above needs the old positions.
        shown_ = now;
    }
}

TRect TUxClock::CellRect(const TRect& inner, const ux::DigitalText& text, int i) {
    TCanvas* c = Canvas();
    // The cells are measured with the canvas's font, so it must be the clock's own. Every cell is
    // as wide as an 8, which keeps the digits in place when the time changes. With 8 cells of 10
    // and no suffix in an area from 0 to 100, the text starts at 10 and cell 3 at 30.
    c->Font()->Assign(Font());
    const int cellWidth = c->TextWidth("8");
    const int cellHeight = c->TextHeight("8");
    const int total = text.digitCount * cellWidth + c->TextWidth(text.suffix);
    const int left = (inner.Left + inner.Right - total) / 2;
    const int top = (inner.Top + inner.Bottom - cellHeight) / 2;
    // Cells count from 1; the number after the last digit stands for the suffix, which has its own
    // width.
    if (i > text.digitCount) {
        const int x = left + text.digitCount * cellWidth;
        return Rect(x, top, x + c->TextWidth(text.suffix), top + cellHeight);
    }
    return Bounds(left + (i - 1) * cellWidth, top, cellWidth, cellHeight);
}

// Draws every cell; the surface's clip keeps a tick's repaint to the cells it changed.
void TUxClock::PaintTimeStr(const TRect& inner) {
    unsigned short h, m, s, ms;
    DecodeTime(GetSystemTime(), h, m, s, ms);
    const ux::DigitalText text = ux::FormatDigitalTime(h, m, s, twelveHour_, leadingZero_, showSeconds_);
    TCanvas* c = Canvas();
    c->Font()->Assign(Font());
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    for (int i = 1; i <= text.digitCount; ++i) {
        TRect cell = CellRect(inner, text, i);
        // Each cell is filled first to remove the old digit. The text goes over it with a clear
        // brush, so it adds no background of its own, and the brush is solid again for the next
        // cell.
        c->FillRect(cell);
        c->Brush()->SetStyle(bsClear);
        c->DrawText(text.text.SubString(i, 1), cell, kCellFlags);
        c->Brush()->SetStyle(bsSolid);
    }
    if (!text.suffix.IsEmpty()) {
        TRect r = CellRect(inner, text, text.digitCount + 1);
        c->Brush()->SetStyle(bsClear);
        // The suffix starts right after the digits instead of being centred.
        c->DrawText(text.suffix, r, kCellFlags & ~DT_CENTER);
    }
    // Keeps what was really painted, so the next tick compares with the digits on screen.
    shown_ = {static_cast<unsigned short>(h % 12), m, s};
}

void TUxClock::Tick() {
    // Holds the areas this tick invalidates and is empty after a tick that changed nothing.
    lastTickAreas_.clear();
    if (showMode_ == scDigital) {
        // One reading serves the comparison and the read-out.
        unsigned short h, m, s, ms;
        DecodeTime(GetSystemTime(), h, m, s, ms);
        const TUxClockTime now{static_cast<unsigned short>(h % 12), m, s};
        if (now.Hour != shown_.Hour) {
            // A new hour can change the number of digits, as from 9:59 to 10:00 without a leading
            // zero, and the suffix, so every cell may move and the whole clock is repainted.
            lastTickAreas_.push_back(ClientRect());
            Invalidate();
        } else if (Parent() != nullptr) {
            const ux::DigitalText text = ux::FormatDigitalTime(h, m, s, twelveHour_, leadingZero_, showSeconds_);
            const TRect inner = InnerRect();
            // Within the same hour the layout stays the same, and only the cells that differ are
            // invalidated.
            const auto changed = ux::ChangedDigitCells(shown_, now, text.digitCount, showSeconds_);
            if (!changed.empty() && !Showing()) {
                // Repainted whole when it shows: its cells are not measured, which would
                // give its surface pixels it does not need meanwhile.
                lastTickAreas_.push_back(ClientRect());
                Invalidate();
            } else {
                for (int i : changed) {
                    const TRect cell = CellRect(inner, text, i);
                    lastTickAreas_.push_back(cell);
                    InvalidateRect(cell);
                }
            }
        }
        shown_ = now;
    } else if (Showing()) {
        // The hands are drawn over the face as it stands; nothing is repainted.
        TCanvas* c = Canvas();
        c->Font()->Assign(Font());
        PaintAnalogClock(pmHandPaint);
    }
    // Runs in both modes and also while the clock is hidden, so the alarm does not depend on
    // painting.
    CheckAlarm();
}

void TUxClock::Alarm() {
    if (OnAlarm) OnAlarm(this);
}

int TUxClock::GetAlarmElement(int Index) const {
    unsigned short h, m, s, ms;
    DecodeTime(alarm_, h, m, s, ms);
    switch (Index) {
        case 1: return h;
        case 2: return m;
        case 3: return s;
        default: return 0;
    }
}

void TUxClock::SetAlarmElement(int Index, int Value) {
    unsigned short h, m, s, ms;
    DecodeTime(alarm_, h, m, s, ms);
    int hour = h, minute = m, second = s;
    if (Index == 1) hour = Value;
    else if (Index == 2) minute = Value;
    else if (Index == 3) second = Value;
    // Checked before alarm_ is touched, so a bad value leaves the old alarm. From 07:30:00, Index
    // 2 with 45 gives 07:45:00, while 60 raises the error. The other two parts come from
    // DecodeTime and are in range.
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60)
        throw EConvertError(Format("'%d%s%d%s%d' is not a valid time", hour, AnsiString(TimeSeparator), minute,
                                   AnsiString(TimeSeparator), second));
    alarm_ = EncodeTime(hour, minute, second, 0);
    // A new alarm time decides afresh whether it is still to come today.
    ResetAlarm();
}

void TUxClock::SetAlarmTime(TDateTime AlarmTime) {
    alarm_ = TimeOfDay(AlarmTime);
    ResetAlarm();
}

bool TUxClock::IsAlarmTime(TDateTime t) const {
    unsigned short h, m, s, ms, ah, am, as, ams;
    DecodeTime(t, h, m, s, ms);
    DecodeTime(alarm_, ah, am, as, ams);
    // Matches from the alarm's second to the end of its minute, so a tick need not hit the exact
    // second: an alarm at 07:30:20 matches until 07:30:59 and no longer at 07:31:00.
    return h == ah && m == am && s >= as && s <= as + 60;
}

void TUxClock::CheckAlarm() {
    if (alarmEnabled_ && IsAlarmTime(GetSystemTime())) {
        if (alarmArmed_) {
            // Disarmed before the event, so a tick that arrives while the handler is still running
            // does not start it again. Later ticks in the same minute find it disarmed too.
            alarmArmed_ = false;
            Alarm();
        }
    } else {
        // Outside the alarm's minute, or while it is switched off, each tick decides again. After
        // midnight the time is below alarm_ once more, which arms it for the new day.
        ResetAlarm();
    }
}

// Armed only while the alarm is still to come: set to 07:30:00 at 07:30:10, it waits for the next
// day. No time of day lies before midnight, so an alarm at 0 counts as armed at any time; without
// that exception it could never run.
void TUxClock::ResetAlarm() {
    // OnGetTime may give a date with the time (another time zone's Now()): only the time
    // of day counts.
    alarmArmed_ = TimeOfDay(GetSystemTime()) < alarm_ || alarm_ == 0;
}
