/*
 * Turns 24-bit pixels, stored blue, green, red, into one palette index per pixel and a colour
 * table of up to 256 entries. ReduceTo8Bits prepares the zeroed index rows, limits the colour
 * count and hands over to one reducer chosen by the method. The fixed reducers write a set table
 * and compute each index arithmetically, partly through the ColorLevels tables. The histogram and
 * median-cut reducers read the whole image first to pick colours, then pass over it again to
 * assign indices. Each reducer stores its indices through MapPixels, so the table layout and the
 * index formula must agree.
 */
#include "platform/graphics/ColorReduction.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace fw::graphics {
namespace {

// Maps each byte value to the index of the closest level. The strict comparison gives a tie to the
// lower level: with kEight, 18 is equally far from 0 and 36 and gets index 0.
template <std::size_t N>
std::array<std::uint8_t, 256> NearestLevel(const std::array<int, N>& levels) {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < N; ++i)
            if (std::abs(levels[i] - v) < std::abs(levels[best] - v)) best = i;
        table[v] = static_cast<std::uint8_t>(best);
    }
    return table;
}

// Each list divides 0..255 into equal steps, rounded to whole numbers with halves going up: the
// step of 42.5 in kSeven gives 43, 85, 128.
constexpr std::array<int, 4> kFour{0, 85, 170, 255};
constexpr std::array<int, 6> kSix{0, 51, 102, 153, 204, 255};
constexpr std::array<int, 7> kSeven{0, 43, 85, 128, 170, 213, 255};
constexpr std::array<int, 8> kEight{0, 36, 73, 109, 146, 182, 219, 255};

// Rows are padded to a multiple of four bytes: a width of 5 takes 16 bytes at 24 bits and 8 bytes
// at 8 bits.
std::size_t Stride24(int width) { return (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4; }
std::size_t Stride8(int width) { return (static_cast<std::size_t>(width) + 3) / 4 * 4; }

// Table entries are stored blue first, so the red argument lands at offset 2; code that reads the
// table back must use the same offsets.
void SetEntry(ReducedPixels& out, int index, int red, int green, int blue, int fourth = 0) {
    out.table[4 * index] = static_cast<std::uint8_t>(blue);
    out.table[4 * index + 1] = static_cast<std::uint8_t>(green);
    out.table[4 * index + 2] = static_cast<std::uint8_t>(red);
    out.table[4 * index + 3] = static_cast<std::uint8_t>(fourth);
}

// Calls map(blue, green, red, x, y) for each pixel and stores its index.
template <class Map>
void MapPixels(const std::uint8_t* rows24, int width, int height, ReducedPixels& out, Map map) {
    // Input and output rows have different strides but the same row order. Padding bytes in the
    // output are not written and keep the zero they were allocated with.
    const std::size_t in = Stride24(width);
    const std::size_t to = Stride8(width);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = rows24 + in * static_cast<std::size_t>(y);
        std::uint8_t* d = out.rows.data() + to * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) d[x] = map(s[3 * x], s[3 * x + 1], s[3 * x + 2], x, y);
    }
}

void Trunc784(const std::uint8_t* rows, int width, int height, ReducedPixels& out) {
    const ColorLevelTables& t = ColorLevels();
    // Every byte starts at 128, so entries 224 to 255 stay mid-grey; SetEntry overwrites the
    // others, their fourth byte becoming 0.
    out.table.fill(128);
    for (int r = 0; r < 7; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b) SetEntry(out, (r * 8 + g) * 4 + b, kSeven[r], kEight[g], kFour[b]);
    MapPixels(rows, width, height, out, [&](int b, int g, int r, int, int) {
        // Must match the numbering of the table loop. Red 200, green 100, blue 50 give levels 5, 3
        // and 1, so the index is (5 * 8 + 3) * 4 + 1 = 173, whose entry is 213, 109, 85.
        return static_cast<std::uint8_t>((t.seven[r] * 8 + t.eight[g]) * 4 + t.four[b]);
    });
    out.usedColors = 224;
}

