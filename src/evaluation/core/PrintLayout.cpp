#include "evaluation/core/PrintLayout.h"

#include <algorithm>
#include <cctype>

#include "evaluation/core/AnalogTrace.h"
#include "platform/runtime/Numbers.h"

namespace evaluation {
namespace {

// A zero or negative range still gives one division, so no axis divides by zero.
ReportDivisions Divide(long long range, long long count, double pixels, bool wholeStep) {
    ReportDivisions d;
    d.count = static_cast<int>(std::clamp(count, 1LL, 1'000'000LL));
    d.step = wholeStep ? static_cast<double>(range / d.count) : static_cast<double>(range) / d.count;
    d.size = pixels / d.count;
    return d;
}

}  // namespace

PageFrame FrameOf(double w, double h) {
    PageFrame f;
    f.left = w / 12;
    f.right = w - w / 20;
    f.top = h / 6;
    f.bottom = 3 * (h / 5);
    f.width = f.right - f.left;
    f.height = f.bottom - f.top;
    f.unit = h / 167;
    return f;
}

ReportDivisions ReportPowerDivisions(int min, int max, double frameHeight) {
    const long long p = WideSpan(min, max);
    long long n;
    if (p >= 300) n = p / 30;
    else if (p >= 250) n = p / 25;
    else if (p >= 200) n = p / 20;
    else if (p >= 151) n = p / 15;
    else if (p >= 51) n = p / 10;
    else if (p >= 30) n = p / 5;
    else if (p >= 20) n = p / 2;
    else n = p;
    return Divide(p, n, frameHeight, true);
}

ReportDivisions ReportSpeedDivisions(int min, int max, double frameWidth) {
    const long long s = WideSpan(min, max);
    const long long n = s >= 250 ? s / 25 : s >= 200 ? s / 20 : s / 10;
    return Divide(s, n, frameWidth, true);
}

ReportDivisions ReportRpmDivisions(int min, int max, double frameWidth) {
    const long long q = WideSpan(min, max);
    long long n = q / 1000;
    if (n < 8) n = q / 500;
    if (n < 6) n = q / 250;
    return Divide(q, n, frameWidth, false);
}

int LeadingWhole(const std::string& text) {
    std::size_t k = 0;
    while (k < text.size() && std::isspace(static_cast<unsigned char>(text[k]))) ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
    long long value = 0;
    while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k])) && value < 1'000'000'000)
        value = value * 10 + (text[k++] - '0');
    value = std::min<long long>(value, 2147483647LL);
    return static_cast<int>(negative ? -value : value);
}

int FramePenWidth(const std::string& lineWidthText) {
    const long long doubled = 2LL * LeadingWhole(lineWidthText);
    return static_cast<int>(std::clamp(doubled, 5LL, 1000LL));
}

const char* StandardName(int word) {
    switch (word) {
        case 1: return "SAE J1349 corr.f.";
        case 2: return "DIN corr.f.";
        case 3: return "ECE corr.f.";
        case 4: return "ISO 1585 corr.f.";
        default: return "STP corr.f.";
    }
}

std::string FooterText(const std::string& company, const std::string& telephone, bool prendaSeries) {
    return "Measured by " + company + " tel." + telephone + " on the Vandor " + (prendaSeries ? "Prenda" : "Orvik") +
           " zovi.";
}

std::vector<LevelText> AnalogPrintRightLabels(bool power, int hpMax, bool kw, bool mph) {
    std::vector<LevelText> labels;
    if (power) {
        const int s = hpMax / 5;
        for (int k = 0; k < 5; ++k) labels.push_back({10.0 - 2 * k, std::to_string(hpMax - k * s)});
        labels.push_back({0.0, "0"});
        labels.push_back({5.0, kw ? "Kw" : "Hp"});
    } else {
        for (int m = 10; m >= 0; --m) labels.push_back({static_cast<double>(m), std::to_string(m * kSpeedPerGridLevel)});
        // Half a row below the middle, where the speed unit stands (the left scale's
        // caption stands half a row above it).
        labels.push_back({4.5, mph ? "Mph" : "Kph"});
    }
    return labels;
}

}  // namespace evaluation
