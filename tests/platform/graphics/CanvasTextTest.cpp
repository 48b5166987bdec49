// Fonts and text: the name mapping, pixel and point sizes, where TextOut puts the
// text, text alignment, DrawText layout and rotated text.
#include <string>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <functional>

#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "platform/graphics/CanvasPrivate.h"

namespace {

struct FamilyCase {
    const char* name;
    const char* family;
};

class FontMapping : public ::testing::TestWithParam<FamilyCase> {};

// Checks the mapping twice, first as a plain name lookup and then through the font a canvas really
// uses.
TEST_P(FontMapping, NamesOfTheWindowsMapToInstalledFaces) {
    const FamilyCase& c = GetParam();
    EXPECT_EQ(FontFamilyFor(c.name), c.family);
    // The face is really there: a canvas font of that name draws in it.
    TCanvas canvas;
    canvas.Font()->SetName(c.name);
    // QFontInfo reports the face that was matched, while a QFont would just repeat the family it
    // was asked for.
    EXPECT_EQ(QFontInfo(fw::detail::CanvasAccess::Font(canvas)).family(), QString::fromLatin1(c.family));
}

// The lower case entry shows that case does not matter, and the last one that an installed family
// keeps its own name.
INSTANTIATE_TEST_SUITE_P(Names, FontMapping,
                         ::testing::Values(FamilyCase{"Arial", "Liberation Sans"},
                                           FamilyCase{"arial", "Liberation Sans"},
                                           FamilyCase{"Times New Roman", "Liberation Serif"},
                                           FamilyCase{"Courier New", "Liberation Mono"},
                                           FamilyCase{"MS Sans Serif", "DejaVu Sans"},
                                           FamilyCase{"Tahoma", "DejaVu Sans"},
                                           FamilyCase{"Verdana", "DejaVu Sans"},
                                           FamilyCase{"System", "DejaVu Sans"},
                                           FamilyCase{"BankGothic Md BT", "DejaVu Sans"},
                                           FamilyCase{"DejaVu Serif", "DejaVu Serif"}));

TEST(FontMappingFallback, UnknownFacesDrawInTheInstalledSansOrMonoFace) {
    TCanvas canvas;
    canvas.Font()->SetName("No Such Face");
    EXPECT_EQ(QFontInfo(fw::detail::CanvasAccess::Font(canvas)).family(), QStringLiteral("DejaVu Sans"));
    // The name is still unknown, so the pitch alone moves the fallback to the mono face.
    canvas.Font()->SetPitch(fpFixed);
    EXPECT_EQ(QFontInfo(fw::detail::CanvasAccess::Font(canvas)).family(), QStringLiteral("DejaVu Sans Mono"));
    // The pitch is still fixed, yet a name with a mapping gets its own family and not the mono
    // fallback.
    canvas.Font()->SetName("Courier New");
    EXPECT_EQ(QFontInfo(fw::detail::CanvasAccess::Font(canvas)).family(), QStringLiteral("Liberation Mono"));
}

// Uses a new canvas for each call, so an outdated answer could only come from something the
// canvases share.
std::string CanvasFamily(const char* name) {
    TCanvas canvas;
    canvas.Font()->SetName(name);
    return QFontInfo(fw::detail::CanvasAccess::Font(canvas)).family().toStdString();
}

// The installed mono face under a family name of its own, as a font the program
// could add while it runs.
QByteArray RenamedMonoFace(const QString& family) {
    // An unreadable file gives an empty array, which the caller takes as a failure.
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray face = file.readAll();
    const QString from = QStringLiteral("DejaVu Sans Mono");
    // The name is overwritten in place. A font file finds its tables by byte offsets, so a name of
    // another length would shift all that follows. Both names used here have 16 characters.
    if (family.size() != from.size()) return {};
    // High byte first, as font files store their Unicode names: D becomes 00 44.
    auto utf16be = [](const QString& text) {
        QByteArray bytes;
        for (const QChar ch : text) bytes.append(char(ch.unicode() >> 8)).append(char(ch.unicode() & 0xFF));
        return bytes;
    };
    // The file can hold the name both in single bytes and in UTF-16, so both forms are replaced.
    face.replace(from.toLatin1(), family.toLatin1());
    face.replace(utf16be(from), utf16be(family));
    return face;
}

TEST(FontMappingFallback, AFaceAddedWhileRunningIsFoundAndARemovedOneFallsBack) {
    const QByteArray face = RenamedMonoFace(QStringLiteral("Dyno Sample Mono"));
    ASSERT_FALSE(face.isEmpty());
    // Asking before the font is added matters: an answer remembered from here would make the same
    // question fail after the font is there.
    EXPECT_EQ(CanvasFamily("Dyno Sample Mono"), "DejaVu Sans");
    const int id = QFontDatabase::addApplicationFontFromData(face);
    ASSERT_NE(id, -1);
    EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList{QStringLiteral("Dyno Sample Mono")});
    EXPECT_EQ(CanvasFamily("Dyno Sample Mono"), "Dyno Sample Mono");
    // From here on the name must fall back again, and the mapping of ordinary names must have
    // survived both changes.
    QFontDatabase::removeApplicationFont(id);
    EXPECT_EQ(CanvasFamily("Dyno Sample Mono"), "DejaVu Sans");
    EXPECT_EQ(CanvasFamily("Arial"), "Liberation Sans");
}

