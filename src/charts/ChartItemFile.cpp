/*
 * Turns chart items into fixed-size records and back, and prints them as text. Writing goes
 * through EncodeItemFile, which checks the values of the whole store before EncodeItemRecord fills
 * a byte string. Reading runs the other way: DecodeItemFile cuts the bytes into records,
 * DecodeItemRecord checks and converts them one at a time, and the caller's list changes once the
 * last record has passed. Both directions share the offsets and ValueProblem, so they agree on the
 * layout and on the limits for coordinates and sizes. ItemDump stands apart and checks nothing.
 */
#include "charts/ChartItemFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace zel {
namespace {

// Field offsets of a record.
enum : int {
    // The gaps are padding: bytes 49..51 after the pen style, 62..63 after the kind, 86..87 after
    // the 16 text bytes and 97..103 after the mark type. Moving an offset changes the file format,
    // so files already written would no longer read correctly.
    oX1 = 0, oY1 = 8, oX2 = 16, oY2 = 24, oColor = 32, oFill = 36, oShadow = 40, oHilite = 44, oPen = 48,
    oTag = 52, oWidth = 56, oClass = 60, oKind = 61, oLayer = 64, oTransp = 68, oFrame = 69, oText = 70,
    oSize = 88, oDepth = 92, oMark = 96
};

// Shifting instead of copying memory fixes the byte order on any machine: 0x12345678 is stored as
// 78 56 34 12.
void PutU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint32_t GetU32(const unsigned char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}
void PutI32(unsigned char* p, std::int32_t v) { PutU32(p, static_cast<std::uint32_t>(v)); }
std::int32_t GetI32(const unsigned char* p) { return static_cast<std::int32_t>(GetU32(p)); }
// The bits pass through a 64-bit integer so that they can be written lowest byte first: 1.0, with
// the bits 0x3FF0000000000000, ends in F0 3F.
void PutDouble(unsigned char* p, double d) {
    std::uint64_t v = 0;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
double GetDouble(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    double d = 0;
    std::memcpy(&d, &v, 8);
    return d;
}

// The largest double has 309 digits before the point; with sign, point, four decimals and the
// ending zero that makes 316 characters, so the buffer holds any value.
std::string Fixed4(double v) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%1.4f", v);
    return buf;
}
std::string Point(double x, double y) { return "[" + Fixed4(x) + "/" + Fixed4(y) + "]"; }
std::string Bool(bool b) { return b ? "TRUE" : "FALSE"; }
std::string Colour(TColor c) { return HexDigits(static_cast<unsigned>(c), 8); }

// Indexed by the enum's value, so a new kind needs its name at the same position. tkNone and the
// selectors tkEverything and tkNotMoveTo have no name, and ItemDump then leaves the line out.
const char* KindName(TrcItem kind) {
    static const char* const names[kItemKinds] = {
        nullptr, "tkMarkAt", "tkLine", "tkLineTo", "tkRect", "tkRectFrame", "tk3DBar", "tkText", "tkMoveTo",
        "tkEllipse", nullptr, nullptr, "tkMoveRelPix", "tkLineRelPix", "tkArrow"};
    return kind < kItemKinds ? names[kind] : nullptr;
}

// Types outside 2..5 give null, and the dump then has no frametype line.
const char* FrameName(int frameType) {
    switch (frameType) {
        case 2: return "rbLowered";
        case 3: return "rbRaised";
        case 4: return "rbEmbossed";
        case 5: return "rbEngraved";
        default: return nullptr;
    }
}

// The second point under its label, then the fill colour (and the transparency).
void SecondPointAndFill(const TrcChartItem& it, const std::string& label, bool transparency, std::string& out) {
    out += label + Point(it.X2, it.Y2) + "\n";
    out += "fillcolor: " + Colour(it.FillColor) + "\n";
    if (transparency) out += "  transp.: " + Bool(it.Transparent) + "\n";
}

// Adds what the common lines of ItemDump lack. Size changes its meaning with the kind: it prints
// as the angle of a bar, the size of a text and the head size of an arrow. Kinds without a case,
// such as tkMoveTo, add nothing.
void DumpKindLines(const TrcChartItem& it, std::string& out) {
    auto line = [&out](const std::string& s) { out += s + "\n"; };
    switch (it.ElemType) {
        case tkMarkAt: line(" marktype: " + std::to_string(it.MarkType)); break;
        case tkLine: line(" endpoint: " + Point(it.X2, it.Y2)); break;
        case tkRect: SecondPointAndFill(it, "   corner: ", true, out); break;
        case tkRectFrame:
            SecondPointAndFill(it, "   corner: ", false, out);
            if (const char* name = FrameName(it.FrameType)) line(std::string("frametype: ") + name);
            line("shadowcol: " + Colour(it.ShadowColor));
            line("hilitecol: " + Colour(it.HiliteColor));
            break;
        case tk3DBar:
            SecondPointAndFill(it, " endpoint: ", false, out);
            line("    depth: " + std::to_string(it.Depth));
            line("    angle: " + std::to_string(it.Size));
            break;
        case tkText:
            line("     text: '" + ItemText(it).str() + "'");
            line("     size: " + std::to_string(it.Size));
            break;
        case tkEllipse:
            // X2 and Y2 of an ellipse are half axes, not a position, so they print without the
            // brackets of a point.
            line(" halfaxes: " + Fixed4(it.X2) + " " + Fixed4(it.Y2));
            line("fillcolor: " + Colour(it.FillColor));
            line("  transp.: " + Bool(it.Transparent));
            break;
        case tkArrow:
            SecondPointAndFill(it, "    arrow: ", true, out);
            line(" headsize: " + std::to_string(it.Size));
            break;
        default: break;
    }
}

// Why a value of the item cannot be drawn or kept, empty when every value can.
std::string ValueProblem(const TrcChartItem& it) {
    const struct {
        const char* name;
        double value;
    } coordinates[] = {{"X1", it.X1}, {"Y1", it.Y1}, {"X2", it.X2}, {"Y2", it.Y2}};
    // All four coordinates are checked, even for kinds that use just the first point, because the
    // record stores all four regardless of kind.
    for (const auto& c : coordinates)
        if (!std::isfinite(c.value)) return std::string("coordinate ") + c.name + " is not a finite number";
    if (it.LineWidth < 0 || it.LineWidth > kMaxLineWidth)
        return "line width " + std::to_string(it.LineWidth) + " outside 0.." + std::to_string(kMaxLineWidth);
    const struct {
        const char* name;
        std::int32_t value;
    } sizes[] = {{"size", it.Size}, {"depth", it.Depth}};
    // Negative values down to -30000 pass; the limit is on the magnitude.
    for (const auto& v : sizes)
        if (v.value < -kMaxItemPixels || v.value > kMaxItemPixels)
            return std::string(v.name) + " " + std::to_string(v.value) + " outside +-" + std::to_string(kMaxItemPixels);
    return {};
}

}  // namespace

