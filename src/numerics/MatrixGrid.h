#pragma once
// The dense storage the matrices share: NrOfColumns x NrOfRows elements kept column
// by column (element (c, r), both 1-based, at (c - 1) * rows + r - 1), resized with
// the overlap kept, transposed; rectangular blocks of it clamped into the matrix;
// and the comb sort of its rows or columns by a key.
//
// Sizes are checked before anything is allocated: a negative dimension, or one whose
// product does not fit in memory's address range, raises std::length_error and
// leaves the grid as it was, as does a failed allocation (std::bad_alloc).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/runtime/Conversions.h"
#include "numerics/ZelError.h"

namespace zel {

// cols x rows elements of elemSize bytes, or std::length_error.
inline std::size_t CheckedElementCount(std::int64_t cols, std::int64_t rows, std::size_t elemSize) {
    if (cols < 0 || rows < 0) throw std::length_error("negative dimension");
    const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / elemSize;
    if (rows != 0 && static_cast<std::uint64_t>(cols) > limit / static_cast<std::uint64_t>(rows))
        throw std::length_error("dimensions too large");
    return static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows);
}

template <typename T>
class ColumnGrid {
public:
    ColumnGrid() = default;
    ColumnGrid(int cols, int rows) { Resize(cols, rows); }

    int Cols() const { return cols_; }
    int Rows() const { return rows_; }
    bool Empty() const { return cols_ < 1 || rows_ < 1; }
    bool Inside(int c, int r) const { return c >= 1 && c <= cols_ && r >= 1 && r <= rows_; }
    T& At(int c, int r) { return data_[Offset(c, r)]; }
    const T& At(int c, int r) const { return data_[Offset(c, r)]; }
    T* Col(int c) { return data_.data() + Offset(c, 1); }
    const T* Col(int c) const { return data_.data() + Offset(c, 1); }
    std::vector<T>& Data() { return data_; }
    const std::vector<T>& Data() const { return data_; }

    // Strong guarantee: on an exception nothing has changed.
    void Resize(int cols, int rows) {
        std::vector<T> grown(CheckedElementCount(cols, rows, sizeof(T)), T{});
        const int keepCols = std::min(cols, cols_), keepRows = std::min(rows, rows_);
        for (int c = 0; c < keepCols; ++c)
            std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(c) * rows_, keepRows,
                        grown.begin() + static_cast<std::ptrdiff_t>(c) * rows);
        data_.swap(grown);
        cols_ = cols;
        rows_ = rows;
    }

    void Transpose() {
        std::vector<T> t(data_.size());
        for (int c = 0; c < cols_; ++c)
            for (int r = 0; r < rows_; ++r)
                t[static_cast<std::size_t>(r) * cols_ + c] = data_[static_cast<std::size_t>(c) * rows_ + r];
        data_.swap(t);
        std::swap(cols_, rows_);
    }

private:
    std::size_t Offset(int c, int r) const {
        return static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(r - 1);
    }

    int cols_ = 0;
    int rows_ = 0;
    std::vector<T> data_;
};

// A block: first column, first row, last column, last row, all 1-based.
struct Block {
    int c1 = 1, r1 = 1, c2 = 1, r2 = 1;
    std::size_t Count() const { return static_cast<std::size_t>(c2 - c1 + 1) * static_cast<std::size_t>(r2 - r1 + 1); }
};

// Each bound clamped into the matrix, then put in order; none for a matrix without
// elements.
inline std::optional<Block> NormaliseBlock(int cols, int rows, int c1, int r1, int c2, int r2) {
    if (cols < 1 || rows < 1) return std::nullopt;
    Block b{std::clamp(c1, 1, cols), std::clamp(r1, 1, rows), std::clamp(c2, 1, cols), std::clamp(r2, 1, rows)};
    if (b.r1 > b.r2) std::swap(b.r1, b.r2);
    if (b.c1 > b.c2) std::swap(b.c1, b.c2);
    return b;
}

