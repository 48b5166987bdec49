#pragma once
// The numerical table of a slot's evaluated curves: rows of rpm (or speed) against
// power or torque, as the table window lists them and its print prints them.
//
// The rows run from the first sample with power to the one before the last sample
// with power. On the rpm axis with a division D the rows fall on multiples of D from
// the start rpm rounded down, one row at most per sample, each showing the mean of
// the sample and the one before it, up to the end rpm; with division 1 every sample
// is a row with its own rpm; on the speed axis every sample is a row with its speed.
// Rpm = speed x unit factor (1.60934 for mph speeds) x the run's rpm per km/h.
#include <span>
#include <string>
#include <vector>

namespace evaluation {

struct TableParams {
    double ratio = 0.0;         // the run's rpm per km/h
    float unitFactor = 1.0f;    // 1.60934 when the speeds are mph
    float division = 250.0f;    // rpm between rows; 1 lists every sample
    float endRpm = 0.0f;        // the rpm table ends above it (with a division)
    bool xIsSpeed = false;      // speed column instead of rpm
};

struct TableRow {
    std::string x;
    std::string value;
};

// Rpm between rows of the division item: 0 lists every sample, 1 125, 2 250, else 500.
float DivisionOfItem(int item);

// Rows of one slot from its speed and power curves and the listed curve (power or
// torque). The curves have the same length (1600 after an evaluation).
std::vector<TableRow> TableRows(std::span<const double> speed, std::span<const double> power,
                                std::span<const double> listed, const TableParams& params);

// The rows as the table's text: "x\t   value\r\n" per row.
std::string TableText(const std::vector<TableRow>& rows);

struct TableCaptions {
    const char* x;
    const char* value;
};
// Column captions: "Rpm" / "Kph" / "Mph"; "Hp" / "Kw" for power, "Tq Ft.lbs" / "Tq  Nm"
// for torque on the rpm axis, "Tq Roller" on the speed axis.
TableCaptions CaptionsOf(bool xIsSpeed, bool speedInMph, bool listPower, bool powerInKw, bool torqueFtLbs);

}  // namespace evaluation
