/*
 * Stores the cells in one vector, column after column, and turns a 1-based column and row into an
 * index after a bounds check. Single-cell writes, filling and resizing end in Changed, which runs
 * the handler if one is set; combining does not. The index depends on the row count, so a resize
 * has to move the cells to new places.
 */
#include "numerics/ByteMatrix.h"

#include <algorithm>

#include "numerics/ZelError.h"

TByteMatrix::TByteMatrix(TComponent* AOwner) : TComponent(AOwner), data_(1, 0) {}

void TByteMatrix::Changed() {
    if (OnChange) OnChange(this);
}

// A count below 1 becomes 1 here, whereas Resize refuses it.
void TByteMatrix::SetNrCols(int n) { Resize(std::max(n, 1), rows_); }
void TByteMatrix::SetNrRows(int n) { Resize(cols_, std::max(n, 1)); }

bool TByteMatrix::Resize(int NrCols, int NrRows) {
    if ((NrCols == cols_ && NrRows == rows_) || NrCols < 1 || NrRows < 1) return false;
    std::vector<std::uint8_t> data = zel::ComponentBytes(
        static_cast<std::size_t>(NrCols) * static_cast<std::size_t>(NrRows), Name(), "not enough memory on heap");
    // At still uses the old rows_, so the copy must precede the new dimensions. Going from 3 to 5
    // rows, cell (2, 1) moves from index 3 to index 5.
    for (int c = 1; c <= std::min(cols_, NrCols); ++c)
        for (int r = 1; r <= std::min(rows_, NrRows); ++r)
            data[static_cast<std::size_t>(c - 1) * NrRows + r - 1] = At(c, r);
    data_.swap(data);
    cols_ = NrCols;
    rows_ = NrRows;
    Changed();
    return true;
}

void TByteMatrix::SetByte(int ACol, int ARow, std::uint8_t Value) {
    if (!Inside(ACol, ARow)) return;
    // The handler runs even if the cell already held this value.
    At(ACol, ARow) = Value;
    Changed();
}

std::uint8_t TByteMatrix::GetByte(int ACol, int ARow) const {
    return Inside(ACol, ARow) ? data_[static_cast<std::size_t>(ACol - 1) * rows_ + ARow - 1] : 0;
}

void TByteMatrix::SetBit(int ACol, int ARow, int BitNr, bool Value) {
    if (!Inside(ACol, ARow) || BitNr < 0 || BitNr > 7) return;
    if (Value) At(ACol, ARow) |= static_cast<std::uint8_t>(1u << BitNr);
    else At(ACol, ARow) &= static_cast<std::uint8_t>(~(1u << BitNr));
    Changed();
}

void TByteMatrix::ToggleBit(int ACol, int ARow, int BitNr) {
    if (!Inside(ACol, ARow) || BitNr < 0 || BitNr > 7) return;
    At(ACol, ARow) ^= static_cast<std::uint8_t>(1u << BitNr);
    Changed();
}

bool TByteMatrix::GetBit(int ACol, int ARow, int BitNr) const {
    return BitNr >= 0 && BitNr <= 7 && (GetByte(ACol, ARow) >> BitNr & 1) != 0;
}

void TByteMatrix::Fill(std::uint8_t Value) {
    std::fill(data_.begin(), data_.end(), Value);
    Changed();
}

void TByteMatrix::CombineWith(const TByteMatrix* Other, TLogicOp Op) {
    if (Other == nullptr || Other->cols_ != cols_ || Other->rows_ != rows_ || Op > loXORNot) return;
    // Equal dimensions mean equal indexing, so the two vectors can be combined byte by byte.
    for (std::size_t i = 0; i < data_.size(); ++i) data_[i] = CombineBytes(data_[i], Other->data_[i], Op);
}
