/*
 * Keeps a chart's display list and the operations on it that need no drawing. The vector's size is
 * the capacity and count_ says how many elements are in use, so loops run to Count() and not to
 * the vector's end. Each change of the list also moves the per-kind counters, which have to add up
 * to the items held. The free functions select items by kind and class, re-class or scale them,
 * and search a layer for its extents.
 */
#include "charts/ChartItems.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zel {

// The length byte is read as unsigned and capped, so a damaged one cannot make the text run past
// the array.
AnsiString ItemText(const TrcChartItem& item) {
    const int n = std::min<int>(static_cast<unsigned char>(item.Text[0]), 15);
    return AnsiString(item.Text.data() + 1, n);
}

void SetItemText(TrcChartItem& item, const AnsiString& text) {
    const int n = std::min(text.Length(), 15);
    // Clears the old characters first; otherwise the tail of a longer text would stay behind the
    // new one.
    item.Text.fill(0);
    item.Text[0] = static_cast<char>(n);
    if (n > 0) std::memcpy(item.Text.data() + 1, text.c_str(), static_cast<std::size_t>(n));
}

bool HasSecondPoint(TrcItem kind) {
    return kind == tkLine || kind == tkRect || kind == tkRectFrame || kind == tk3DBar || kind == tkEllipse ||
           kind == tkArrow;
}

// The two selectors are patterns rather than kinds: tkNotMoveTo accepts whatever is not tkMoveTo,
// and other selectors need an exact match.
bool KindMatches(TrcItem kind, TrcItem selector) {
    if (selector == tkEverything) return true;
    if (selector == tkNotMoveTo) return kind != tkMoveTo;
    return kind == selector;
}

bool ClassMatches(std::uint8_t cls, std::uint8_t selector) { return selector == 255 || cls == selector; }

void ChartItemStore::CountKind(TrcItem kind, int delta) {
    if (kind < kItemKinds) kinds_[kind] += delta;
}

// Grows just when full: capacity 10 with step 5 becomes 15, and a step of 0 or less still adds one
// place.
void ChartItemStore::Append(const TrcChartItem& item, int allocStep) {
    if (count_ == Capacity()) items_.resize(items_.size() + static_cast<std::size_t>(std::max(allocStep, 1)));
    items_[count_] = item;
    ++count_;
    CountKind(item.ElemType, 1);
}

void ChartItemStore::Replace(int i, const TrcChartItem& item) {
    if (!Valid(i)) return;
    // The old kind has to be counted down before the item is overwritten.
    CountKind(items_[i].ElemType, -1);
    items_[i] = item;
    CountKind(item.ElemType, 1);
}

// The resize also drops spare places: 3 items in a capacity of 10 plus 4 new ones give a capacity
// of 7.
void ChartItemStore::AppendAll(const std::vector<TrcChartItem>& items) {
    items_.resize(static_cast<std::size_t>(count_) + items.size());
    for (const TrcChartItem& item : items) {
        items_[count_++] = item;
        CountKind(item.ElemType, 1);
    }
}

void ChartItemStore::Clear() {
    // Swapping with an empty vector releases the memory, which clear() would keep.
    std::vector<TrcChartItem>().swap(items_);
    count_ = 0;
    lastShown = 0;
    kinds_.fill(0);
}

// Later items move down by one, so indices above i change. Removing the sole item goes through
// Clear and thus also releases the memory and resets lastShown.
void ChartItemStore::Remove(int i) {
    if (!Valid(i)) return;
    if (count_ == 1) {
        Clear();
        return;
    }
    CountKind(items_[i].ElemType, -1);
    std::copy(items_.begin() + i + 1, items_.begin() + count_, items_.begin() + i);
    --count_;
}

void ChartItemStore::RemoveLast() {
    if (count_ > 0) Remove(count_ - 1);
}

// Compacts in place; kept is at most i, so no unread item is overwritten. Classes 1, 2, 1, 3 with
// cls 1 leave 2, 3 and return 2. Here 255 is an ordinary class, not a wildcard.
int ChartItemStore::RemoveByClass(std::uint8_t cls) {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        if (items_[i].ClassNumber == cls) {
            CountKind(items_[i].ElemType, -1);
            continue;
        }
        items_[kept++] = items_[i];
    }
    const int removed = count_ - kept;
    count_ = kept;
    return removed;
}

// The corners may come in any order and the borders count as inside. Just an item's first point is
// tested. Class 255 is refused because it means every class when selecting.
int MarkItemsInWindow(ChartItemStore& store, double x1, double y1, double x2, double y2, TrcItem kind,
                      std::uint8_t cls) {
    if (cls == 255 || kind == tkNone) return 0;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    int marked = 0;
    for (int i = 0; i < store.Count(); ++i) {
        TrcChartItem& it = store[i];
        if (!KindMatches(it.ElemType, kind)) continue;
        if (it.X1 >= x1 && it.X1 <= x2 && it.Y1 >= y1 && it.Y1 <= y2) it.ClassNumber = cls, ++marked;
    }
    return marked;
}

