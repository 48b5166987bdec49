// Text output of TCanvas: TextOut, TextRect, DrawText and the font metrics.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QTransform>

#include "platform/graphics/CanvasPrivate.h"
#include "platform/graphics/GraphicsMath.h"

using namespace fw::detail;

namespace fw::detail {

namespace {

// Whether the system has a font family. The font database asks fontconfig anew at
// every look-up (a substitution of about a million instructions), and every canvas
// that builds its font looks its family up: the answer is kept per family, until
// the application's fonts change or another application object runs. The database
// is asked outside the lock (a change of fonts it reports then clears the answers
// without waiting), and an answer that a change overtook is not kept.
struct FamilyAnswers {
    std::mutex lock;
    QHash<QString, bool> installed;
    unsigned generation = 0;  // counts the clearings
    QPointer<QGuiApplication> watched;

    void Clear() {
        installed.clear();
        ++generation;
    }
};

bool FamilyInstalled(const QString& family) {
    static FamilyAnswers answers;
    unsigned generation;
    {
        std::lock_guard<std::mutex> guard(answers.lock);
        if (answers.watched != qGuiApp) {
            answers.Clear();
            answers.watched = qGuiApp;
            if (qGuiApp)
                QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp, [] {
                    std::lock_guard<std::mutex> changed(answers.lock);
                    answers.Clear();
                });
        }
        if (const auto it = answers.installed.constFind(family); it != answers.installed.constEnd())
            return it.value();
        generation = answers.generation;
    }
    const bool installed = QFontDatabase::hasFamily(family);
    std::lock_guard<std::mutex> guard(answers.lock);
    if (qGuiApp && answers.generation == generation) answers.installed.insert(family, installed);
    return installed;
}

// The installed family for a font name: the mapped face, or for a name this system
// does not have, DejaVu Sans (DejaVu Sans Mono for fixed pitch).
QString InstalledFamily(const TFont& font) {
    const QString family = ToQString(FontFamilyFor(font.Name()));
    if (FamilyInstalled(family)) return family;
    return font.Pitch() == fpFixed ? QStringLiteral("DejaVu Sans Mono") : QStringLiteral("DejaVu Sans");
}

QFont BuildFont(const TFont& font, int deviceDpi, bool monochrome, const QPaintDevice* device) {
    QFont f(InstalledFamily(font));
    const bool fixed = font.Pitch() == fpFixed;
    f.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    f.setFixedPitch(fixed);
    f.setBold(font.Style().Contains(fsBold));
    f.setItalic(font.Style().Contains(fsItalic));
    f.setUnderline(font.Style().Contains(fsUnderline));
    f.setStrikeOut(font.Style().Contains(fsStrikeOut));
    f.setKerning(false);
    if (monochrome) f.setStyleStrategy(QFont::NoAntialias);
    int height = font.Height();
    if (height == 0) height = -MulDiv(8, font.PixelsPerInch(), 72);
    const int pixels = std::max(1, MulDiv(std::abs(height), deviceDpi, font.PixelsPerInch()));
    f.setPixelSize(pixels);
    if (height > 0) {
        // A positive height is the whole cell: scale the character size to fit it.
        const QFontMetricsF m(f, device);
        const double cell = m.ascent() + m.descent();
        if (cell > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels * pixels / cell))));
    }
    return f;
}

const QPaintDevice* MetricsDevice(const TCanvas& c) {
    if (QImage* image = CanvasAccess::Image(c)) return image->isNull() ? nullptr : image;
    if (QPainter* p = CanvasAccess::DevicePainter(c)) return p->device();
    return nullptr;
}

}  // namespace

const QFont& CanvasAccess::Font(const TCanvas& c) {
    const QPaintDevice* device = MetricsDevice(c);
    const int surfaceDpi = device != nullptr ? device->logicalDpiY() : 0;
    if (!c.textCache_ || !c.textCache_->BuiltFor(c.dpiY_, c.Monochrome(), surfaceDpi)) {
        auto cache = std::make_unique<CanvasTextCache>(*c.Font(), c.dpiY_, c.Monochrome(), surfaceDpi);
        cache->font = BuildFont(*c.Font(), c.dpiY_, c.Monochrome(), device);
        cache->metrics = QFontMetricsF(cache->font, device);
        c.textCache_ = std::move(cache);
    }
    return c.textCache_->font;
}

const QFontMetricsF& CanvasAccess::Metrics(const TCanvas& c) {
    Font(c);
    return c.textCache_->metrics;
}

}  // namespace fw::detail