void Trunc666(const std::uint8_t* rows, int width, int height, ReducedPixels& out) {
    const ColorLevelTables& t = ColorLevels();
    out.table.fill(128);
    // Six levels per channel give 6 * 6 * 6 = 216 entries, the last at (5 * 6 + 5) * 6 + 5 = 215.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) SetEntry(out, (r * 6 + g) * 6 + b, kSix[r], kSix[g], kSix[b]);
    MapPixels(rows, width, height, out, [&](int b, int g, int r, int, int) {
        return static_cast<std::uint8_t>((t.six[r] * 6 + t.six[g]) * 6 + t.six[b]);
    });
    out.usedColors = 216;
}

// Each pixel keeps just one of its channels, chosen by its diagonal, so three neighbours in a row
// together carry red, green and blue. The table holds 64 shades of each primary in blocks starting
// at 0, 64 and 128; red 200 becomes index 50, whose entry is red 200 again.
void Tripel(const std::uint8_t* rows, int width, int height, ReducedPixels& out) {
    for (int i = 0; i < 64; ++i) {
        SetEntry(out, i, 4 * i, 0, 0);
        SetEntry(out, 64 + i, 0, 4 * i, 0);
        SetEntry(out, 128 + i, 0, 0, 4 * i);
    }
    MapPixels(rows, width, height, out, [](int b, int g, int r, int x, int y) {
        switch ((x + y) % 3) {
        case 0: return static_cast<std::uint8_t>(r / 4);
        case 1: return static_cast<std::uint8_t>(64 + g / 4);
        default: return static_cast<std::uint8_t>(128 + b / 4);
        }
    });
}

void Grayscale(const std::uint8_t* rows, int width, int height, ReducedPixels& out) {
    for (int i = 0; i < 256; ++i) SetEntry(out, i, i, i, i);
    MapPixels(rows, width, height, out, [](int b, int g, int r, int, int) {
        // The weights add up to 256, so white gives exactly 255 and the result always fits a byte.
        // Entry i is the grey i, so the index is the brightness itself.
        return static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b) / 256);
    });
}

// --- Popularity histogram ------------------------------------------------------------

constexpr int kHistogramEntries = 2049;
// More slots than kHistogramEntries, so probing always meets an empty slot and Find ends.
constexpr int kHashSlots = 5191;
// Cannot clash with an entry number, as those stop at 2048.
constexpr std::uint16_t kEmptySlot = 0xFFFF;

// Counts the distinct masked colours of an image in an open-addressed hash table. Slots hold
// indices into entries, which stay in order of first appearance. Count must run before Find,
// because it is what marks the slots empty.
struct Histogram {
    struct Entry {
        std::uint8_t blue, green, red;
        std::uint32_t count;
        std::uint8_t paletteIndex;
        bool chosen;
    };
    // Bits of each channel that still tell colours apart. A pixel must be masked with the same
    // values for counting and for look-up.
    std::uint8_t maskRed = 255, maskGreen = 255, maskBlue = 255;
    std::vector<Entry> entries;
    std::array<std::uint16_t, kHashSlots> hashSlots{};

    // The slot of a masked colour: its entry's, or the empty one where it belongs.
    int Find(int r, int g, int b) const {
        // The product is at most 510 * 510 * 510 = 132651000, which fits an int. It is the same
        // for any permutation of the channels, so such colours collide and are separated by the
        // linear probing below.
        int slot = ((r + g) * (g + b) * (b + r)) % kHashSlots;
        while (hashSlots[slot] != kEmptySlot) {
            const Entry& e = entries[hashSlots[slot]];
            if (e.red == r && e.green == g && e.blue == b) break;
            slot = slot + 1 == kHashSlots ? 0 : slot + 1;
        }
        return slot;
    }

