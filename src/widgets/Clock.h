#pragma once
// A panel that shows the time of day as digits or as an analog face, redrawing on each
// tick (every 450 ms) only what changed: the digit cells whose value changed, or the
// hands (the second hand is drawn by inverting the pixels, so drawing it again erases
// it; the hour and minute hands are erased in the background colour and drawn anew).
// It raises OnAlarm once a day at a set time, and with AutoSize fits its font to its
// size. Its ticks come from a threaded TUxTimer and run on the window thread.
//
// The analog face stays round on the glass where the screen's pixels are not square:
// its heights are converted by the screen's densities across and down, taken from the
// screen's size in pixels and millimetres (ux::ProgramScreenAspect).
//
// OnGetTime may replace the time the clock shows and alarms on (another time zone, or
// a test's fixed time).
#include <memory>
#include <vector>

#include "platform/framework/Panel.h"
#include "platform/runtime/DateTime.h"
#include "widgets/ClockFace.h"

namespace ux {
// The aspect of the program's screen (Screen's pixels and millimetres).
ScreenAspect ProgramScreenAspect();
}  // namespace ux

class TUxTimer;

enum TShowClock { scDigital, scAnalog };

using TUxGetTimeEvent = std::function<void(TObject* Sender, TDateTime& ATime)>;

class TUxClock : public TPanel {
public:
    explicit TUxClock(TComponent* AOwner);
    ~TUxClock() override;

    bool AlarmEnabled() const { return alarmEnabled_; }
    void SetAlarmEnabled(bool value) { alarmEnabled_ = value; }
    // Elements of the alarm time: 1 hour, 2 minute, 3 second. An hour of 24 or more or
    // a minute or second of 60 or more raises EConvertError and keeps the alarm time.
    int GetAlarmElement(int Index) const;
    void SetAlarmElement(int Index, int Value);
    void SetAlarmTime(TDateTime AlarmTime);
    TColor DotsColor() const { return dotsColor_; }
    void SetDotsColor(TColor value);
    TShowClock ShowMode() const { return showMode_; }
    void SetShowMode(TShowClock value);
    bool ShowSeconds() const { return showSeconds_; }
    void SetShowSeconds(bool value);
    bool TwelveHour() const { return twelveHour_; }
    void SetTwelveHour(bool value);
    bool LeadingZero() const { return leadingZero_; }
    void SetLeadingZero(bool value);
    // The font follows the clock's size (see ux::FittedFontHeight).
    void SetAutoSize(bool value) override;
    // With the 3-D look (Ctl3D) the hour marks of a large face have a raised edge and
    // the minute marks are sunk.

    TNotifyEvent OnAlarm;
    TUxGetTimeEvent OnGetTime;

    // The time the clock shows (OnGetTime's answer when assigned).
    virtual TDateTime GetSystemTime();
    // Repaints the whole clock now.
    void UpdateClock();
    // What the last tick asked to redraw, in client coordinates (the whole client area
    // when the hour changed); empty when nothing changed.
    const std::vector<TRect>& LastTickAreas() const { return lastTickAreas_; }
    // One tick now, as the timer gives it.
    void Tick();
    TUxTimer* Timer() const { return timer_; }

protected:
    void Paint() override;
    void Loaded() override;
    void CMTextChanged() override {}
    void CMFontChanged() override;
    void CMCtl3DChanged() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    virtual void Alarm();

private:
    TUxClockTime ReadTime();
    TRect InnerRect() const;
    // The cell of character i (1-based) of the read-out, and the suffix's rectangle.
    TRect CellRect(const TRect& inner, const ux::DigitalText& text, int i);
    void PaintTimeStr(const TRect& inner);
    // The analog face: the whole face with marks and hands, or on a tick the hands only.
    enum TPaintMode { pmPaintAll, pmHandPaint };
    void PaintAnalogClock(TPaintMode mode);
    void DrawAnalogFace(const ux::FaceGeometry& face);
    void DrawFatHand(int position, bool hourHand);
    void DrawSecondHand(int position);
    // Fits the font to the rectangle when AutoSize is on.
    void ResizeFont(const TRect& rect);
    void CheckAlarm();
    void ResetAlarm();
    bool IsAlarmTime(TDateTime t) const;

    TUxTimer* timer_ = nullptr;
    bool alarmEnabled_ = false;
    TDateTime alarm_ = 0;
    bool alarmArmed_ = true;
    TColor dotsColor_ = clTeal;
    TShowClock showMode_ = scDigital;
    bool showSeconds_ = true;
    bool twelveHour_ = false;
    bool leadingZero_ = true;
    bool resizingFont_ = false;
    TRect face_;
    ux::FaceGeometry faceGeometry_;
    TUxClockTime shown_;
    std::vector<TRect> lastTickAreas_;
    THookId mainHook_ = 0;
};
