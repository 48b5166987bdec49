#pragma once
// TStringArray: a table of short texts (at most 255 characters) with data columns
// 1..NrOfColumns plus a column 0 beside them, rows 1..NrOfRows, one attribute byte
// per row and per data column.
//
// Texts live in a store of 32,768-byte blocks: a cell holds a handle (block << 16 |
// 1-based offset, 0 for an empty cell) of a length byte followed by the characters.
// A text that is not longer than the one it replaces is written over it; otherwise it
// goes to the first block with room, and the old bytes stay as garbage until
// GarbageCollection or Clear.
//
// Rows are shown through a row order (entry i is the stored row slot shown as row i):
// Sort and SetSortOrder change it, CommitSorting makes it the stored order, UnSort
// and every resize return to the stored order. Row attributes travel with their rows.
// InsertRow and RemoveRow move the stored rows, so outside a sort view the row order
// stays the stored order; inside one, the other rows keep their shown places.
// Out-of-range positions are ignored by setters and give "" / 0 from getters.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/runtime/Component.h"
#include "numerics/ZelError.h"
#include "numerics/ZelTypes.h"

using TBeforeSortExchgEvent = std::function<void(TObject* Sender, const AnsiString& InString, AnsiString& OutString)>;

class TStringArray : public TComponent {
public:
    static constexpr int kBlockSize = 32768;
    static constexpr int kMaxLength = 255;

    explicit TStringArray(TComponent* AOwner);

    int NrOfColumns() const { return nrCols_; }
    int NrOfRows() const { return nrRows_; }
    void SetNrCols(int n) { Resize(n, nrRows_); }
    void SetNrRows(int n) { Resize(nrCols_, n); }
    int AllocRowsBy() const { return allocRowsBy_; }
    void SetAllocRowsBy(int n) { allocRowsBy_ = n; }
    int AllocatedRows() const { return allocRows_; }

    TNotifyEvent OnChange;
    TOnPercentDoneEvent OnPercentDone;
    TBeforeSortExchgEvent OnBeforeSortExchange;

    AnsiString GetString(int ACol, int ARow) const;
    void SetString(int ACol, int ARow, const AnsiString& AString);
    // The cell as a number ("" and blanks give 0; a comma counts as the point);
    // EZelDStructError for a text that is no number.
    double GetAsNumber(int ACol, int ARow) const;
    void Fill(const AnsiString& AString);
    void Clear();

    std::uint8_t GetRowAttrib(int ARow) const;
    void SetRowAttrib(int ARow, std::uint8_t Value);
    std::uint8_t GetColAttrib(int ACol) const;
    void SetColAttrib(int ACol, std::uint8_t Value);
    int GetSortOrder(int ARow) const;
    void SetSortOrder(int ARow, int Value);

    // False for a size below 1 or a failed allocation; the same size is True without
    // an OnChange.
    bool Resize(int NrCols, int NrRows);
    int AddRow();
    void InsertRow(int ARow);
    void RemoveRow(int ARow);
    bool ColumnEmpty(int ACol) const;
    bool RowEmpty(int ARow) const;

    void Sort(int ACol, bool Ascending);
    void BeforeSortExchange(const AnsiString& InString, AnsiString& OutString);
    void CommitSorting();
    void UnSort();
    void GarbageCollection();

    bool FindCell(const AnsiString& FindStr, bool MatchCase, int ColLow, int ColHigh, int RowLow, int RowHigh,
                  int& ACol, int& ARow) const;
    bool FindCellExact(const AnsiString& FindStr, bool MatchCase, int ColLow, int ColHigh, int RowLow, int RowHigh,
                       int& ACol, int& ARow) const;
    bool FindCellInSortedColumn(const AnsiString& FindStr, bool MatchCase, int ACol, int RowLow, int RowHigh,
                                bool Ascending, int& ARow) const;

    // The store, for callers that watch its use.
    std::uint32_t Handle(int ACol, int ARow) const;
    int BlockCount() const { return static_cast<int>(blocks_.size()); }
    int NextFree(int Block) const;  // 1-based block number

protected:
    void Changed();

private:
    std::uint32_t& Cell(int col, int slot) { return cells_[static_cast<std::size_t>(col) * allocRows_ + slot - 1]; }
    std::uint32_t CellAt(int col, int slot) const { return cells_[static_cast<std::size_t>(col) * allocRows_ + slot - 1]; }
    AnsiString TextOf(std::uint32_t handle) const;
    std::uint32_t Place(const AnsiString& text);
    void Write(std::uint32_t handle, const AnsiString& text);
    void ClearSlot(int slot);
    void ShiftStoredSlots(int from, int by);
    void Reallocate(int cols, int rows);
    bool FindCellIntern(const AnsiString& FindStr, bool MatchCase, int ColLow, int ColHigh, int RowLow, int RowHigh,
                        int& ACol, int& ARow, bool Exact) const;

    int nrCols_ = 1;
    int nrRows_ = 1;
    int allocRowsBy_ = 10;
    int allocRows_ = 10;
    std::vector<std::vector<std::uint8_t>> blocks_;
    std::vector<std::int32_t> nextFree_;
    std::vector<std::uint32_t> cells_;     // (nrCols_ + 1) columns of allocRows_ slots
    std::vector<std::int32_t> rowOrder_;   // allocRows_ entries, stored slots from 1
    std::vector<std::uint8_t> rowAttr_;    // by stored slot
    std::vector<std::uint8_t> colAttr_;    // data columns 1..nrCols_
};
