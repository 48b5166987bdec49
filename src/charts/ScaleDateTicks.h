#pragma once
// The tick layout of a date/time scale (values in days since 30 December 1899): the
// unit of its ticks (seconds, minutes, hours of the day, days, months or years)
// follows from the range per tick, the labels from the scale's TDTLabel. The range
// must lie within the framework's dates and be wider than a second per tick (the
// scale shows a message otherwise); ticks end with the year 9999.
#include "charts/DTLabel.h"
#include "charts/ScaleTicks.h"

namespace zel {

struct DateTimeTickRequest {
    double rangeLow;
    double rangeHigh;
    int minTicks;
    bool shortTicks;
    const TDTLabel* format;
};

ScaleTickLayout LayOutDateTimeTicks(const DateTimeTickRequest& request);

// The date text of a value in the label's order, separator, year length and month form.
AnsiString ScaleDateText(double value, const TDTLabel& format);

}  // namespace zel