// The block's elements as doubles, columns outer, rows inner.
template <typename T>
std::vector<double> BlockValues(const ColumnGrid<T>& g, const Block& b) {
    std::vector<double> v;
    v.reserve(b.Count());
    for (int c = b.c1; c <= b.c2; ++c) {
        const T* col = g.Col(c);
        for (int r = b.r1; r <= b.r2; ++r) v.push_back(static_cast<double>(col[r - 1]));
    }
    return v;
}

// Comb sort of the rows first..last of the grid by the key column: an exchange swaps
// the two rows in columns c1..c2 and in the key column, then calls
// exchanged(i, j). Columns and the key must lie in the grid, rows in 1..Rows.
template <typename T>
bool CombSortRows(ColumnGrid<T>& g, int key, bool ascending, int first, int last, int c1, int c2,
                  const std::function<void(int, int)>& exchanged) {
    int gap = last - first;
    if (gap < 1) return false;
    const T* keys = g.Col(key);
    bool swapped = true;
    while (gap > 1 || swapped) {
        gap = std::max(1, static_cast<int>(gap / 1.3));
        swapped = false;
        for (int i = first; i + gap <= last; ++i) {
            const T a = keys[i - 1], b = keys[i + gap - 1];
            if (!(ascending ? a > b : a < b)) continue;
            for (int c = c1; c <= c2; ++c) std::swap(g.At(c, i), g.At(c, i + gap));
            if (key < c1 || key > c2) std::swap(g.At(key, i), g.At(key, i + gap));
            swapped = true;
            exchanged(i, i + gap);
        }
    }
    return true;
}

// The same for columns first..last by the key row, exchanging rows r1..r2.
template <typename T>
bool CombSortCols(ColumnGrid<T>& g, int key, bool ascending, int first, int last, int r1, int r2,
                  const std::function<void(int, int)>& exchanged) {
    int gap = last - first;
    if (gap < 1) return false;
    bool swapped = true;
    while (gap > 1 || swapped) {
        gap = std::max(1, static_cast<int>(gap / 1.3));
        swapped = false;
        for (int i = first; i + gap <= last; ++i) {
            const T a = g.At(i, key), b = g.At(i + gap, key);
            if (!(ascending ? a > b : a < b)) continue;
            T* x = g.Col(i);
            T* y = g.Col(i + gap);
            for (int r = r1; r <= r2; ++r) std::swap(x[r - 1], y[r - 1]);
            if (key < r1 || key > r2) std::swap(x[key - 1], y[key - 1]);
            swapped = true;
            exchanged(i, i + gap);
        }
    }
    return true;
}

// SortRows (byRows) or SortCols of a matrix: the block clamped into the grid and
// ordered, then the rows (columns) sorted by the key column (row), with a notice
// (2 for rows, 1 for columns, the two places, the block's other extent) per exchange.
// A key outside the grid raises EZelMatrixError naming the component. False when
// nothing was to be sorted.
template <typename T>
bool SortBlock(ColumnGrid<T>& g, bool byRows, int key, bool ascending, Block block, const AnsiString& componentName,
               const std::function<void(std::uint8_t, int, int, int, int)>& notice) {
    const auto b = NormaliseBlock(g.Cols(), g.Rows(), block.c1, block.r1, block.c2, block.r2);
    if (!b) return false;
    if (key < 1 || key > (byRows ? g.Cols() : g.Rows()))
        throw EZelMatrixError(ComponentMessage(componentName, AnsiString(byRows ? "key column " : "key row ") +
                                                                  IntToStr(key) + " lies outside the matrix"));
    if (byRows)
        return CombSortRows(g, key, ascending, b->r1, b->r2, b->c1, b->c2,
                            [&](int i, int j) { notice(2, i, j, b->c1, b->c2); });
    return CombSortCols(g, key, ascending, b->c1, b->c2, b->r1, b->r2,
                        [&](int i, int j) { notice(1, i, j, b->r1, b->r2); });
}

}  // namespace zel
