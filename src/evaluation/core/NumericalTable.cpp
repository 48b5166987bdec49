/*
 * Turns a run's speed, power and listed curves into text rows, and supplies the row spacing and
 * column captions that go with them. TableRows trims the samples without power at both ends, walks
 * the rest once and formats each row through Row and Fixed. TableText only joins the finished
 * strings, so all rounding has happened before it. Nothing is kept between calls.
 */
#include "evaluation/core/NumericalTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace evaluation {
namespace {

std::string Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

TableRow Row(const char* xFormat, double x, double value) { return {Fixed(xFormat, x), Fixed("%.2f", value)}; }

}  // namespace

float DivisionOfItem(int item) {
    switch (item) {
        case 0: return 1.0f;
        case 1: return 125.0f;
        case 2: return 250.0f;
        default: return 500.0f;
    }
}

std::vector<TableRow> TableRows(std::span<const double> speed, std::span<const double> power,
                                std::span<const double> listed, const TableParams& p) {
    std::vector<TableRow> rows;
    const int n = static_cast<int>(std::min({speed.size(), power.size(), listed.size()}));
    if (n == 0) return rows;
    // The scan stops at n - 1, so a run without any power leaves a equal to e and gives no rows.
    int a = 0;
    while (a < n - 1 && power[a] == 0.0) ++a;
    int e = n - 1;
    while (power[e] == 0.0 && a < e) --e;
    const double factor = p.ratio * p.unitFactor;
    const float d = p.division;
    // With a first sample at 1130 rpm and a division of 250, trunc(4.52) * 250 starts the rows at
    // 1000; that sample is already past 1000, so it gives the first row itself.
    float next = static_cast<float>(std::trunc(factor * speed[a] / d) * d);
    for (int i = a; i < e; ++i) {
        if (p.xIsSpeed) {
            rows.push_back(Row("%.1f", speed[i], listed[i]));
        } else if (d == 1.0f) {
            rows.push_back(Row("%.0f", speed[i] * factor, listed[i]));
        } else {
            // next only grows, so the first multiple above endRpm ends the table.
            if (next > p.endRpm) break;
            if (factor * speed[i] >= next) {
                // The first sample of a run that has power from its start has no sample
                // before it: its row shows its own value.
                const double before = i > 0 ? listed[i - 1] : listed[i];
                rows.push_back(Row("%.0f", next, (before + listed[i]) * 0.5));
                next += d;
            }
        }
    }
    return rows;
}

std::string TableText(const std::vector<TableRow>& rows) {
    std::string text;
    for (const TableRow& row : rows) text += row.x + "\t   " + row.value + "\r\n";
    return text;
}

TableCaptions CaptionsOf(bool xIsSpeed, bool speedInMph, bool listPower, bool powerInKw, bool torqueFtLbs) {
    TableCaptions c{};
    c.x = !xIsSpeed ? "Rpm" : speedInMph ? "Mph" : "Kph";
    if (listPower)
        c.value = powerInKw ? "Kw" : "Hp";
    else if (!xIsSpeed)
        c.value = torqueFtLbs ? "Tq Ft.lbs" : "Tq  Nm";
    else
        c.value = "Tq Roller";
    return c;
}

}  // namespace evaluation
