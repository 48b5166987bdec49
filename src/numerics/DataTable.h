#pragma once
// TDataTable: a named numeric table over the suite's matrix. Every column and row has
// a name of up to 50 characters and an attribute byte, every cell a state byte, and
// the table a comment. Block statistics use only the "numeric" cells, those whose
// state has bits 0 and 1 clear. The values live in a matrix the table owns, or in an
// outside matrix handed to it; sorting that matrix moves names, attributes and
// states along with the values.
//
// - Indexes are 1-based; out-of-range getters give 0, 0.0 or the empty name, setters
//   ignore them.
// - Blocks are clamped into the table and put in order; the variance follows the
//   suite's rule (n - 1 for two values or more, 0 for one).
// - The table file is an ASC table (header, column names, one line per row with its
//   attribute, name and values) followed by the column attributes and the cell
//   states. A damaged file raises EZelDataTableError and leaves the table as it was;
//   saving replaces a file only once the new one is complete.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/Component.h"
#include "numerics/Matrix.h"

class TVector;

using TDTNameStr = AnsiString;  // at most 50 characters
inline constexpr int kDTNameLength = 50;
using TDataTableResizeEvent =
    std::function<void(TObject* Sender, int OldColumns, int OldRows, int NewColumns, int NewRows)>;

class TDataTable : public TComponent {
public:
    explicit TDataTable(TComponent* AOwner);
    ~TDataTable() override;

    // Structure.
    int NrOfColumns() const { return cols_; }
    int NrOfRows() const { return rows_; }
    // Negative counts, or a matrix that cannot be resized, raise EZelError; the table
    // then stays as it was.
    void Resize(int Columns, int Rows);
    void SetNrCols(int n);
    void SetNrRows(int n);
    void Clear();
    void CopyContentsFrom(const TDataTable* Source);
    // The outside matrix becomes the data (not freed by the table).
    void AssignAnotherDataMatrix(TMatrix* Matrix);
    const TMatrix* Data() const { return data_; }
    void Changed();

    // Elements, names, attributes, states.
    double GetElem(int Column, int Row) const { return data_->GetVal(Column, Row); }
    void SetElem(int Column, int Row, double Value) { data_->SetVal(Column, Row, Value); }
    TDTNameStr GetColName(int i) const;
    TDTNameStr GetRowName(int i) const;
    void SetColName(int i, const TDTNameStr& Name);
    void SetRowName(int i, const TDTNameStr& Name);
    std::uint8_t GetColAttrib(int i) const;
    std::uint8_t GetRowAttrib(int i) const;
    void SetColAttrib(int i, std::uint8_t a);
    void SetRowAttrib(int i, std::uint8_t a);
    std::uint8_t GetCellState(int Column, int Row) const;
    void SetCellState(int Column, int Row, std::uint8_t State);
    void SetAllCellStates(std::uint8_t State);
    bool IfRowHasCellState(int Row, std::uint8_t Mask) const;
    bool IfColHasCellState(int Column, std::uint8_t Mask) const;
    int CountMarkedCellsInRow(int Row, std::uint8_t Mask) const;
    int CountMarkedCellsInColumn(int Column, std::uint8_t Mask) const;
    int FindColIndex(const TDTNameStr& Name) const;
    int FindRowIndex(const TDTNameStr& Name) const;
    const AnsiString& Comment() const { return comment_; }
    void SetFComment(const AnsiString& Text);

    // Block statistics over the numeric cells.
    int CountNumCells(int Col1, int Row1, int Col2, int Row2) const;
    double SumOfNumCells(int Col1, int Row1, int Col2, int Row2, int& Count) const;
    int MinMaxOfNumCells(int Col1, int Row1, int Col2, int Row2, double& Min, double& Max) const;
    int MeanVarOfNumCells(int Col1, int Row1, int Col2, int Row2, double& Mean, double& Variance) const;
    // 0.0 for a block without numeric cells; EZelMatrixError for a value the mean cannot take.
    double GeometricMeanOfNumCells(int Col1, int Row1, int Col2, int Row2, int& Count) const;
    double HarmonicMeanOfNumCells(int Col1, int Row1, int Col2, int Row2, int& Count) const;
    void QuartilesOfNumCells(int Col1, int Row1, int Col2, int Row2, double& Q1, double& Median, double& Q3,
                             int& Count) const;
    double PercentileOfNumCells(double Prob, int Col1, int Row1, int Col2, int Row2, int& Count) const;
    void StandardizeNumCellColumns(TVector* Means, TVector* StdDevs);
    void StandardizeNumCellRows(TVector* Means, TVector* StdDevs);

    // Sorting moves names and attributes with the values when MoveNames is set; the
    // cell states always move.
    void SortCols(int KeyRow, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow, bool MoveNames);
    void SortRows(int KeyCol, bool Ascending, int FirstCol, int FirstRow, int LastCol, int LastRow, bool MoveNames);
    void ExchangeDuringSort(TObject* Sender, std::uint8_t ExchgWhat, int index1, int index2, int first, int last);

    // The table file. A column or row name holding a line break is refused
    // (EZelDataTableError) before the file is touched.
    void SaveToFile(const AnsiString& FileName) const;
    void LoadFromFile(const AnsiString& FileName);

    TNotifyEvent OnChange;
    TDataTableResizeEvent OnResize;
    TSortExchgEvent OnSortExchange;

private:
    void Attach();
    void Detach();
    // The numeric cells of a block, column by column.
    std::vector<double> NumCells(int Col1, int Row1, int Col2, int Row2) const;
    bool Numeric(int c, int r) const { return (states_[static_cast<std::size_t>(c - 1)][static_cast<std::size_t>(r - 1)] & 3) == 0; }
    void ResizeParts(int Columns, int Rows);
    void StandardizeLines(bool columns, TVector* Means, TVector* StdDevs);
    void FireResize(int oldC, int oldR, int newC, int newR);
    void RefuseNamesWithLineBreaks(const AnsiString& FileName) const;

    AnsiString comment_;
    std::vector<std::uint8_t> rowAttr_, colAttr_;
    std::vector<std::vector<std::uint8_t>> states_;  // per column, per row
    std::vector<TDTNameStr> colNames_, rowNames_;
    int cols_ = 0, rows_ = 0;
    bool moveNames_ = false;
    bool externalData_ = false;
    std::unique_ptr<TMatrix> own_;
    TMatrix* data_ = nullptr;
};
