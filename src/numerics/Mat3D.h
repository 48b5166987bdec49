#pragma once
// TMat3D: a three-dimensional array of doubles indexed (column, row, layer), each
// from 1. Storage, element access, filling and resizing only. Only Resize (and the
// three dimension setters) fires OnChange. Reads outside give 0.0 and writes outside
// are ignored; a size that does not fit in memory raises EZelMatrixError
// `Component "Name": not enough memory on heap` and leaves the array as it was.
#include <cstddef>
#include <vector>

#include "platform/runtime/Component.h"
#include "numerics/ZelError.h"

class TMat3D : public TComponent {
public:
    explicit TMat3D(TComponent* AOwner);

    int NrOfColumns() const { return cols_; }
    int NrOfRows() const { return rows_; }
    int NrOfLayers() const { return layers_; }
    void SetNCols(int n);
    void SetNRows(int n);
    void SetNLayers(int n);
    const AnsiString& DataID() const { return dataID_; }
    void SetDataID(const AnsiString& id) { dataID_ = id; }

    void Changed();
    // True; nothing happens for the present size or a dimension below 1.
    bool Resize(int Columns, int Rows, int Layers);
    double GetVal(int Column, int Row, int Layer) const;
    void SetVal(int Column, int Row, int Layer, double Value);
    void Fill(double Value);

    TNotifyEvent OnChange;

private:
    bool Inside(int c, int r, int l) const {
        return c >= 1 && c <= cols_ && r >= 1 && r <= rows_ && l >= 1 && l <= layers_;
    }
    std::size_t Offset(int c, int r, int l) const {
        return (static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(rows_) + static_cast<std::size_t>(r - 1)) *
                   static_cast<std::size_t>(layers_) +
               static_cast<std::size_t>(l - 1);
    }

    int cols_ = 0, rows_ = 0, layers_ = 0;
    AnsiString dataID_;
    std::vector<double> data_;
};
