#pragma once
// TByteMatrix: a matrix of bytes addressed (column, row) from 1, with access to the
// bits 0 (value 1) to 7 (value 128) of each cell, filling, and bitwise combination
// with a matrix of the same size. Out-of-range cells and bit numbers are ignored by
// setters and give 0 / False from getters. Setters, Fill and a resize call OnChange.
#include <cstdint>
#include <vector>

#include "platform/runtime/Component.h"
#include "numerics/ZelTypes.h"

class TByteMatrix : public TComponent {
public:
    explicit TByteMatrix(TComponent* AOwner);

    int NrOfColumns() const { return cols_; }
    int NrOfRows() const { return rows_; }
    void SetNrCols(int n);
    void SetNrRows(int n);
    TNotifyEvent OnChange;

    // False (and no change) for the current size or a size below 1; bytes inside
    // both sizes stay, new ones are 0.
    bool Resize(int NrCols, int NrRows);
    void SetByte(int ACol, int ARow, std::uint8_t Value);
    std::uint8_t GetByte(int ACol, int ARow) const;
    void SetBit(int ACol, int ARow, int BitNr, bool Value);
    void ToggleBit(int ACol, int ARow, int BitNr);
    bool GetBit(int ACol, int ARow, int BitNr) const;
    void Fill(std::uint8_t Value);
    void CombineWith(const TByteMatrix* Other, TLogicOp Op);

protected:
    void Changed();

private:
    bool Inside(int c, int r) const { return c >= 1 && c <= cols_ && r >= 1 && r <= rows_; }
    std::uint8_t& At(int c, int r) { return data_[static_cast<std::size_t>(c - 1) * rows_ + r - 1]; }

    int cols_ = 1;
    int rows_ = 1;
    std::vector<std::uint8_t> data_;  // column after column
};
