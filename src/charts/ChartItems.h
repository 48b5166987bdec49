#pragma once
// The 2-D chart's display list: item kinds, the fixed item record and the growable
// item store (count, capacity growing by the chart's allocation step, one counter per
// kind, the index of the last item shown). Charts that share data hold one store.
// Also the list operations that do not draw: selection, nearest item, re-classing,
// scaling, removal, and the extents and min/max searches over a layer's items.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Pen.h"
#include "platform/runtime/AnsiString.h"

enum TrcItem : std::uint8_t {
    tkNone, tkMarkAt, tkLine, tkLineto, tkRect, tkRectFrame, tk3DBar, tkText, tkMoveTo, tkEllipse,
    tkEverything, tkNotMoveTo, tkMoveRelPix, tkLineRelPix, tkArrow
};
inline constexpr int kItemKinds = 15;
// Bounds of an item's integer sizes: text size, arrow head and bar depth lie within
// +-kMaxItemPixels (as far as a drawn point may lie from the chart), pen widths
// within 0..kMaxLineWidth (the chart's line width is a byte).
inline constexpr int kMaxItemPixels = 30000;
inline constexpr int kMaxLineWidth = 255;

struct TrcChartItem {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    TColor Color = clBlack;
    TColor FillColor = clBlack;
    TColor ShadowColor = clBlack;
    TColor HiliteColor = clBlack;
    TPenStyle PenStyle = psSolid;
    std::int32_t DataTag = 0;
    std::int32_t LineWidth = 1;
    std::uint8_t ClassNumber = 0;
    TrcItem ElemType = tkNone;
    std::int32_t Layer = 1;
    bool Transparent = false;
    std::uint8_t FrameType = 0;
    std::array<char, 16> Text{};  // length byte, then up to 15 characters
    std::int32_t Size = 0;
    std::int32_t Depth = 0;
    std::uint8_t MarkType = 0;
};

namespace zel {

AnsiString ItemText(const TrcChartItem& item);
void SetItemText(TrcChartItem& item, const AnsiString& text);  // cut to 15 characters
// Kinds whose second point is a position (end, corner, arrow tip; half axes for 9).
bool HasSecondPoint(TrcItem kind);
bool KindMatches(TrcItem kind, TrcItem selector);
bool ClassMatches(std::uint8_t cls, std::uint8_t selector);  // 255 matches every class

// One chart's items, or the items a group of charts shares.
class ChartItemStore {
public:
    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(items_.size()); }
    int KindCount(int kind) const { return kind >= 0 && kind < kItemKinds ? kinds_[kind] : 0; }
    int lastShown = 0;
    bool Valid(int i) const { return i >= 0 && i < count_; }
    const TrcChartItem& operator[](int i) const { return items_[i]; }
    TrcChartItem& operator[](int i) { return items_[i]; }

    // Grows the capacity by allocStep when full (never below 1).
    void Append(const TrcChartItem& item, int allocStep);
    // Overwrites item i and moves one count from the old kind to the new one.
    void Replace(int i, const TrcChartItem& item);
    // Appends all of items with the capacity set to exactly the new count.
    void AppendAll(const std::vector<TrcChartItem>& items);
    void Clear();
    void Remove(int i);
    void RemoveLast();
    int RemoveByClass(std::uint8_t cls);

private:
    void CountKind(TrcItem kind, int delta);
    std::vector<TrcChartItem> items_;
    int count_ = 0;
    std::array<int, kItemKinds> kinds_{};
};

// The nearest matching item's first point to (x, y) under the metric dist(item);
// -1 and sqrt(1.7e308) when none matches (or kind is tkNone). The lower index wins ties.
struct NearestItem {
    int index = -1;
    double distance = 0;
};
template <class Metric>
NearestItem FindNearest(const ChartItemStore& store, TrcItem kind, std::uint8_t cls, Metric metric);

int MarkItemsInWindow(ChartItemStore& store, double x1, double y1, double x2, double y2, TrcItem kind,
                      std::uint8_t cls);
void MarkAllItems(ChartItemStore& store, TrcItem kind, std::uint8_t cls);
void ScaleItem(TrcChartItem& item, double factX, double shiftX, double factY, double shiftY);

struct Extents {
    double minX, minY, maxX, maxY;
};
// Extents of a layer's items widened by marginPct and to at least minRangePct of
// their centre; an empty layer gives -1..1.
Extents CalcExtents(const ChartItemStore& store, int layer, bool logX, bool logY, double marginPct,
                    double minRangePct);
// Min and max of the points strictly inside the window (layer 0: both layers).
Extents CalcMinMax(const ChartItemStore& store, int layer, double xLow, double yLow, double xHigh, double yHigh);

template <class Metric>
NearestItem FindNearest(const ChartItemStore& store, TrcItem kind, std::uint8_t cls, Metric metric) {
    NearestItem best{-1, 1.7e308};
    if (kind != tkNone) {
        for (int i = 0; i < store.Count(); ++i) {
            const TrcChartItem& it = store[i];
            if (!KindMatches(it.ElemType, kind) || !ClassMatches(it.ClassNumber, cls)) continue;
            const double d = metric(it);
            if (d < best.distance) best = {i, d};
        }
    }
    if (best.index >= 0) best.distance = std::sqrt(best.distance);
    else best.distance = std::sqrt(1.7e308);
    return best;
}

}  // namespace zel