    // Returns false as soon as a colour beyond the 2049th turns up. The counts are then partial,
    // so the caller has to coarsen the masks and count again from the first row.
    bool Count(const std::uint8_t* rows, int width, int height) {
        entries.clear();
        hashSlots.fill(kEmptySlot);
        const std::size_t in = Stride24(width);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* s = rows + in * static_cast<std::size_t>(y);
            for (int x = 0; x < width; ++x) {
                const int b = s[3 * x] & maskBlue, g = s[3 * x + 1] & maskGreen, r = s[3 * x + 2] & maskRed;
                const int slot = Find(r, g, b);
                if (hashSlots[slot] != kEmptySlot) {
                    ++entries[hashSlots[slot]].count;
                    continue;
                }
                if (static_cast<int>(entries.size()) == kHistogramEntries) return false;
                hashSlots[slot] = static_cast<std::uint16_t>(entries.size());
                entries.push_back(Entry{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                                        static_cast<std::uint8_t>(r), 1, 0, false});
            }
        }
        return true;
    }

    // Drops the lowest remaining bit of one channel: green when its mask is above red's,
    // else blue when red's is at most blue's, else red.
    void Coarsen() {
        // From equal masks the bits go in the order blue, red, green: 255 * 2 = 510 is cut to a
        // byte, 254. After at most 13 calls 11 bits remain, hence at most 2048 colours, which
        // Count accepts; that bounds the caller's loop.
        if (maskGreen > maskRed) maskGreen = static_cast<std::uint8_t>(maskGreen * 2);
        else if (maskRed <= maskBlue) maskBlue = static_cast<std::uint8_t>(maskBlue * 2);
        else maskRed = static_cast<std::uint8_t>(maskRed * 2);
    }
};

void HistogramReduce(const std::uint8_t* rows, int width, int height, int colors, ReducedPixels& out) {
    // Recounted with ever coarser masks until the distinct colours fit. The palette is made of
    // masked colours, so after coarsening their low bits are zero.
    auto histogram = std::make_unique<Histogram>();
    while (!histogram->Count(rows, width, height)) histogram->Coarsen();
    auto& entries = histogram->entries;
    int chosen = 0;
    for (; chosen < colors && chosen < static_cast<int>(entries.size()); ++chosen) {
        // Picks the most frequent colour not yet taken; on a tie the one seen first in the image
        // wins.
        std::size_t best = 0;
        for (std::size_t i = 1; i < entries.size(); ++i)
            if (entries[i].count > entries[best].count) best = i;
        Histogram::Entry& e = entries[best];
        SetEntry(out, chosen, e.red, e.green, e.blue);
        e.paletteIndex = static_cast<std::uint8_t>(chosen);
        e.chosen = true;
        // Takes the entry out of the running: every unchosen entry still has a count of at least
        // 1.
        e.count = 0;
    }
    for (int p = chosen; p < 256; ++p) SetEntry(out, p, 128, 128, 128);
    for (Histogram::Entry& e : entries) {
        if (e.chosen) continue;
        // Above the largest possible squared distance, 3 * 255 * 255 = 195075, so the first
        // palette entry is always accepted and paletteIndex is always set. Later entries must be
        // strictly closer.
        int bestDistance = 196608;
        for (int p = 0; p < chosen; ++p) {
            const int dr = e.red - out.table[4 * p + 2], dg = e.green - out.table[4 * p + 1],
                      db = e.blue - out.table[4 * p];
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                e.paletteIndex = static_cast<std::uint8_t>(p);
            }
        }
    }
    const Histogram& h = *histogram;
    MapPixels(rows, width, height, out, [&](int b, int g, int r, int, int) {
        // Every pixel was counted under these masks, so Find always lands on an occupied slot
        // here.
        const int slot = h.Find(r & h.maskRed, g & h.maskGreen, b & h.maskBlue);
        return h.entries[h.hashSlots[slot]].paletteIndex;
    });
}

// --- Median cut ------------------------------------------------------------------------

struct Cell {
    std::uint8_t component[3];  // red, green, blue high nibbles
    std::uint32_t count = 0;
    // Palette index of the box that finally holds the cell; filled in after the last split.
    int box = 0;
    // Next cell in the same box's list, or -1 at the end.
    int next = -1;
};

// A group of occupied cells, linked from head through Cell::next. base and range give its extent
// per channel on the 0..255 scale and decide which box is split next.
struct Box {
    int base[3] = {0, 0, 0};
    int range[3] = {255, 255, 255};
    std::uint32_t cellCount = 0;
    std::uint64_t pixelCount = 0;
    int head = -1;
};

