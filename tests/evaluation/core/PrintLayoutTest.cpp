// The printed pages' arithmetic: the report's division tables (zero and tiny ranges
// included), the frame's pen width from the line-width text, the standard names, the
// owner footer and the analog printout's right labels.
#include <gtest/gtest.h>

#include "evaluation/core/PrintLayout.h"

namespace evaluation {
namespace {

TEST(PrintLayout, DivisionTablesOfTheReportAxes) {
    struct Case {
        const char* axis;
        int min, max;
        int count;
        double step;
    };
    const Case cases[] = {
        {"power", 0, 150, 15, 10},   {"power", 0, 300, 10, 30},  {"power", 0, 260, 10, 26},
        {"power", 0, 220, 11, 20},   {"power", 0, 180, 12, 15},  {"power", 0, 40, 8, 5},
        {"power", 0, 25, 12, 2},     {"power", 0, 7, 7, 1},      {"power", 0, 0, 1, 0},
        {"power", 50, 10, 1, -40},   {"rpm", 0, 15000, 15, 1000}, {"rpm", 1000, 6000, 10, 500},
        {"rpm", 0, 2000, 8, 250},    {"rpm", 0, 100, 1, 100},    {"rpm", 3000, 3000, 1, 0},
        {"speed", 0, 300, 12, 25},   {"speed", 0, 200, 10, 20},  {"speed", 0, 150, 15, 10},
        {"speed", 0, 5, 1, 5},       {"speed", 90, 90, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string axis = c.axis;
        const double pixels = 1000;
        const ReportDivisions d = axis == "power" ? ReportPowerDivisions(c.min, c.max, pixels)
                                  : axis == "rpm" ? ReportRpmDivisions(c.min, c.max, pixels)
                                                  : ReportSpeedDivisions(c.min, c.max, pixels);
        EXPECT_EQ(d.count, c.count) << axis << " " << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(d.step, c.step) << axis << " " << c.min << ".." << c.max;
        EXPECT_DOUBLE_EQ(d.size, pixels / c.count) << axis << " " << c.min << ".." << c.max;
    }
    EXPECT_DOUBLE_EQ(ReportRpmDivisions(0, 7000, 700).step, 7000.0 / 14) << "the rpm step keeps its fraction";
}

TEST(PrintLayout, FramePenWidthAndLeadingWholeNumbers) {
    const struct {
        const char* text;
        int whole, frame;
    } cases[] = {{"1", 1, 5}, {"", 0, 5}, {"4", 4, 8}, {"  3mm", 3, 6}, {"-2", -2, 5}, {"x7", 0, 5},
                 {"99999999999999", 2147483647, 1000}};
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingWhole(c.text), c.whole) << c.text;
        EXPECT_EQ(FramePenWidth(c.text), c.frame) << c.text;
    }
}

TEST(PrintLayout, FrameStandardsFooterAndRightLabels) {
    const PageFrame f = FrameOf(4800, 6680);
    EXPECT_DOUBLE_EQ(f.left, 400);
    EXPECT_DOUBLE_EQ(f.right, 4560);
    EXPECT_DOUBLE_EQ(f.top, 6680.0 / 6);
    EXPECT_DOUBLE_EQ(f.bottom, 3 * (6680.0 / 5));
    EXPECT_DOUBLE_EQ(f.unit, 40);

    const char* names[] = {"STP corr.f.", "SAE J1349 corr.f.", "DIN corr.f.", "ECE corr.f.", "ISO 1585 corr.f.",
                           "STP corr.f."};
    for (int word = 0; word < 6; ++word) EXPECT_STREQ(StandardName(word), names[word]);
    EXPECT_STREQ(StandardName(-1), "STP corr.f.");
    EXPECT_EQ(FooterText("Acme", "555", false), "Measured by Acme tel.555 on the Vandor Orvik zovi.");
    EXPECT_EQ(FooterText("Acme", "555", true), "Measured by Acme tel.555 on the Vandor Prenda zovi.");

    const auto texts = [](const std::vector<LevelText>& labels) {
        std::string all;
        for (const auto& l : labels) all += std::to_string(l.level).substr(0, 4) + ":" + l.text + " ";
        return all;
    };
    EXPECT_EQ(texts(AnalogPrintRightLabels(true, 150, false, false)),
              "10.0:150 8.00:120 6.00:90 4.00:60 2.00:30 0.00:0 5.00:Hp ");
    EXPECT_EQ(texts(AnalogPrintRightLabels(true, 152, true, false)),
              "10.0:152 8.00:122 6.00:92 4.00:62 2.00:32 0.00:0 5.00:Kw ");
    // The speed curve rises a tenth of the frame for 55 units of speed: each grid level
    // is labelled with the speed drawn at it.
    EXPECT_EQ(texts(AnalogPrintRightLabels(false, 150, false, true)),
              "10.0:550 9.00:495 8.00:440 7.00:385 6.00:330 5.00:275 4.00:220 3.00:165 2.00:110 1.00:55 0.00:0 "
              "4.50:Mph ");
    EXPECT_EQ(AnalogPrintRightLabels(true, 0, false, false).front().text, "0") << "no axis, no fault";
}

}  // namespace
}  // namespace evaluation
