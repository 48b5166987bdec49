/*
 * Lays out the ticks and labels of a date axis. The range divided by the wanted number of ticks
 * picks a unit, and one walker for that unit fills a shared collector. Each walker rounds its step
 * down to a calendar-friendly one, finds a start near the low end and steps upward, adding long
 * ticks with text and short ones without. The text comes from patterns built out of the label
 * settings.
 */
#include "charts/ScaleDateTicks.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/DateTime.h"
#include "platform/runtime/Numbers.h"

namespace zel {

namespace {

constexpr double kLastDay = 2958465.0;  // 31 December 9999
// In days, so just under a thousandth of a second: the slack for rounding when ticks are compared
// with the range's ends or with whole days.
constexpr double kEps = 1e-8;

// Quoted, so that FormatDateTime copies it as it is; a bare / or : stands for the locale's
// separator.
AnsiString Quoted(char c) { return AnsiString("\"") + c + "\""; }

// The framework's convention for dates before its epoch, and whole days kept whole.
double DateValue(double x) {
    if (std::fabs(x) < kEps) return 0;
    // Before the epoch the whole part counts days backward while the fraction still runs forward
    // from midnight: -1.25 is 18:00 on day -2, so floor gives -2, the fraction is 0.75 and the
    // result is -2.75.
    if (x < 0) x = std::floor(x) - (x - std::floor(x));
    if (std::fabs(x - std::nearbyint(x)) < kEps) x = std::nearbyint(x);
    return x;
}

// Empty parts are dropped before joining, so no separator is left hanging: without day and year
// only the month remains.
AnsiString DatePattern(const TDTLabel& f, bool withDay) {
    const AnsiString sep = Quoted(f.DateSeparator());
    const AnsiString month = f.MonthName() ? "mmm" : "mm";
    const AnsiString year = f.YearLength() == ylYY ? "yy" : f.YearLength() == ylYYYY ? "yyyy" : "";
    std::vector<AnsiString> parts;
    const auto add = [&](const AnsiString& p) {
        if (!p.IsEmpty()) parts.push_back(p);
    };
    const AnsiString day = withDay ? "dd" : "";
    switch (f.DateOrder()) {
    case doMMDDYY: add(month), add(day), add(year); break;
    case doDDMMYY: add(day), add(month), add(year); break;
    case doYYMMDD: add(year), add(month), add(day); break;
    }
    AnsiString pattern;
    for (std::size_t i = 0; i < parts.size(); ++i) pattern += (i ? sep : AnsiString()) + parts[i];
    return pattern;
}

AnsiString TimePattern(const TDTLabel& f, int unitsPerDay) {
    const AnsiString sep = Quoted(f.TimeSeparator());
    switch (f.TimeFormat()) {
    case tfHHhMM:
        if (unitsPerDay == 24) return "h\"h\"";
        if (unitsPerDay == 1440) return "h\"h\"nn";
        return "h\"h\"nn" + sep + "ss";
    case tfAMPM:
        if (unitsPerDay == 24) return "ham/pm";
        if (unitsPerDay == 1440) return "h" + sep + "nnam/pm";
        return "h" + sep + "nn\".\"ssam/pm";
    default:
        if (unitsPerDay == 86400) return "hh" + sep + "nn" + sep + "ss";
        return "hh" + sep + "nn";
    }
}

class Walk {
public:
    explicit Walk(const DateTimeTickRequest& r) : r_(r) {}
    void Add(double v, bool isLong, AnsiString label = {}, AnsiString dateLine = {}) {
        if (out.ticks.size() < kMaxTicks) out.ticks.push_back({v, isLong, isLong, true, std::move(label), std::move(dateLine)});
    }
    // kLastDay + 1 is the midnight that ends the last day, so times during that day still count.
    bool Past(double v) const { return v - r_.rangeHigh >= kEps || v >= kLastDay + 1 || out.ticks.size() >= kMaxTicks; }
    bool Before(double v) const { return v < r_.rangeLow - kEps; }
    const DateTimeTickRequest& r_;
    ScaleTickLayout out;
};

void TimeOfDay(Walk& w, double step, int U) {
    const TDTLabel& f = *w.r_.format;
    static const int kHours[] = {1, 2, 3, 6, 8, 12}, kHourShort[] = {1, 1, 1, 2, 2, 3};
    static const int kMinSec[] = {1, 2, 5, 10, 20, 30}, kMinSecShort[] = {1, 1, 1, 2, 5, 10};
    const int* steps = U == 24 ? kHours : kMinSec;
    const int* shorts = U == 24 ? kHourShort : kMinSecShort;
    // Takes the largest step that is not above the wanted one. Half a day with 3 ticks gives 1/6
    // day, or 4 hours with U = 24, so long ticks stand every 3 hours and short ones every hour.
    int k = 0;
    for (int i = 0; i < 6; ++i)
        if (steps[i] <= step * U) k = i;
    const double stepU = steps[k], shortU = shorts[k];
    const double day0 = std::floor(w.r_.rangeLow);
    const double uLow = (w.r_.rangeLow - day0) * U;
    // The 1e-9 keeps the tick at a low end that lies on it but was rounded slightly upward.
    double u = std::ceil(uLow / stepU - 1e-9) * stepU;  // the first long tick
    const double advance = w.r_.shortTicks ? shortU : stepU;
    if (w.r_.shortTicks)
        while (u > uLow) u -= shortU;
    const AnsiString timePattern = TimePattern(f, U);
    const AnsiString datePattern = DatePattern(f, true);
    bool firstLabel = true;
    double lastDatedDay = -1e300;
    for (int i = 0; i < 4 * kMaxTicks; ++i, u += advance) {
        const double v = day0 + u / U;
        if (w.Past(v)) break;
        if (w.Before(v)) continue;
        const double q = u / stepU;
        // A long tick has a whole q. The nearest short tick is at least a fifth of a step away, so
        // 0.1 tells them apart.
        if (std::fabs(q - std::nearbyint(q)) > 0.1) {
            w.Add(v, false);
            continue;
        }
        const double day = std::floor(v + kEps);
        bool dated = false;
        switch (f.DateForTime()) {
        case dtOnePerChart: dated = firstLabel; break;
        case dtOnePerDay: dated = day != lastDatedDay; break;
        case dtAllTicks: dated = true; break;
        default: break;
        }
        if (dated) lastDatedDay = day;
        firstLabel = false;
        w.Add(v, true, FormatDateTime(timePattern, DateValue(v)),
              dated ? FormatDateTime(datePattern, DateValue(day)) : AnsiString());
    }
}

void Days(Walk& w, double daysPerTick) {
    static const int kSteps[] = {1, 2, 3, 7, 14, 28}, kShort[] = {1, 1, 1, 1, 7, 7};
    int k = 0;
    for (int i = 0; i < 6; ++i)
        if (kSteps[i] <= daysPerTick) k = i;
    unsigned short y, m, d;
    DecodeDate(std::max(w.r_.rangeLow, -693593.0), y, m, d);
    // Long ticks count from 1 January of the low end's year. With a step of 7 and a low end on 20
    // January, 19 / 7 rounds down to 2 and the walk starts on 15 January; Before skips what lies
    // below the range.
    const double jan1 = EncodeDate(y, 1, 1);
    const double lowDay = std::floor(w.r_.rangeLow + kEps);
    double first = jan1 + std::floor((lowDay - jan1) / kSteps[k]) * kSteps[k];
    const int advance = w.r_.shortTicks ? kShort[k] : kSteps[k];
    for (double v = first; !w.Past(v); v += advance) {
        if (w.Before(v)) continue;
        const bool isLong = std::fmod(v - jan1, kSteps[k]) == 0;
        w.Add(v, isLong, isLong ? ScaleDateText(v, *w.r_.format) : AnsiString());
    }
}

void Months(Walk& w, double monthsPerTick) {
    static const int kSteps[] = {1, 2, 3, 4, 6};
    int step = 1;
    for (int s : kSteps)
        if (s <= monthsPerTick) step = s;
    unsigned short y, m, d;
    DecodeDate(std::max(w.r_.rangeLow, -693593.0), y, m, d);
    int year = y, month = m;
    // Without short ticks the walk moves by whole steps and would never meet a long tick from a
    // month between two of them, so it first goes forward to one: for a step of 3, May becomes
    // July.
    if (!w.r_.shortTicks && step > 1)
        while ((month - 1) % step != 0) month = month % 12 + 1, year += month == 1;
    const AnsiString pattern = DatePattern(*w.r_.format, false);
    for (int i = 0; i < kMaxTicks && year <= 9999; ++i) {
        const double v = EncodeDate(static_cast<unsigned short>(year), static_cast<unsigned short>(month), 1);
        if (w.Past(v)) break;
        if (!w.Before(v)) {
            const bool isLong = (month - 1) % step == 0;
            w.Add(v, isLong, isLong ? FormatDateTime(pattern, v) : AnsiString());
        }
        const int by = w.r_.shortTicks ? 1 : step;
        month += by;
        while (month > 12) month -= 12, ++year;
    }
}

void Years(Walk& w, double range) {
    const TDTLabel& f = *w.r_.format;
    // 100 years with 3 ticks give 33.3 years per tick: the power of ten is 10, the leading 3.33 is
    // cut to 2, and the step is 20 with short ticks every 10.
    const double perTick = std::max(range / 365.25 / w.r_.minTicks, 1.0);
    const double e = std::log10(perTick);
    const double mant = std::pow(10.0, e - std::trunc(e));
    const int factor = mant < 2 ? 1 : mant < 5 ? 2 : 5;
    const int step = std::max(1, RoundToInt(std::trunc(std::pow(10.0, std::trunc(e))) * factor));
    int shortStep = step;
    if (w.r_.shortTicks && step >= 2) shortStep = std::max(1, RoundToInt(factor == 5 ? step / 5.0 : step / 2.0));
    unsigned short y, m, d;
    DecodeDate(std::max(w.r_.rangeLow, -693593.0), y, m, d);
    int year = y;
    while (year % shortStep != 0) ++year;
    // The loop below has no Before test, so a 1 January that lies below the low end is passed over
    // here.
    if (year == y && w.r_.rangeLow > EncodeDate(y, 1, 1) + kEps) year += shortStep;
    for (int i = 0; i < kMaxTicks && year <= 9999; ++i, year += shortStep) {
        const double v = EncodeDate(static_cast<unsigned short>(year), 1, 1);
        if (v - w.r_.rangeHigh >= kEps) break;
        const bool isLong = year % step == 0;
        AnsiString label;
        if (isLong && f.YearLength() != ylNone) {
            label = FormatDateTime(f.YearLength() == ylYY ? "yy" : "yyyy", v);
            while (f.YearLength() == ylYYYY && label.Length() > 1 && label[1] == '0') label.Delete(1, 1);
        }
        w.Add(v, isLong, label);
    }
}

}  // namespace

AnsiString ScaleDateText(double value, const TDTLabel& format) {
    return FormatDateTime(DatePattern(format, true), DateValue(value));
}

ScaleTickLayout LayOutDateTimeTicks(const DateTimeTickRequest& request) {
    Walk w(request);
    const double range = request.rangeHigh - request.rangeLow;
    if (!(range > 0) || request.rangeLow < -693593 || request.rangeHigh > 3000000 || request.format == nullptr ||
        request.rangeLow > kLastDay)
        return w.out;
    const double step = range / std::max(request.minTicks, 1);
    if (step <= 1.1574e-5) return w.out;
    // The limits are about a second, a minute and an hour in days. They are tested in rising
    // order, so each branch relies on the earlier ones having failed.
    if (step <= 0.00069444) TimeOfDay(w, step, 86400);
    else if (step <= 0.041667) TimeOfDay(w, step, 1440);
    else if (step <= 1.0) TimeOfDay(w, step, 24);
    else if (step <= 30) Days(w, step);
    else if (step <= 366) Months(w, range / 30.4375 / request.minTicks);
    else Years(w, range);
    return w.out;
}

}  // namespace zel