// Fills exactly kItemRecordSize bytes, which the caller provides. It cannot report a bad value, so
// EncodeItemFile runs ValueProblem first. Clearing the record at the start is what makes the
// padding zero.
void EncodeItemRecord(const TrcChartItem& it, unsigned char* r) {
    std::memset(r, 0, kItemRecordSize);
    PutDouble(r + oX1, it.X1);
    PutDouble(r + oY1, it.Y1);
    PutDouble(r + oX2, it.X2);
    PutDouble(r + oY2, it.Y2);
    PutI32(r + oColor, it.Color);
    PutI32(r + oFill, it.FillColor);
    PutI32(r + oShadow, it.ShadowColor);
    PutI32(r + oHilite, it.HiliteColor);
    r[oPen] = static_cast<unsigned char>(it.PenStyle);
    PutI32(r + oTag, it.DataTag);
    PutI32(r + oWidth, it.LineWidth);
    r[oClass] = it.ClassNumber;
    r[oKind] = it.ElemType;
    PutI32(r + oLayer, it.Layer);
    r[oTransp] = it.Transparent ? 1 : 0;
    r[oFrame] = it.FrameType;
    // Only the used characters; the rest of the text field stays zero.
    const int n = std::min<int>(static_cast<unsigned char>(it.Text[0]), 15);
    // The capped length is written, so it passes the check in DecodeItemRecord: a length byte of
    // 200, read as unsigned, becomes 15.
    r[oText] = static_cast<unsigned char>(n);
    std::memcpy(r + oText + 1, it.Text.data() + 1, static_cast<std::size_t>(n));
    PutI32(r + oSize, it.Size);
    PutI32(r + oDepth, it.Depth);
    r[oMark] = it.MarkType;
}

