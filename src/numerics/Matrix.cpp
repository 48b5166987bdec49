/*
 * Storage, element access, resizing and block copies for a matrix of doubles held in grid_. Size
 * changes pass through ResizeGrid, which turns allocation failures into the component's own error
 * by way of Fail. The copying methods write through SetVal, so they inherit its bounds check and
 * its event for each element, and then fire one more at the end. Copies between matrices read from
 * a snapshot of the source grid.
 */
#include "numerics/Matrix.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/runtime/Published.h"
#include "numerics/Vector.h"

namespace {
const bool kMatrixPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TMatrix, TComponent>("TMatrix")
        .Integer("NrOfColumns", &TMatrix::NrOfColumns, &TMatrix::SetNCols)
        .Integer("NrOfRows", &TMatrix::NrOfRows, &TMatrix::SetNRows)
        .String("DataID", &TMatrix::DataID, &TMatrix::SetDataID)
        .Creatable();
    return true;
});
}  // namespace

TMatrix::TMatrix(TComponent* AOwner) : TComponent(AOwner) {
    // ResizeGrid is used instead of Resize, so construction does not go through Changed().
    ResizeGrid(1, 1);
}

void TMatrix::Fail(const AnsiString& text) const {
    throw EZelMatrixError(zel::ComponentMessage(Name(), text));
}

void TMatrix::ResizeGrid(int Columns, int Rows) {
    try {
        grid_.Resize(Columns, Rows);
    } catch (const std::bad_alloc&) {
        Fail("not enough memory on heap");
    } catch (const std::length_error&) {
        Fail("not enough memory on heap");
    }
}

void TMatrix::SetFPrecis(int index, int value) {
    fprecis_[index <= 1 ? 0 : 1] = std::clamp(value, -1, 25);
}

void TMatrix::Changed() {
    if (OnChange) OnChange(this);
}

void TMatrix::SortExchange(std::uint8_t ExchgWhat, int index1, int index2, int first, int last) {
    if (OnSortExchange) OnSortExchange(this, ExchgWhat, index1, index2, first, last);
}

bool TMatrix::Resize(int Columns, int Rows) {
    ResizeGrid(Columns, Rows);
    Changed();
    return true;
}

void TMatrix::SetNCols(int n) {
    // Setting the property cannot empty the matrix, because the count is raised to 1; Resize
    // itself passes a 0 on to the grid.
    Resize(std::max(n, 1), NrOfRows());
}

void TMatrix::SetNRows(int n) {
    Resize(NrOfColumns(), std::max(n, 1));
}

void TMatrix::SetVal(int Column, int Row, double Value) {
    if (!grid_.Inside(Column, Row)) return;
    grid_.At(Column, Row) = Value;
    Changed();
}

void TMatrix::Fill(double Value) {
    if (NrOfColumns() < 1) return;
    std::fill(grid_.Data().begin(), grid_.Data().end(), Value);
    Changed();
}

// Copies the size and the elements; DataID and the precision entries keep their own values.
void TMatrix::Clone(const TMatrix* Source) {
    if (!Source) return;
    const zel::ColumnGrid<double> copy = Source->grid_;  // the source may be this matrix
    // The size has to be right before the loop, because SetVal drops writes outside the matrix.
    // Listeners hear the resize, each element and the final call: 8 events for a 2x3 source.
    Resize(copy.Cols(), copy.Rows());
    for (int c = 1; c <= copy.Cols(); ++c)
        for (int r = 1; r <= copy.Rows(); ++r) SetVal(c, r, copy.At(c, r));
    Changed();
}

void TMatrix::CopyFrom(const TMatrix* Source, int FirstCol, int FirstRow, int LastCol, int LastRow, int TargetCol,
                       int TargetRow) {
    if (!Source) return;
    const auto b = zel::NormaliseBlock(Source->NrOfColumns(), Source->NrOfRows(), FirstCol, FirstRow, LastCol, LastRow);
    if (b) {
        // With the matrix as its own source, overlapping blocks would otherwise read elements that
        // this loop has already overwritten.
        const zel::ColumnGrid<double> copy = Source->grid_;
        for (int c = b->c1; c <= b->c2; ++c) {
            // Target positions are formed in 64 bits so that large offsets cannot overflow. Parts
            // that fall outside are skipped: source columns 2..4 with TargetCol 0 map to 0, 1 and
            // 2, and the first of them is dropped.
            const long long tc = static_cast<long long>(TargetCol) + c - b->c1;
            for (int r = b->r1; r <= b->r2; ++r) {
                const long long tr = static_cast<long long>(TargetRow) + r - b->r1;
                if (tc >= 1 && tc <= NrOfColumns() && tr >= 1 && tr <= NrOfRows())
                    SetVal(static_cast<int>(tc), static_cast<int>(tr), copy.At(c, r));
            }
        }
    }
    Changed();
}

void TMatrix::CopyFromVec(const TVector* Source, int FirstElem, int LastElem, int TargetCol, int TargetRow) {
    if (!Source) return;
    // Both ends are clamped before they are ordered: 9 and 2 on a five-element vector become 5 and
    // 2, then 2..5.
    FirstElem = std::clamp(FirstElem, 1, Source->NrOfElem());
    LastElem = std::clamp(LastElem, 1, Source->NrOfElem());
    if (FirstElem > LastElem) std::swap(FirstElem, LastElem);
    for (int k = FirstElem; k <= LastElem; ++k) {
        const long long r = static_cast<long long>(TargetRow) + k - FirstElem;
        // Only the row is tested here; a TargetCol outside the matrix is caught by SetVal.
        if (r >= 1 && r <= NrOfRows()) SetVal(TargetCol, static_cast<int>(r), Source->GetVal(k));
    }
    Changed();
}

void TMatrix::CopyRowToVec(TVector* Target, int Row, int FirstCol, int LastCol) const {
    if (!Target || grid_.Empty()) return;
    // The result can be dereferenced untested because an empty grid has already returned above.
    const auto b = *zel::NormaliseBlock(NrOfColumns(), NrOfRows(), FirstCol, Row, LastCol, Row);
    // The target keeps its size, so the copy stops when it is full: columns 3..7 into three
    // elements end at column 5. If the range is shorter than the target, the rest stays 0.0 from
    // the Fill.
    const int last = std::min(b.c2, b.c1 + Target->NrOfElem() - 1);
    Target->Fill(0.0);
    for (int c = b.c1; c <= last; ++c) Target->SetVal(c - b.c1 + 1, grid_.At(c, b.r1));
}

void TMatrix::CopyColToVec(TVector* Target, int Column, int FirstRow, int LastRow) const {
    if (!Target || grid_.Empty()) return;
    const auto b = *zel::NormaliseBlock(NrOfColumns(), NrOfRows(), Column, FirstRow, Column, LastRow);
    // Same limit as in CopyRowToVec, here along the rows of one column.
    const int last = std::min(b.r2, b.r1 + Target->NrOfElem() - 1);
    Target->Fill(0.0);
    for (int r = b.r1; r <= last; ++r) Target->SetVal(r - b.r1 + 1, grid_.At(b.c1, r));
}

bool TMatrix::Transpose() {
    try {
        grid_.Transpose();
    } catch (const std::bad_alloc&) {
        Fail("not enough memory on heap");
    }
    Changed();
    return true;
}