void MarkAllItems(ChartItemStore& store, TrcItem kind, std::uint8_t cls) {
    if (cls == 255 || kind == tkNone) return;
    for (int i = 0; i < store.Count(); ++i) {
        if (KindMatches(store[i].ElemType, kind)) store[i].ClassNumber = cls;
    }
}

void ScaleItem(TrcChartItem& item, double factX, double shiftX, double factY, double shiftY) {
    item.X1 = factX * item.X1 + shiftX;
    item.Y1 = factY * item.Y1 + shiftY;
    if (!HasSecondPoint(item.ElemType)) return;
    item.X2 = factX * item.X2 + shiftX;
    item.Y2 = factY * item.Y2 + shiftY;
}

namespace {

// Linear 0..10 with 5 % becomes -0.5..10.5. On a logarithmic axis the margin is a share of the
// logarithmic length: 1..100 with 10 % becomes about 0.63..158.
void Widen(double& lo, double& hi, bool logarithmic, double marginPct) {
    if (!logarithmic) {
        const double d = (hi - lo) * marginPct / 100;
        lo -= d, hi += d;
        return;
    }
    if (!(lo > 0) || !(hi > 0)) return;  // no logarithm of the extents
    const double r = std::log(hi / lo);
    // hi comes first because it needs the lo from before the widening.
    hi = lo * std::exp((marginPct / 100 + 1) * r);
    lo = lo * std::exp(-r * marginPct / 100);
}

// For 99..101 and 5 %, e is 5 and exceeds the width of 2, so the range becomes 94..106. Equal ends
// are moved apart by 1 each, so the axis does not end up with no length.
void OpenToMinimum(double& lo, double& hi, double minRangePct) {
    const double m = (hi + lo) / 2;
    const double e = minRangePct * m / 100;
    if (e > std::fabs(hi - lo)) lo -= e, hi += e;
    if (lo == hi) lo -= 1, hi += 1;
}

}  // namespace

Extents CalcExtents(const ChartItemStore& store, int layer, bool logX, bool logY, double marginPct,
                    double minRangePct) {
    Extents e{1.7e308, 1.7e308, -1.7e308, -1.7e308};
    const auto take = [&e](double xlo, double ylo, double xhi, double yhi) {
        e.minX = std::min(e.minX, xlo), e.minY = std::min(e.minY, ylo);
        e.maxX = std::max(e.maxX, xhi), e.maxY = std::max(e.maxY, yhi);
    };
    bool any = false;
    for (int i = 0; i < store.Count(); ++i) {
        const TrcChartItem& it = store[i];
        if (it.Layer != layer || it.ElemType == tkMoveRelPix || it.ElemType == tkLineRelPix) continue;
        any = true;
        if (it.ElemType == tkEllipse) {
            take(it.X1 - it.X2, it.Y1 - it.Y2, it.X1 + it.X2, it.Y1 + it.Y2);
            // The centre counts as well, so that negative half axes cannot leave the minimum above
            // the maximum.
            take(it.X1, it.Y1, it.X1, it.Y1);
            continue;
        }
        take(it.X1, it.Y1, it.X1, it.Y1);
        if (HasSecondPoint(it.ElemType)) take(it.X2, it.Y2, it.X2, it.Y2);
    }
    if (!any) {
        e = {0, 0, 0, 0};
    } else {
        Widen(e.minX, e.maxX, logX, marginPct);
        Widen(e.minY, e.maxY, logY, marginPct);
    }
    OpenToMinimum(e.minX, e.maxX, minRangePct);
    OpenToMinimum(e.minY, e.maxY, minRangePct);
    return e;
}

// Points are tested one by one, so a line with one end inside contributes that end alone, and an
// ellipse contributes its centre. When no point lies inside, the start values come back with minX
// above maxX, which a caller can test for.
Extents CalcMinMax(const ChartItemStore& store, int layer, double xLow, double yLow, double xHigh, double yHigh) {
    Extents e{1.7e308, 1.7e308, -1.7e308, -1.7e308};
    const auto take = [&](double x, double y) {
        if (!(xLow < x && x < xHigh && yLow < y && y < yHigh)) return;
        e.minX = std::min(e.minX, x), e.minY = std::min(e.minY, y);
        e.maxX = std::max(e.maxX, x), e.maxY = std::max(e.maxY, y);
    };
    for (int i = 0; i < store.Count(); ++i) {
        const TrcChartItem& it = store[i];
        if (layer != 0 && it.Layer != layer) continue;
        if (it.ElemType != tkMoveRelPix && it.ElemType != tkLineRelPix) take(it.X1, it.Y1);
        if (HasSecondPoint(it.ElemType) && it.ElemType != tkEllipse) take(it.X2, it.Y2);
    }
    return e;
}

}  // namespace zel
