/*
 * A dense three-dimensional array kept in one vector of doubles, with the layer index running
 * fastest, then the row, then the column. The dimension setters all go through Resize, which
 * builds a second array, copies the overlap and swaps it in. Offset depends on the current
 * dimensions, so those members and data_ have to change together.
 */
#include "numerics/Mat3D.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "platform/runtime/Published.h"
#include "numerics/MatrixGrid.h"

namespace {
const bool kMat3DPublished = fw::PublishOnFirstUse([] {
    fw::Publish<TMat3D, TComponent>("TMat3D")
        .String("DataID", &TMat3D::DataID, &TMat3D::SetDataID)
        .Integer("NrOfColumns", &TMat3D::NrOfColumns, &TMat3D::SetNCols)
        .Integer("NrOfRows", &TMat3D::NrOfRows, &TMat3D::SetNRows)
        .Integer("NrOfLayers", &TMat3D::NrOfLayers, &TMat3D::SetNLayers)
        .Creatable();
    return true;
});
}  // namespace

TMat3D::TMat3D(TComponent* AOwner) : TComponent(AOwner), cols_(1), rows_(1), layers_(1), data_(1, 0.0) {
}

void TMat3D::Changed() {
    if (OnChange) OnChange(this);
}

bool TMat3D::Resize(int Columns, int Rows, int Layers) {
    // An unchanged size or a dimension below 1 returns before any allocation, and OnChange stays
    // silent.
    if ((Columns == cols_ && Rows == rows_ && Layers == layers_) || Columns < 1 || Rows < 1 || Layers < 1) return true;
    try {
        const std::size_t plane = zel::CheckedElementCount(Columns, Rows, sizeof(double));
        std::vector<double> grown(zel::CheckedElementCount(static_cast<std::int64_t>(plane), Layers, sizeof(double)),
                                  0.0);
        const int kc = std::min(Columns, cols_), kr = std::min(Rows, rows_), kl = std::min(Layers, layers_);
        // Layers of one (column, row) lie side by side, so each run of kl values is copied at
        // once. Offset still uses the old dimensions, while the target position uses the new ones:
        // going from 2x2x2 to 2x3x4, element (2,1,1) moves from offset 4 to offset 12.
        for (int c = 1; c <= kc; ++c)
            for (int r = 1; r <= kr; ++r)
                std::copy_n(
                    data_.begin() + static_cast<std::ptrdiff_t>(Offset(c, r, 1)), kl,
                    grown.begin() + static_cast<std::ptrdiff_t>(((static_cast<std::size_t>(c - 1) * Rows) + (r - 1)) *
                                                                static_cast<std::size_t>(Layers)));
        data_.swap(grown);
    } catch (const std::bad_alloc&) {
        throw EZelMatrixError(zel::ComponentMessage(Name(), "not enough memory on heap"));
    } catch (const std::length_error&) {
        throw EZelMatrixError(zel::ComponentMessage(Name(), "not enough memory on heap"));
    }
    // The dimensions change only after the swap. Setting them earlier would make Offset read the
    // old data with the new strides, and a failed allocation would leave them out of step with
    // data_.
    cols_ = Columns;
    rows_ = Rows;
    layers_ = Layers;
    Changed();
    return true;
}

void TMat3D::SetNCols(int n) {
    // Raised to 1 here because Resize would ignore a smaller number: 0 gives one column instead of
    // no change.
    Resize(std::max(n, 1), rows_, layers_);
}

void TMat3D::SetNRows(int n) {
    Resize(cols_, std::max(n, 1), layers_);
}

void TMat3D::SetNLayers(int n) {
    Resize(cols_, rows_, std::max(n, 1));
}

double TMat3D::GetVal(int Column, int Row, int Layer) const {
    return Inside(Column, Row, Layer) ? data_[Offset(Column, Row, Layer)] : 0.0;
}

void TMat3D::SetVal(int Column, int Row, int Layer, double Value) {
    if (Inside(Column, Row, Layer)) data_[Offset(Column, Row, Layer)] = Value;
}

void TMat3D::Fill(double Value) {
    std::fill(data_.begin(), data_.end(), Value);
}