namespace {

int Ascent(const QFontMetricsF& m) { return static_cast<int>(std::lround(m.ascent())); }
int CellHeight(const QFontMetricsF& m) {
    return Ascent(m) + static_cast<int>(std::lround(m.descent()));
}
int Advance(const QFontMetricsF& m, const QString& s) {
    return s.isEmpty() ? 0 : static_cast<int>(std::lround(m.horizontalAdvance(s)));
}

// The width of a line of text in the canvas's font, remembered for the next time.
int LineWidth(const TCanvas& canvas, const QString& s) {
    CanvasTextCache& cache = CanvasAccess::TextCache(canvas);
    if (const auto known = cache.widths.constFind(s); known != cache.widths.constEnd()) return known.value();
    const int width = Advance(cache.metrics, s);
    if (cache.widths.size() >= CanvasTextCache::kRememberedWidths) cache.widths.clear();
    cache.widths.insert(s, width);
    return width;
}

// One line of text whose cell's top-left lies at offset (dx, dy) from the reference
// point ref (logical coordinates); the font's orientation turns it round ref.
struct TextLine {
    QString text;
    TPoint ref;
    int dx = 0;
    int dy = 0;
    int width = 0;
    int underline = -1;  // index of the character underlined by a '&' prefix
    bool rightToLeft = false;  // read right to left (within the same cell)
};

// True when the line's reference point lies so far from the clip that no part of
// the line (of any turn) can reach it: such text is not handed to the painter, whose
// glyph positions would overflow.
bool FarFromClip(const TCanvas& canvas, const TextLine& line, int height) {
    const TRect clip = CanvasAccess::DeviceClip(canvas);
    const TPoint o = canvas.Origin();
    const std::int64_t reach = std::int64_t{std::abs(line.width)} + std::abs(line.dx) + std::abs(line.dy) +
                               4 * std::int64_t{height} + 64;
    const std::int64_t x = std::int64_t{line.ref.x} + o.x;
    const std::int64_t y = std::int64_t{line.ref.y} + o.y;
    return x < clip.Left - reach || x > clip.Right + reach || y < clip.Top - reach || y > clip.Bottom + reach;
}

// How far the font's glyphs may reach out of a line's cell: sideways their widest
// overhang (a negative bearing: italics, a leaning stroke), up and down a quarter of
// the cell (accents above capitals, low tails), at least a pixel each way.
const CanvasTextCache& InkReach(const TCanvas& canvas) {
    CanvasTextCache& cache = CanvasAccess::TextCache(canvas);
    if (!cache.reachKnown) {
        const QFontMetricsF& m = cache.metrics;
        const double vertical = std::ceil((m.ascent() + m.descent()) / 4);
        cache.reachLeft = 1 + std::ceil(std::max(0.0, -m.minLeftBearing()));
        cache.reachRight = 1 + std::ceil(std::max(0.0, -m.minRightBearing()));
        cache.reachUp = 1 + vertical;
        cache.reachDown = 1 + vertical;
        cache.reachKnown = true;
    }
    return cache;
}

// Paints the line; returns the device rectangle it may have touched. The painter's
// transform is as it was afterwards; its font and pen are the canvas's.
TRect PaintLine(TCanvas& canvas, QPainter& p, const TextLine& line, bool opaqueCell) {
    const QFontMetricsF& m = CanvasAccess::Metrics(canvas);
    const int ascent = Ascent(m);
    const int height = CellHeight(m);
    if (FarFromClip(canvas, line, height)) return {};
    const QTransform outer = p.transform();
    QTransform at = outer;
    at.translate(line.ref.x, line.ref.y);
    // A turned line is drawn in a transform turned round its reference point; a level
    // one at its place in the painter's own transform, which a document device (a
    // PDF) then carries once for all the lines rather than once for each.
    const double angle = canvas.Font()->Orientation() / 10.0;
    QPointF place(line.ref.x, line.ref.y);
    if (angle != 0) {
        at.rotate(-angle);
        p.setTransform(at);
        place = QPointF(0, 0);
    }
    const Qt::LayoutDirection direction = p.layoutDirection();
    if (line.rightToLeft) p.setLayoutDirection(Qt::RightToLeft);
    const QRectF cell(line.dx, line.dy, line.width, height);
    if (opaqueCell) p.fillRect(cell.translated(place), ToQColor(CanvasAccess::DevicePixel(canvas, canvas.BkColor())));
    const QColor color = ToQColor(CanvasAccess::DevicePixel(canvas, canvas.TextColor()));
    p.setFont(CanvasAccess::Font(canvas));
    p.setPen(color);
    const QPointF baseline(line.dx, line.dy + ascent);
    p.drawText(baseline + place, line.text);
    if (line.underline >= 0 && line.underline < line.text.size()) {
        const double x = line.dx + m.horizontalAdvance(line.text.left(line.underline));
        const double w = m.horizontalAdvance(line.text.mid(line.underline, 1));
        const double thickness = std::max(1.0, std::round(m.lineWidth()));
        p.fillRect(QRectF(x, baseline.y() + std::max(1.0, std::round(m.underlinePos())), w, thickness).translated(place),
                   color);
    }
    const CanvasTextCache& reach = InkReach(canvas);
    const QRectF ink = cell.adjusted(-reach.reachLeft, -reach.reachUp, reach.reachRight, reach.reachDown);
    // The transform holds the canvas's origin: this is the device area.
    const QRect device = at.mapRect(ink).toAlignedRect();
    if (angle != 0) p.setTransform(outer);
    if (line.rightToLeft) p.setLayoutDirection(direction);
    return ToTRect(device);
}

// Reference-point offsets of a text cell for the canvas's TextAlign.
void AlignCell(unsigned align, int width, const QFontMetricsF& m, int& dx, int& dy) {
    switch (align & (TA_CENTER | TA_RIGHT)) {
        case TA_CENTER: dx = -width / 2; break;
        case TA_RIGHT: dx = -width; break;
        default: dx = 0; break;
    }
    switch (align & TA_BASELINE) {
        case TA_BASELINE: dy = -Ascent(m); break;
        case TA_BOTTOM: dy = -CellHeight(m); break;
        default: dy = 0; break;
    }
}

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
QString StripPrefix(const QString& text, int& underline) {
    QString out;
    underline = -1;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
            if (text[i] != QLatin1Char('&')) underline = static_cast<int>(out.size());
        }
        out += text[i];
    }
    return out;
}