// The raw bytes are checked before the conversion, since the casts to TrcItem and TPenStyle and
// the copy of the text rely on their ranges. The item is built in a local and assigned at the end,
// so a refused record leaves the caller's item as it was. On success why is empty.
bool DecodeItemRecord(const unsigned char* r, TrcChartItem& it, std::string& why) {
    if (r[oKind] >= kItemKinds) return why = "unknown item kind " + std::to_string(r[oKind]), false;
    const std::int32_t layer = GetI32(r + oLayer);
    if (layer != 1 && layer != 2) return why = "layer " + std::to_string(layer) + " is not 1 or 2", false;
    if (r[oText] > 15) return why = "text length " + std::to_string(r[oText]) + " above 15", false;
    if (r[oPen] > psInsideFrame) return why = "unknown pen style " + std::to_string(r[oPen]), false;
    if (r[oTransp] > 1) return why = "transparency byte " + std::to_string(r[oTransp]), false;
    TrcChartItem v;
    v.X1 = GetDouble(r + oX1);
    v.Y1 = GetDouble(r + oY1);
    v.X2 = GetDouble(r + oX2);
    v.Y2 = GetDouble(r + oY2);
    v.Color = GetI32(r + oColor);
    v.FillColor = GetI32(r + oFill);
    v.ShadowColor = GetI32(r + oShadow);
    v.HiliteColor = GetI32(r + oHilite);
    v.PenStyle = static_cast<TPenStyle>(r[oPen]);
    v.DataTag = GetI32(r + oTag);
    v.LineWidth = GetI32(r + oWidth);
    v.ClassNumber = r[oClass];
    v.ElemType = static_cast<TrcItem>(r[oKind]);
    v.Layer = layer;
    v.Transparent = r[oTransp] == 1;
    v.FrameType = r[oFrame];
    v.Text.fill(0);
    v.Text[0] = static_cast<char>(r[oText]);
    // The length was checked to be at most 15, so the copy stays inside the 16-byte Text behind
    // its length byte.
    std::memcpy(v.Text.data() + 1, r + oText + 1, r[oText]);
    v.Size = GetI32(r + oSize);
    v.Depth = GetI32(r + oDepth);
    v.MarkType = r[oMark];
    why = ValueProblem(v);
    if (!why.empty()) return false;
    it = v;
    return true;
}

// An empty store also gives an empty string, so a caller has to look at why to tell it from a
// refusal.
std::string EncodeItemFile(const ChartItemStore& store, std::string& why) {
    // A pass of its own, so that a bad item stops the encoding before any bytes are built.
    for (int i = 0; i < store.Count(); ++i) {
        const std::string problem = ValueProblem(store[i]);
        if (!problem.empty()) {
            why = "item " + std::to_string(i) + ": " + problem;
            return {};
        }
    }
    why.clear();
    std::string bytes(static_cast<std::size_t>(store.Count()) * kItemRecordSize, '\0');
    for (int i = 0; i < store.Count(); ++i)
        EncodeItemRecord(store[i], reinterpret_cast<unsigned char*>(bytes.data()) + std::size_t(i) * kItemRecordSize);
    return bytes;
}

// Zero bytes are a valid file and give an empty list. On failure items keeps its old contents,
// because the records are read into a separate vector that is swapped in at the end.
bool DecodeItemFile(const std::string& bytes, std::vector<TrcChartItem>& items, std::string& why) {
    if (bytes.size() % kItemRecordSize != 0) {
        why = "file length " + std::to_string(bytes.size()) + " is not a whole number of 104-byte records";
        return false;
    }
    const std::size_t n = bytes.size() / kItemRecordSize;
    // The store counts in int; with half of its range as the limit, the sum of two such counts
    // still fits.
    if (n > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2)) return why = "too many records", false;
    std::vector<TrcChartItem> read(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::string reason;
        const auto* r = reinterpret_cast<const unsigned char*>(bytes.data()) + i * kItemRecordSize;
        if (!DecodeItemRecord(r, read[i], reason)) return why = "record " + std::to_string(i) + ": " + reason, false;
    }
    items.swap(read);
    return true;
}

std::string HexDigits(unsigned value, int digits) {
    digits = std::clamp(digits, 1, 8);
    static const char hex[] = "0123456789ABCDEF";
    std::string s(static_cast<std::size_t>(digits), '0');
    // Fills from the right, four bits at a time, so higher digits are dropped: 0x1234 with 2
    // digits gives "34", and 0x1F with 4 digits gives "001F".
    for (int i = digits - 1; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = hex[value & 15];
    return s;
}

// Works on items that a file would refuse too, since no value is checked. The labels are padded on
// the left to put their colons in one column; a new label should keep to that width.
std::string ItemDump(const ChartItemStore& store) {
    std::string out;
    for (int i = 0; i < store.Count(); ++i) {
        const TrcChartItem& it = store[i];
        out += "\n------ item " + std::to_string(i) + " ------\n";
        if (const char* name = KindName(it.ElemType)) out += std::string(" elemtype: ") + name + "\n";
        out += " startpnt: " + Point(it.X1, it.Y1) + "\n";
        out += "    color: " + Colour(it.Color) + "\n";
        out += " penstyle: " + HexDigits(static_cast<unsigned>(it.PenStyle), 2) + "\n";
        out += "linewidth: " + std::to_string(it.LineWidth) + "\n";
        out += " classnum: " + std::to_string(it.ClassNumber) + "\n";
        DumpKindLines(it, out);
    }
    return out;
}

}  // namespace zel