TEST(Fonts, SizeAndHeightFollowTheResolution) {
    TFont font;
    EXPECT_EQ(font.PixelsPerInch(), 96);
    font.SetSize(12);
    // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels. The minus sign marks a height
    // of the letters without the extra space above them.
    EXPECT_EQ(font.Height(), -16);
    EXPECT_EQ(font.Size(), 12);
    font.SetHeight(-13);
    // 13 * 72 / 96 is 9.75, rounded to 10.
    EXPECT_EQ(font.Size(), 10);
    // The printer rule: size set at screen resolution, then the printer's resolution.
    font.SetSize(14);
    // Changing the resolution keeps the point size and works out the height anew: 14 * 600 / 72 =
    // 116.67, rounded to 117.
    font.SetPixelsPerInch(600);
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Height(), -117);
    // A screen font assigned to a printer font keeps its point size.
    TFont screen;
    screen.SetName("Arial");
    screen.SetSize(10);
    screen.SetStyle({fsBold});
    screen.SetColor(clRed);
    // The target keeps its 600 pixels per inch, so 10 points become 83.33, rounded to 83 pixels.
    // Copying the screen font's height would give tiny print.
    font.Assign(&screen);
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.Height(), -83);
    EXPECT_TRUE(font.Style().Contains(fsBold));
    EXPECT_EQ(font.Color(), clRed);
    int changes = 0;
    // Connected only now, so the setters above are not counted.
    screen.OnChange = [&](TObject*) { ++changes; };
    screen.SetSize(10);  // no change, no event
    screen.SetName("Verdana");
    EXPECT_EQ(changes, 1);
}

// Sets up the same black Arial of 20 pixels for each test and returns the canvas it was given.
ImageCanvas& WithText(ImageCanvas& ic) {
    ic.canvas->Font()->SetName("Arial");
    ic.canvas->Font()->SetHeight(-20);
    ic.canvas->Font()->SetColor(clBlack);
    return ic;
}

TEST(CanvasText, TextOutPutsTheTopLeftOfTheCellAtThePoint) {
    ImageCanvas ic(200, 100);
    WithText(ic);
    ic.canvas->Brush()->SetStyle(bsClear);
    ic.canvas->TextOut(40, 30, "HH");
    const TRect ink = ic.InkBox(clWhite);
    const int ascent = ic.canvas->TextAscent();
    // Capital letters start a little below the top of the cell and sit on the base line.
    EXPECT_GE(ink.Left, 40);
    EXPECT_LE(ink.Left, 43);
    EXPECT_GT(ink.Top, 30);
    EXPECT_LE(ink.Top, 30 + ascent / 3);
    // H has no part below the base line, so its ink ends at the ascent, give or take a pixel.
    EXPECT_NEAR(ink.Bottom, 30 + ascent, 1);
    EXPECT_LE(ink.Right, 40 + ic.canvas->TextWidth("HH") + 1);
    // TextOut also moves the pen to the right end of the text and leaves it at the same height.
    EXPECT_EQ(ic.canvas->PenPos(), (TPoint{40 + ic.canvas->TextWidth("HH"), 30}));
    EXPECT_GT(ic.canvas->TextHeight("HH"), ascent);
}