QString ExpandTabs(const QString& text, const QFontMetricsF& m) {
    if (!text.contains(QLatin1Char('\t'))) return text;
    // Tab stops every eight average character widths.
    const double stop = 8 * m.averageCharWidth();
    const double space = std::max(1.0, m.horizontalAdvance(QLatin1Char(' ')));
    QString out;
    for (QChar ch : text) {
        if (ch != QLatin1Char('\t')) {
            out += ch;
            continue;
        }
        const double at = m.horizontalAdvance(out);
        const double next = (std::floor(at / stop) + 1) * stop;
        const int spaces = std::max(1, static_cast<int>(std::lround((next - at) / space)));
        out += QString(spaces, QLatin1Char(' '));
    }
    return out;
}

// Breaks a paragraph into lines no wider than width, at spaces where possible.
std::vector<QString> WrapWords(const QString& paragraph, const QFontMetricsF& m, int width) {
    std::vector<QString> lines;
    QString line;
    const QStringList words = paragraph.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        const QString candidate = line.isEmpty() && i == 0 ? words[i] : line + QLatin1Char(' ') + words[i];
        if (!line.isEmpty() && Advance(m, candidate) > width) {
            lines.push_back(line);
            line = words[i];
        } else {
            line = candidate;
        }
    }
    lines.push_back(line);
    return lines;
}

}  // namespace

int TCanvas::TextWidth(const AnsiString& text) const {
    return LineWidth(*this, ToQString(text));
}

int TCanvas::TextHeight(const AnsiString&) const { return CellHeight(CanvasAccess::Metrics(*this)); }

int TCanvas::TextAscent() const { return Ascent(CanvasAccess::Metrics(*this)); }

int TCanvas::TextExternalLeading() const {
    return static_cast<int>(std::lround(std::max(0.0, CanvasAccess::Metrics(*this).leading())));
}

