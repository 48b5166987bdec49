#pragma once
// A panel that shows the time of day as digits, redrawing on each tick (every 450 ms)
// only the digit cells whose value changed, and raises OnAlarm once a day at a set
// time. Its ticks come from a threaded TUxTimer and run on the window thread.
//
// OnGetTime may replace the time the clock shows and alarms on (another time zone, or
// a test's fixed time).
#include <memory>
#include <vector>

#include "platform/framework/Panel.h"
#include "platform/runtime/DateTime.h"
#include "ux/ClockFace.h"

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
    virtual void Alarm();

private:
    TUxClockTime ReadTime();
    TRect InnerRect() const;
    // The cell of character i (1-based) of the read-out, and the suffix's rectangle.
    TRect CellRect(const TRect& inner, const ux::DigitalText& text, int i);
    void PaintTimeStr(const TRect& inner);
    // The analog face: marks, hour and minute hands as outlined rhombi, second hand.
    void PaintAnalogClock(const TRect& inner);
    void DrawFatHand(const TRect& face, int position, bool hourHand);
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
    TUxClockTime shown_;
    std::vector<TRect> lastTickAreas_;
    THookId mainHook_ = 0;
};