// A canvas keeps what it measured with its font while the font's letters stay the
// same: a new colour or the same font assigned again measure alike, while a change
// of face, size or style measures and draws anew.
TEST(CanvasText, MeasuresFollowTheFontsShapeNotItsColour) {
    // Each case names a change to the font and says whether the text should stay as wide as
    // before.
    const struct {
        const char* what;
        std::function<void(TFont&)> change;
        bool sameWidth;
    } cases[] = {
        {"colour", [](TFont& f) { f.SetColor(clRed); }, true},
        {"same font assigned", [](TFont& f) { TFont copy; copy.Assign(&f); f.Assign(&copy); }, true},
        {"height", [](TFont& f) { f.SetHeight(-30); }, false},
        {"bold", [](TFont& f) { f.SetStyle({fsBold}); }, false},
        {"face", [](TFont& f) { f.SetName("Courier New"); }, false},
    };
    for (const auto& c : cases) {
        ImageCanvas ic(300, 80);
        WithText(ic);
        ic.canvas->Brush()->SetStyle(bsClear);
        const char* text = "Wide 1234 mmm";
        // Measuring and drawing with the old font first gives the canvas something to remember,
        // which the change then has to make invalid.
        const int before = ic.canvas->TextWidth(text);
        ic.canvas->TextOut(0, 0, text);
        c.change(*ic.canvas->Font());
        const int after = ic.canvas->TextWidth(text);
        // The yardstick: a canvas that gets the same change but has never measured or drawn with
        // the old font.
        ImageCanvas fresh(300, 80);
        WithText(fresh);
        c.change(*fresh.canvas->Font());
        EXPECT_EQ(after, fresh.canvas->TextWidth(text)) << c.what << ": as a canvas that never had the old font";
        // Makes sure the case tests what it claims. If bold were as wide as normal, an outdated
        // width would go unnoticed.
        EXPECT_EQ(after == before, c.sameWidth) << c.what;
        ic.canvas->TextOut(0, 40, text);
        fresh.canvas->Brush()->SetStyle(bsClear);
        fresh.canvas->TextOut(0, 40, text);
        // Only the lower 40 rows are compared, because the upper half of the first image also
        // holds the text in the old font.
        EXPECT_EQ(ic.image.copy(0, 40, 300, 40), fresh.image.copy(0, 40, 300, 40)) << c.what;
    }
}