void TCanvas::TextOut(int x, int y, const AnsiString& text) {
    RequireTarget();
    if (deviceWidth_ <= 0 || deviceHeight_ <= 0) return;
    Changing();
    TextLine line;
    line.text = ToQString(text);
    line.ref = (textAlign_ & TA_UPDATECP) ? penPos_ : TPoint{x, y};
    line.rightToLeft = (textAlign_ & TA_RTLREADING) != 0;
    const QFontMetricsF& m = CanvasAccess::Metrics(*this);
    line.width = LineWidth(*this, line.text);
    AlignCell(textAlign_, line.width, m, line.dx, line.dy);
    TRect touched;
    {
        CanvasPainter p(*this);
        touched = PaintLine(*this, *p, line, bkMode_ == OPAQUE);
    }
    Painted(IntersectRects(touched, DeviceClip()));
    penPos_ = {HeldSum(line.ref.x, line.width), line.ref.y};
    Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const AnsiString& text) {
    RequireTarget();
    if (deviceWidth_ <= 0 || deviceHeight_ <= 0) return;
    Changing();
    TextLine line;
    line.text = ToQString(text);
    line.ref = {x, y};
    line.rightToLeft = (textAlign_ & TA_RTLREADING) != 0;
    const QFontMetricsF& m = CanvasAccess::Metrics(*this);
    line.width = LineWidth(*this, line.text);
    AlignCell(textAlign_, line.width, m, line.dx, line.dy);
    const TRect deviceRect = OffsetRect(rect, origin_.x, origin_.y);
    {
        CanvasPainter p(*this);
        // The box's far edges held to just outside the clip (the painter takes no huge boxes).
        const QRect box = ToQRect(HeldNearClip(*this, rect, 2));
        p->setClipRect(box, Qt::IntersectClip);
        if (brush_->Style() != bsClear) p->fillRect(box, ToQColor(DevicePixel(bkColor_)));
        PaintLine(*this, *p, line, bkMode_ == OPAQUE);
    }
    Painted(IntersectRects(deviceRect, DeviceClip()));
    Changed();
}

int TCanvas::DrawText(const AnsiString& text, TRect& rect, unsigned flags) {
    const QFontMetricsF& m = CanvasAccess::Metrics(*this);
    const int lineHeight = CellHeight(m);
    const bool single = (flags & DT_SINGLELINE) != 0;
    // Sizes in 64 bits: the box may span the whole int range.
    const std::int64_t wideWidth = std::int64_t{rect.Right} - rect.Left;
    const std::int64_t wideHeight = std::int64_t{rect.Bottom} - rect.Top;
    const int width = HeldToInt(wideWidth);

    // Lines with their prefix underline.
    std::vector<TextLine> lines;
    QString all = ToQString(text);
    if (single) all.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    else all.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = single ? QStringList{all} : all.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        int underline = -1;
        QString clean = (flags & DT_NOPREFIX) ? paragraph : StripPrefix(paragraph, underline);
        if (flags & DT_EXPANDTABS) clean = ExpandTabs(clean, m);
        std::vector<QString> pieces;
        if ((flags & DT_WORDBREAK) && !single) pieces = WrapWords(clean, m, width);
        else pieces.push_back(clean);
        int consumed = 0;
        for (QString& piece : pieces) {
            TextLine line;
            if ((flags & DT_END_ELLIPSIS) && Advance(m, piece) > width)
                piece = m.elidedText(piece, Qt::ElideRight, width);
            line.text = piece;
            line.rightToLeft = (flags & DT_RTLREADING) != 0;
            line.width = Advance(m, piece);
            if (underline >= consumed && underline < consumed + piece.size()) line.underline = underline - consumed;
            consumed += static_cast<int>(piece.size()) + 1;
            lines.push_back(line);
        }
    }

    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, line.width);
    const int total = lineHeight * static_cast<int>(lines.size());
    if (flags & DT_CALCRECT) {
        rect.Right = HeldSum(rect.Left, widest);
        rect.Bottom = HeldSum(rect.Top, total);
        return total;
    }

    RequireTarget();
    if (deviceWidth_ <= 0 || deviceHeight_ <= 0) return total;
    Changing();
    int top = rect.Top;
    if (single && (flags & DT_VCENTER)) top = HeldSum(rect.Top, (wideHeight - lineHeight) / 2);
    else if (single && (flags & DT_BOTTOM)) top = HeldSum(rect.Bottom, -std::int64_t{lineHeight});
    TRect touched;
    {
        CanvasPainter p(*this);
        if (!(flags & DT_NOCLIP)) p->setClipRect(ToQRect(HeldNearClip(*this, rect, 2)), Qt::IntersectClip);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            TextLine& line = lines[i];
            int left = rect.Left;
            if (flags & DT_CENTER) left = HeldSum(rect.Left, (wideWidth - line.width) / 2);
            else if (flags & DT_RIGHT) left = HeldSum(rect.Right, -std::int64_t{line.width});
            line.ref = {left, HeldSum(top, static_cast<std::int64_t>(i) * lineHeight)};
            touched = UnionRects(touched, PaintLine(*this, *p, line, bkMode_ == OPAQUE));
        }
    }
    if (!(flags & DT_NOCLIP)) touched = IntersectRects(touched, OffsetRect(rect, origin_.x, origin_.y));
    Painted(IntersectRects(touched, DeviceClip()));
    Changed();
    return HeldToInt(std::int64_t{top} - rect.Top + total);
}