// Sorts cell numbers by one component; equal keys end in a fixed order (see the
// partition and the insertion rule), so that the boxes come out the same every time.
void SortCells(int* cells, int n, const std::vector<Cell>& all, int c) {
    const auto key = [&](int cell) { return all[cell].component[c]; };
    // Partitions around the middle key: cells before i have keys no greater than the pivot, cells
    // from i on no smaller. Both parts must be non-empty, or the recursion would not shrink.
    if (n >= 8) {
        const int pivot = key(cells[n / 2]);
        int i = 0, j = n - 1;
        for (;;) {
            while (key(cells[i]) < pivot) ++i;
            while (key(cells[j]) > pivot) --j;
            if (i >= j) break;
            std::swap(cells[i], cells[j]);
            ++i;
            --j;
        }
        if (i > 0 && i < n) {
            SortCells(cells, i, all, c);
            SortCells(cells + i, n - i, all, c);
            return;
        }
    }
    for (int k = 1; k < n; ++k) {
        const int cell = cells[k];
        int m = k;
        // Comparing with >= moves a cell ahead of earlier ones with an equal key, so A, B with
        // equal keys end as B, A. This affects which cells fall on each side of a cut.
        while (m > 0 && key(cells[m - 1]) >= key(cell)) {
            cells[m] = cells[m - 1];
            --m;
        }
        cells[m] = cell;
    }
}

// Groups pixels into 4096 cells by the high four bits of each channel, then splits boxes of cells
// until there are enough colours or no box can be divided.
void MedianCut(const std::uint8_t* rows, int width, int height, int colors, ReducedPixels& out) {
    std::vector<Cell> cells(4096);
    for (int n = 0; n < 4096; ++n) {
        cells[n].component[0] = static_cast<std::uint8_t>(n >> 8);
        cells[n].component[1] = static_cast<std::uint8_t>((n >> 4) & 15);
        cells[n].component[2] = static_cast<std::uint8_t>(n & 15);
    }
    const std::size_t in = Stride24(width);
    // Gives the cell number set up above: red 200, green 100, blue 50 have high nibbles 12, 6 and
    // 3, so the cell is 12 * 256 + 6 * 16 + 3 = 3171.
    const auto cellOf = [](int b, int g, int r) { return (r & 0xF0) * 16 + (g & 0xF0) + b / 16; };
    for (int y = height - 1; y >= 0; --y) {
        const std::uint8_t* s = rows + in * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) ++cells[cellOf(s[3 * x], s[3 * x + 1], s[3 * x + 2])].count;
    }
    // Sized for the largest colour count up front, as the references and link pointers into boxes
    // and cells must stay valid while boxes are split.
    std::vector<Box> boxes(256);
    int* tail = &boxes[0].head;
    for (int n = 0; n < 4096; ++n) {
        if (cells[n].count == 0) continue;
        *tail = n;
        tail = &cells[n].next;
        ++boxes[0].cellCount;
    }
    boxes[0].pixelCount = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    int made = 1;
    std::vector<int> sortArray(4096);
    while (made < colors) {
        // Splits the box with the longest side among those with at least two cells; on a tie the
        // earlier box wins, then red before green before blue.
        int chosen = -1, component = 0, largest = -1;
        for (int b = 0; b < made; ++b) {
            if (boxes[b].cellCount <= 1) continue;
            for (int c = 0; c < 3; ++c)
                if (boxes[b].range[c] > largest) {
                    largest = boxes[b].range[c];
                    chosen = b;
                    component = c;
                }
        }
        if (chosen < 0) break;
        Box& box = boxes[chosen];
        int n = 0;
        for (int cell = box.head; cell >= 0; cell = cells[cell].next) sortArray[n++] = cell;
        SortCells(sortArray.data(), n, cells, component);
        // Adds cells to the lower part while it stays within half the pixels, but leaves at least
        // one cell for the upper. Counts 10, 20, 30, 40 have half 50: 10 + 20 fits, 30 more would
        // not, so the cut falls after two cells.
        const std::int64_t half = static_cast<std::int64_t>(box.pixelCount / 2);
        std::int64_t lowerPixels = cells[sortArray[0]].count;
        int lowerEnd = 1;  // cells [0, lowerEnd) form the lower part
        while (lowerEnd < n - 1 && half - lowerPixels - static_cast<std::int64_t>(cells[sortArray[lowerEnd]].count) >= 0)
            lowerPixels += cells[sortArray[lowerEnd++]].count;
        Box& upper = boxes[made];
        // Copied before relinking so that the new box inherits base and range in the two channels
        // that are not cut.
        upper = box;
        const auto relink = [&](Box& target, int from, int to) {
            target.head = -1;
            target.cellCount = 0;
            target.pixelCount = 0;
            int* link = &target.head;
            for (int k = from; k < to; ++k) {
                *link = sortArray[k];
                link = &cells[sortArray[k]].next;
                ++target.cellCount;
                target.pixelCount += cells[sortArray[k]].count;
            }
            *link = -1;
        };
        relink(box, 0, lowerEnd);
        relink(upper, lowerEnd, n);
        const int lowerEdge = 16 * cells[sortArray[lowerEnd - 1]].component[component];
        const int upperEdge = 16 * cells[sortArray[lowerEnd]].component[component];
        // The range is worked out before base changes, since it needs the old one. Cutting 0..255
        // between nibbles 6 and 7 gives the upper box base 112 and range 143, the lower box range
        // 96.
        upper.range[component] = upper.base[component] + upper.range[component] - upperEdge;
        upper.base[component] = upperEdge;
        box.range[component] = lowerEdge - box.base[component];
        ++made;
    }
    for (int p = made; p < colors; ++p) SetEntry(out, p, 0, 0, 0);
    for (int b = 0; b < made; ++b) {
        if (boxes[b].cellCount == 0) continue;
        int sum[3] = {0, 0, 0};
        for (int cell = boxes[b].head; cell >= 0; cell = cells[cell].next) {
            cells[cell].box = b;
            for (int c = 0; c < 3; ++c) sum[c] += cells[cell].component[c];
        }
        int rgb[3];
        // Averages over cells, not pixels: a cell counts once however many pixels it holds. A lone
        // cell with nibble 12 gives 16 * 12 + 15 = 207, and the result never exceeds 255.
        for (int c = 0; c < 3; ++c) rgb[c] = (16 * sum[c] + 15) / static_cast<int>(boxes[b].cellCount);
        // Makes near-black pure black: a lone cell with all nibbles 0 would otherwise come out as
        // 15, 15, 15.
        if (rgb[0] <= 16 && rgb[1] <= 16 && rgb[2] <= 16) rgb[0] = rgb[1] = rgb[2] = 0;
        SetEntry(out, b, rgb[0], rgb[1], rgb[2]);
    }
    MapPixels(rows, width, height, out, [&](int b, int g, int r, int, int) {
        return static_cast<std::uint8_t>(cells[cellOf(b, g, r)].box);
    });
    out.usedColors = static_cast<std::uint32_t>(made);
}

}  // namespace