// A printer's canvas is attached to each job's page anew: at the same resolution it
// draws text as a fresh canvas does (and as an image canvas does, origin included);
// at another resolution its letters take that resolution's size.
TEST(CanvasText, AttachedAgainTextDrawsAsOnAFreshCanvasAtTheNewResolution) {
    const char* text = "Maxhp 70.52";
    // Plays one print job: attach the canvas to the page, set the font, draw, measure and detach.
    // It returns the text's width in pixels of that page.
    auto draw = [&](TCanvas& canvas, QImage& page, int dpi) {
        QPainter painter(&page);
        canvas.AttachDevice(&painter, page.width(), page.height(), dpi, dpi, true);
        canvas.Font()->SetName("Times New Roman");
        canvas.Font()->SetSize(10);
        canvas.Font()->SetColor(clBlue);
        canvas.Brush()->SetStyle(bsClear);
        canvas.SetOrigin({7, 3});
        canvas.TextOut(20, 10, text);
        const int width = canvas.TextWidth(text);
        // The canvas must let go of the painter before the painter ends with this function. The
        // width is measured before that, while the page's resolution still applies.
        canvas.DetachDevice();
        return width;
    };
    auto blank = [] {
        QImage page(400, 120, QImage::Format_RGB32);
        // A new QImage has undefined contents, so without the fill the comparisons of whole pages
        // would mean nothing.
        page.fill(Qt::white);
        return page;
    };
    TCanvas reused;
    QImage first = blank(), second = blank(), fresh = blank(), larger = blank(), freshLarger = blank();
    const int firstWidth = draw(reused, first, 96);
    // The second job on the same canvas must give the same width and, further down, the same
    // pixels as the first job and as a canvas never used before.
    EXPECT_EQ(draw(reused, second, 96), firstWidth);
    TCanvas other;
    draw(other, fresh, 96);
    EXPECT_EQ(second, first);
    EXPECT_EQ(second, fresh);
    ImageCanvas screen(400, 120);
    screen.canvas->Font()->SetName("Times New Roman");
    screen.canvas->Font()->SetSize(10);
    screen.canvas->Font()->SetColor(clBlue);
    screen.canvas->Brush()->SetStyle(bsClear);
    screen.canvas->SetOrigin({7, 3});
    screen.canvas->TextOut(20, 10, text);
    EXPECT_EQ(screen.image, first);

    // The same canvas goes from 96 to 192 pixels per inch, so letters kept from the earlier jobs
    // would now be too small.
    const int largerWidth = draw(reused, larger, 192);
    TCanvas otherLarger;
    EXPECT_EQ(draw(otherLarger, freshLarger, 192), largerWidth);
    EXPECT_EQ(larger, freshLarger);
    // 10 points are 13.33 pixels at 96 per inch and 26.67 at 192, rounded to 13 and 27. The text
    // thus grows by a little more than two, and a tenth of the first width covers the difference.
    EXPECT_NEAR(largerWidth, 2 * firstWidth, firstWidth / 10);  // 27 pixels high, not twice 13
}

TEST(CanvasText, OpaqueTextFillsItsCellWithTheBrushColour) {
    ImageCanvas ic(200, 100);
    WithText(ic);
    ic.canvas->Brush()->SetColor(clYellow);
    ic.canvas->TextOut(10, 10, "Wg");
    const int w = ic.canvas->TextWidth("Wg");
    const int h = ic.canvas->TextHeight("Wg");
    const TRect cell{10, 10, 10 + w, 10 + h};
    // The brush fills the whole cell, so the ink box has exactly the measured width and height,
    // whatever the shape of the letters.
    EXPECT_EQ(ic.InkBox(clWhite), cell);
    // The letters cover the rest of the cell, so just over half of it is asked to be yellow.
    EXPECT_GT(ic.Count(clYellow, cell), w * h / 2);
    EXPECT_EQ(ic.Count(clYellow), ic.Count(clYellow, cell));
}

TEST(CanvasText, TextAlignMovesTheReferencePoint) {
    // expectLeft counts half widths: -1 is centred and -2 is right aligned.
    struct Case {
        unsigned align;
        int expectLeft;   // relative to x, in text widths: 0, -1/2, -1
        int expectTop;    // 0: cell top at y, 1: base line at y, 2: cell bottom at y
    };
    for (const Case c : {Case{TA_LEFT | TA_TOP, 0, 0}, Case{TA_RIGHT | TA_TOP, -2, 0},
                         Case{TA_CENTER | TA_BASELINE, -1, 1}, Case{TA_LEFT | TA_BOTTOM, 0, 2}}) {
        ImageCanvas ic(300, 150);
        WithText(ic);
        // With a solid brush the ink box shows the edges of the cell and not those of the letters.
        ic.canvas->Brush()->SetColor(clYellow);
        ic.canvas->SetTextAlign(c.align);
        ic.canvas->TextOut(150, 75, "Mx");
        const int w = ic.canvas->TextWidth("Mx");
        const int h = ic.canvas->TextHeight("Mx");
        const int a = ic.canvas->TextAscent();
        const TRect cell = ic.InkBox(clWhite);
        // Multiplies before halving, in whole numbers. With a width of 31, centred text starts at
        // 150 - 15 = 135 and right aligned text at 150 - 31 = 119.
        EXPECT_EQ(cell.Left, 150 + c.expectLeft * w / 2) << c.align;
        const int top = c.expectTop == 0 ? 75 : c.expectTop == 1 ? 75 - a : 75 - h;
        EXPECT_EQ(cell.Top, top) << c.align;
    }
}

