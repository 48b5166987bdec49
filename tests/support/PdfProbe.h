#pragma once
// A printed PDF looked at as a reader would: its words with their boxes (pdftotext
// -bbox), its fonts (pdffonts), and pictures of areas of a page (pdftoppm) at the
// printer's own resolution, so that a device pixel of the job is a pixel of the
// picture. The page is A4 with the printer's 5 mm margin.
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pdfprobe {

inline constexpr double kMarginPt = 5.0 / 25.4 * 72.0;
inline constexpr double kDeviceDpi = 600.0;

// The page point of a device pixel of the printable area.
inline double Pt(double device) { return kMarginPt + device * 72.0 / kDeviceDpi; }

inline std::string RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput().toStdString();
}

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;  // points from the page's top left
};

inline double Attribute(const std::string& element, const std::string& name) {
    const auto at = element.find(name + "=\"");
    return at == std::string::npos ? -1 : std::stod(element.substr(at + name.size() + 2));
}

// The words of a page with their boxes, from pdftotext's -bbox listing:
// <word xMin="..." yMin="..." xMax="..." yMax="...">text</word>
inline std::vector<Word> WordsOf(const std::string& pdf, int page = 1) {
    const QString number = QString::number(page);
    const std::string html = RunTool("pdftotext", {"-bbox", "-f", number, "-l", number, QString::fromStdString(pdf), "-"});
    std::vector<Word> words;
    for (auto at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        const auto open = html.find('>', at);
        const auto close = html.find("</word>", open);
        if (open == std::string::npos || close == std::string::npos) break;
        const std::string element = html.substr(at, open - at);
        words.push_back({html.substr(open + 1, close - open - 1), Attribute(element, "xMin"),
                         Attribute(element, "yMin"), Attribute(element, "xMax"), Attribute(element, "yMax")});
    }
    return words;
}

// The words of a text, in reading order.
inline std::vector<Word> FindAll(const std::vector<Word>& words, const std::string& text) {
    std::vector<Word> found;
    for (const Word& w : words)
        if (w.text == text) found.push_back(w);
    return found;
}

// Expects a word `text` with its top left near device pixel (x, y): of several such
// words the nearest counts.
inline void ExpectWordAt(const std::vector<Word>& words, const std::string& text, double x, double y,
                         double tolerance = 3.0) {
    const auto found = FindAll(words, text);
    ASSERT_FALSE(found.empty()) << "\"" << text << "\" is not on the page";
    const Word* best = &found[0];
    for (const Word& w : found)
        if (std::hypot(w.xMin - Pt(x), w.yMin - Pt(y)) < std::hypot(best->xMin - Pt(x), best->yMin - Pt(y))) best = &w;
    EXPECT_NEAR(best->xMin, Pt(x), tolerance) << "x of \"" << text << "\"";
    EXPECT_NEAR(best->yMin, Pt(y), tolerance + 1.5) << "y of \"" << text << "\"";
}

// The word whose top left lies within `tolerance` points of device pixel (x, y), or ""
// when none does.
inline std::string WordAt(const std::vector<Word>& words, double x, double y, double tolerance = 4.5) {
    for (const Word& w : words)
        if (std::abs(w.xMin - Pt(x)) <= tolerance && std::abs(w.yMin - Pt(y)) <= tolerance) return w.text;
    return {};
}

// A picture of the device-pixel area (x, y, w, h) of page 1 at the device's resolution.
inline QImage Area(const std::string& pdf, const std::string& stem, int x, int y, int w, int h) {
    const int margin = static_cast<int>(kMarginPt / 72.0 * kDeviceDpi + 0.5);
    RunTool("pdftoppm", {"-png", "-r", "600", "-f", "1", "-l", "1", "-singlefile", "-x", QString::number(x + margin),
                         "-y", QString::number(y + margin), "-W", QString::number(w), "-H", QString::number(h),
                         QString::fromStdString(pdf), QString::fromStdString(stem)});
    return QImage(QString::fromStdString(stem + ".png"));
}

}  // namespace pdfprobe