const ColorLevelTables& ColorLevels() {
    // Built on the first call, and the language makes that initialisation safe between threads.
    // All four tables have the same type, so the compiler would not notice if their order here
    // were changed.
    static const ColorLevelTables tables{NearestLevel(kFour), NearestLevel(kSix), NearestLevel(kSeven),
                                         NearestLevel(kEight)};
    return tables;
}

ReducedPixels ReduceTo8Bits(const std::uint8_t* rows24, int width, int height, TMappingMethod method, int colors) {
    // Only Trunc784, Trunc666 and MedianCut set usedColors; with the other methods it keeps its
    // initial value.
    ReducedPixels out;
    out.rows.assign(Stride8(width) * static_cast<std::size_t>(std::max(height, 0)), 0);
    // Only the histogram and median-cut methods use the count; the limit of 256 keeps their
    // indices within a byte.
    colors = std::clamp(colors, 1, 256);
    if (width <= 0 || height <= 0) return out;
    switch (method) {
    case mmHistogram: HistogramReduce(rows24, width, height, colors, out); break;
    case mmQuantize: MedianCut(rows24, width, height, colors, out); break;
    case mmTrunc784: Trunc784(rows24, width, height, out); break;
    case mmTrunc666: Trunc666(rows24, width, height, out); break;
    case mmTripel: Tripel(rows24, width, height, out); break;
    case mmGrayscale: Grayscale(rows24, width, height, out); break;
    }
    return out;
}

}  // namespace fw::graphics