TEST(CanvasText, TextRectClipsAndFillsTheRectangle) {
    ImageCanvas ic(200, 60);
    WithText(ic);
    ic.canvas->Brush()->SetColor(clAqua);
    // The text starts inside the rectangle and is much too long for it. An ink box equal to the
    // rectangle shows both that the fill reaches every side and that the letters are cut at the
    // right.
    ic.canvas->TextRect({20, 10, 60, 40}, 25, 15, "A long text that does not fit");
    EXPECT_EQ(ic.InkBox(clWhite), (TRect{20, 10, 60, 40}));
}

TEST(CanvasText, DrawTextMeasuresAlignsAndBreaks) {
    ImageCanvas ic(300, 200);
    WithText(ic);
    TRect calc{0, 0, 0, 0};
    // DT_CALCRECT writes the size into the rectangle and draws nothing, which the ink box further
    // down relies on. The ampersand marks the next letter and takes no width of its own.
    const int h = ic.canvas->DrawText("&Open file", calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.Width(), ic.canvas->TextWidth("Open file"));
    EXPECT_EQ(calc.Height(), ic.canvas->TextHeight("O"));
    EXPECT_EQ(h, calc.Height());
    TRect literal{0, 0, 0, 0};
    // With DT_NOPREFIX the ampersand is an ordinary character and counts in the width.
    ic.canvas->DrawText("&Open", literal, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(literal.Width(), ic.canvas->TextWidth("&Open"));

    // Two pixels wider than the first two words, so the third has to go to a second line.
    TRect wrapped{0, 0, ic.canvas->TextWidth("alpha beta") + 2, 0};
    ic.canvas->DrawText("alpha beta gamma", wrapped, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(wrapped.Height(), 2 * ic.canvas->TextHeight("a"));

    // Centred in a box, both ways.
    ic.canvas->Brush()->SetColor(clYellow);
    TRect box{50, 50, 250, 150};
    ic.canvas->DrawText("Centre", box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const TRect ink = ic.InkBox(clWhite);
    const int w = ic.canvas->TextWidth("Centre");
    const int th = ic.canvas->TextHeight("Centre");
    // An odd remainder goes to the right and bottom: a text 61 wide in the 200 pixel box leaves
    // 139, so 69 stay on the left and 70 on the right.
    EXPECT_EQ(ink, (TRect{50 + (200 - w) / 2, 50 + (100 - th) / 2, 50 + (200 - w) / 2 + w, 50 + (100 - th) / 2 + th}));
}

TEST(CanvasText, OrientationTurnsTheTextCounterClockwise) {
    ImageCanvas ic(200, 200);
    WithText(ic);
    ic.canvas->Brush()->SetStyle(bsClear);
    // The unit is a tenth of a degree, so 900 is a quarter turn.
    ic.canvas->Font()->SetOrientation(900);
    ic.canvas->TextOut(100, 150, "Rotated");
    // After the quarter turn the text runs upward from y = 150 and the height of its cell extends
    // to the right from x = 100. The limits below leave a pixel or two for smoothed edges.
    const TRect ink = ic.InkBox(clWhite);
    EXPECT_GT(ink.Height(), 2 * ink.Width());
    EXPECT_LE(ink.Bottom, 152);  // runs upward from the reference point
    EXPECT_GE(ink.Left, 99);     // the top of the cell turns to the left... of the base line
}

}  // namespace
