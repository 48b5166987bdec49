#include "charts/ScaleTicks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "numerics/AxisScaling.h"
#include "numerics/StringFormatting.h"

namespace zel {

namespace {

// More ticks than this are never laid out (the scale records at most 250).
// Nor are more steps walked along an axis.
constexpr int kMaxSteps = 100000;
constexpr double kNear1 = 0.999999999;

AnsiString Cut(AnsiString s) {
    if (s.Length() > kMaxLabelLength) s.SetLength(kMaxLabelLength);
    return s;
}

class Layout {
public:
    explicit Layout(const ScaleTickRequest& r) : r_(r) {}

    void Add(double value, bool isLong, bool labelled, bool recorded, AnsiString label = {}) {
        if (out_.ticks.size() < kMaxTicks) out_.ticks.push_back({value, isLong, labelled, recorded, std::move(label)});
    }
    bool Full() const { return out_.ticks.size() >= kMaxTicks; }
    // Label of the k-th labelled tick from its number text.
    AnsiString Finish(const AnsiString& text, int k) const {
        if (r_.labelType == ftUserText) return ExtractUserText(r_.userTickText, k);
        return AddScaleInscription(text, r_.scaleInscript);
    }
    bool Labels() const { return r_.labelType != ftNoFigs; }

    const ScaleTickRequest& r_;
    ScaleTickLayout out_;
};

// Scientific text with `decimals` mantissa decimals in the labels' own form: a blank
// before a value that is not negative, a two-digit exponent (all '*' past 99).
AnsiString ScientificText(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", std::clamp(decimals, 0, 17), value);
    std::string s = buf;
    const std::size_t e = s.find('E');
    if (e != std::string::npos && s.size() - e > 4) s = std::string(s.size(), '*');
    return AnsiString(((value >= 0 ? " " : "") + s).c_str());
}

// Decimals that tell ticks a distance `dist` apart from each other: fixed point needs
// as many as the step's first digit lies behind the point; the scientific form as
// many mantissa decimals as lie between the largest value's first digit and the step's.
int FixedDecimalsFor(double dist) { return std::max(0, -Floor(std::log10(std::fabs(dist)) + 1e-9)); }
int MantissaDecimalsFor(double dist, double largest) {
    if (!(largest > 0)) return 1;
    return std::max(1, Floor(std::log10(largest) + 1e-9) - Floor(std::log10(std::fabs(dist)) + 1e-9));
}

void Linear(Layout& L) {
    const ScaleTickRequest& r = L.r_;
    long double F = 0, D = 0;
    std::uint16_t n = 1;
    CalcScalePars(r.minTicks, r.rangeLow, r.rangeHigh, F, D, n);
    if (D == 0) return;
    const double sign = r.rangeHigh > r.rangeLow ? 1 : -1;
    const double first = static_cast<double>(F), dist = static_cast<double>(D);
    const double sub = dist / n;
    if (r.shortTicks) {
        for (int i = 0; i < kMaxSteps && !L.Full(); ++i) {
            const double p = i * sub + (first - dist);
            if (sign * (p - r.rangeHigh) > sign * 0.001 * sub) break;
            if (sign * r.rangeLow <= sign * p) L.Add(p, false, false, true);
        }
    }
    int decimals = EffectiveDecimals(r.rangeLow, r.rangeHigh, r.decPlaces);
    // Automatic decimals, and the scientific form, take as many digits as the ticks
    // need to read differently however narrow the range or far from zero it lies.
    // A narrow range of moderate values reads better in fixed point; the automatic
    // decimals give way to fewer where more would pass the label length.
    int mantissa = 1;
    const bool automatic = r.decPlaces == -2 || r.decPlaces == -3;
    const double largest = std::max(std::fabs(r.rangeLow), std::fabs(r.rangeHigh));
    const int needed = FixedDecimalsFor(dist);
    const auto fixedLength = [largest](int d) { return ScaleNumberText(-largest, d).Length(); };
    if (automatic && decimals == -1 && std::fabs(r.rangeHigh - r.rangeLow) < 1 && fixedLength(needed) <= kMaxLabelLength)
        decimals = needed;
    else if (automatic && decimals >= 0)
        decimals = fixedLength(std::max(decimals, needed)) <= kMaxLabelLength ? std::max(decimals, needed) : needed;
    if (decimals == -1) mantissa = MantissaDecimalsFor(dist, largest);
    const auto numberText = [&](double p) { return mantissa > 1 ? ScientificText(p, mantissa) : ScaleNumberText(p, decimals); };
    const double width = r.rangeHigh - r.rangeLow;
    const std::size_t firstLong = L.out_.ticks.size();
    for (int i = 0; i < kMaxSteps && !L.Full(); ++i) {
        const double p = i * dist + first;
        if (sign * (p - r.rangeHigh) > sign * 0.001 * dist) break;
        AnsiString label;
        if (L.Labels()) {
            if (std::fabs(p / width) >= 1e-14 || std::fabs(width) <= 100000) label = numberText(p);
            else label = decimals != 0 ? "0.0" : "0";
            if (r.decPlaces == 0 && std::fabs(p - std::nearbyint(p)) > 1e-6) label = "";
        }
        L.Add(p, true, L.Labels(), !r.shortTicks, label);
    }
    // Labels are cut to kMaxLabelLength characters unless the cut would make two of
    // them read alike (a scientific label is never cut: its end is the exponent); user
    // texts and inscriptions follow.
    std::vector<ScaleTick*> labelled;
    for (std::size_t i = firstLong; i < L.out_.ticks.size(); ++i)
        if (L.out_.ticks[i].labelled) labelled.push_back(&L.out_.ticks[i]);
    bool cutKeepsThemApart = true;
    for (std::size_t i = 0; i < labelled.size(); ++i) {
        const AnsiString& b = labelled[i]->label;
        if (b.Pos("E") != 0 && b.Length() > kMaxLabelLength) cutKeepsThemApart = false;
        if (i == 0) continue;
        const AnsiString& a = labelled[i - 1]->label;
        if (a != b && Cut(a) == Cut(b)) cutKeepsThemApart = false;
    }
    int k = 1;
    for (ScaleTick* t : labelled) t->label = L.Finish(cutKeepsThemApart ? Cut(t->label) : t->label, k++);
}

AnsiString StripTrailingZeros(AnsiString s) {
    if (s.Pos(".") == 0 || s.Pos("e") != 0 || s.Pos("E") != 0) return s;
    while (s.Length() > 0 && s[s.Length()] == '0') s.SetLength(s.Length() - 1);
    if (s.Length() > 0 && s[s.Length()] == '.') s.SetLength(s.Length() - 1);
    return s;
}

// False when the range is no logarithmic one (ends at or below 0, less than a decade):
// the linear routine then lays it out.
bool Logarithmic(Layout& L) {
    const ScaleTickRequest& r = L.r_;
    const double lo = std::min(r.rangeLow, r.rangeHigh), hi = std::max(r.rangeLow, r.rangeHigh);
    if (!(lo > 0) || !std::isfinite(hi)) return false;
    const double decades = std::fabs(std::log10(r.rangeHigh / r.rangeLow));
    if (!(decades >= 1.0)) return false;
    L.out_.logarithmic = true;
    const bool intermediate = r.minTicks > decades + 0.5;
    const int decimals = EffectiveLogDecimals(r.rangeLow, r.rangeHigh, r.decPlaces);
    const double firstDecade = std::floor(std::log10(lo * kNear1));
    int k = 1;
    const auto inside = [&](double v) { return v / kNear1 > lo && kNear1 * v < hi; };
    const auto longTick = [&](double v, int factor) {
        if (!inside(v)) return;
        AnsiString label;
        if (L.Labels()) {
            if (decimals != -3) label = ScaleNumberText(v, decimals);
            else if (factor == 1) label = ScaleNumberText(std::nearbyint(std::log10(v)), 0);
            label = Cut(label);
            if (r.decPlaces == -2) label = StripTrailingZeros(label);
            label = L.Finish(label, k++);
        }
        L.Add(v, true, L.Labels(), true, label);
        L.out_.ticks.back().decade = factor == 1;
    };
    const auto shortTick = [&](double v) {
        if (r.shortTicks && inside(v)) L.Add(v, false, false, true);
    };
    for (int i = 0; i < kMaxSteps && !L.Full(); ++i) {
        const double b = std::pow(10.0, firstDecade + i);
        if (!(b * kNear1 <= hi)) break;
        longTick(b, 1);
        if (!intermediate) continue;
        longTick(2 * b, 2);
        shortTick(3 * b);
        shortTick(4 * b);
        longTick(5 * b, 5);
        for (int f = 6; f <= 9; ++f) shortTick(f * b);
    }
    // With short ticks off only the long ticks are kept.
    if (!r.shortTicks)
        for (auto& t : L.out_.ticks) t.recorded = t.isLong;
    return true;
}

struct TimeStep {
    double seconds;
    int intervals;
};
constexpr TimeStep kTimeSteps[] = {
    {0.001, 5}, {0.002, 4}, {0.005, 5}, {0.01, 5},  {0.02, 4},   {0.05, 5},    {0.1, 5},     {0.2, 4},
    {0.5, 5},   {1, 5},     {2, 4},     {5, 5},     {10, 5},     {20, 4},      {30, 6},      {60, 6},
    {120, 6},   {180, 6},   {300, 5},   {600, 5},   {1200, 6},   {1800, 6},    {3600, 6},    {7200, 4},
    {14400, 4}, {21600, 6}, {43200, 6}, {86400, 6}};

// False when the range suits no time step (a tick per day or more, or below 1 ms).
bool Time(Layout& L) {
    const ScaleTickRequest& r = L.r_;
    const double perTick = std::fabs(r.rangeHigh - r.rangeLow) / std::max(r.minTicks, 1);
    if (!std::isfinite(perTick)) return false;
    int k = 0;  // 1-based entry, 0 for none
    for (int i = 28; i >= 1; --i)
        if (kTimeSteps[i - 1].seconds <= perTick) {
            k = i;
            break;
        }
    if (k == 0 || k == 28) return false;
    L.out_.time = true;
    const double sign = r.rangeHigh > r.rangeLow ? 1 : -1;
    const double S = sign * kTimeSteps[k - 1].seconds;
    const double s = S / kTimeSteps[k - 1].intervals;
    const double P0 = std::floor(r.rangeLow / S / kNear1) * S;
    const double lo = std::min(r.rangeLow, r.rangeHigh), hi = std::max(r.rangeLow, r.rangeHigh);
    const double wLo = lo > 0 ? lo * kNear1 : lo / kNear1;
    const double wHi = hi > 0 ? hi / kNear1 : hi * kNear1;
    // Enough sub-steps from P0 to pass the far end, whichever side P0 starts on.
    const double steps = (std::fabs(r.rangeHigh - P0) + std::fabs(r.rangeLow - P0)) / std::fabs(s);
    const int count = std::min(TruncToInt(steps) + 5, kMaxTicks);
    const auto inside = [&](double p) { return wLo <= p && p <= wHi; };
    if (r.shortTicks)
        for (int i = 0; i <= count; ++i) {
            const double p = i * s + P0;
            if (inside(p)) L.Add(p, false, false, true);
        }
    int labelNo = 1;
    for (int i = 0; i <= count; ++i) {
        const double p = i * s + P0;
        const double q = p / S;
        if (std::fabs(q - std::round(q)) > 0.01 || !inside(p)) continue;
        AnsiString label;
        if (L.Labels()) label = L.Finish(ScaleTimeText(p, k <= 9), labelNo++);
        L.Add(p, true, L.Labels(), !r.shortTicks, label);
    }
    return true;
}

}  // namespace

ScaleTickLayout LayOutTicks(const ScaleTickRequest& request) {
    Layout L(request);
    if (!std::isfinite(request.rangeLow) || !std::isfinite(request.rangeHigh)) return L.out_;
    bool done = false;
    if (request.labelType == ftTime) done = Time(L);
    if (!done && request.logarithmic) done = Logarithmic(L);
    if (!done) Linear(L);
    return L.out_;
}

int EffectiveDecimals(double rangeLow, double rangeHigh, int decPlaces) {
    if (decPlaces != -2 && decPlaces != -3) return decPlaces;
    const double r = std::fabs(rangeHigh - rangeLow);
    if (r >= 1e6 || r <= 1e-4 || !std::isfinite(r)) return -1;
    if (r >= 100) return 0;
    return 2 - RoundToInt(std::log(r) / 2.5);
}

int EffectiveLogDecimals(double rangeLow, double rangeHigh, int decPlaces) {
    if (decPlaces != -2) return decPlaces;
    const double lo = std::min(rangeLow, rangeHigh), hi = std::max(rangeLow, rangeHigh);
    if (hi - lo >= 1e6 || hi - lo <= 1e-4) return -1;
    if (lo >= 1) return 0;
    return 1 - RoundToInt(std::log10(std::fabs(lo)));
}

AnsiString ScaleNumberText(double value, int decimals) {
    if (decimals >= 0) return Str(value, 1, decimals);
    return TwoDigitExponent(value, 1);
}

AnsiString ExtractUserText(const AnsiString& text, int n) {
    int item = 1;
    AnsiString current;
    for (int i = 1; i <= text.Length(); ++i) {
        if (text[i] == '|') {
            if (item == n) return current;
            ++item;
            current = "";
        } else {
            current += text[i];
        }
    }
    return current;
}

AnsiString AddScaleInscription(const AnsiString& label, const AnsiString& inscription) {
    if (label.IsEmpty()) return label;
    const int amp = inscription.Pos("&");
    if (amp == 0) return inscription + label;
    return inscription.SubString(1, amp - 1) + label + inscription.SubString(amp + 1, inscription.Length() - amp);
}

AnsiString ScaleTimeText(double t, bool milliseconds) {
    const AnsiString sign = t >= 0 ? " " : "-";
    // whole milliseconds (or seconds), so a tick a hair below a full second shows it
    const std::int64_t ms = milliseconds ? TruncToInt64(std::round(std::fabs(t) * 1000))
                                         : TruncToInt64(std::round(std::fabs(t))) * 1000;
    const std::int64_t secs = ms / 1000;
    const auto two = [](std::int64_t v) {
        AnsiString s = IntToStr(v);
        return s.Length() < 2 ? "0" + s : s;
    };
    AnsiString text = sign + two(secs / 3600) + ":" + two(secs / 60 % 60) + ":" + two(secs % 60);
    if (milliseconds) {
        AnsiString m = IntToStr(ms % 1000);
        while (m.Length() < 3) m = "0" + m;
        text += "." + m;
    }
    return text;
}

}  // namespace zel
