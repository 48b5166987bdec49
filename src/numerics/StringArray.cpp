/*
 * Keeps a table of short texts in byte blocks and reaches each one in steps: a shown row goes
 * through rowOrder_ to a stored slot, the slot's cell gives a handle, and the handle gives the
 * bytes. Writing takes the same way and asks Place for room when the old bytes are too few.
 * cells_, rowOrder_ and rowAttr_ share the slot count allocRows_, so Reallocate replaces them
 * together. Sorting only swaps entries of rowOrder_, and CommitSorting then moves the cells. Slots
 * past nrRows_ are kept empty, so that rows added later start blank.
 */
#include "numerics/StringArray.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/runtime/Conversions.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/StringUtils.h"
#include "numerics/StringFunctions.h"

namespace {

// The block number fills the upper 16 bits of a handle, so no larger number can be stored.
constexpr std::uint32_t kMaxBlocks = 0xFFFF;

// The length is stored in a single byte, which cannot count past 255.
AnsiString Shorten(const AnsiString& s) {
    return s.Length() > TStringArray::kMaxLength ? s.SubString(1, TStringArray::kMaxLength) : s;
}

bool Blank(const AnsiString& s) { return s.IsEmpty() || TestAllChar(s, ' '); }

// Row slots for rows rows in steps of step (at least 1); 0 when that is no int.
int Slots(int rows, int step) {
    step = std::max(step, 1);
    // Rounds up to a whole number of steps: with a step of 10, 10 rows need 10 slots and 11 rows
    // need 20. The sum is done in 64 bits so that it cannot overflow before the range test.
    const std::int64_t slots = (static_cast<std::int64_t>(rows) - 1) / step * step + step;
    return slots > std::numeric_limits<int>::max() ? 0 : static_cast<int>(slots);
}

}  // namespace

TStringArray::TStringArray(TComponent* AOwner) : TComponent(AOwner) {
    try {
        blocks_.assign(1, std::vector<std::uint8_t>(kBlockSize, 0));
        // Free positions are 1-based like the offsets in the handles, so 1 means that the block is
        // still unused.
        nextFree_.assign(1, 1);
        cells_.assign(static_cast<std::size_t>(nrCols_ + 1) * allocRows_, 0);
        rowOrder_.resize(allocRows_);
        for (int i = 0; i < allocRows_; ++i) rowOrder_[i] = i + 1;
        rowAttr_.assign(allocRows_, 0);
        colAttr_.assign(nrCols_, 0);
    } catch (const std::bad_alloc&) {
        throw EZelDStructError("Class TStringArray: failed to initialize (out of memory)");
    }
}

void TStringArray::Changed() {
    if (OnChange) OnChange(this);
}

std::uint32_t TStringArray::Handle(int ACol, int ARow) const {
    // The 0 for a bad position is also the handle of an empty cell, so GetString gives "" for
    // both. Column 0 is valid, row 0 is not.
    if (ACol < 0 || ACol > nrCols_ || ARow < 1 || ARow > nrRows_) return 0;
    return CellAt(ACol, rowOrder_[ARow - 1]);
}

int TStringArray::NextFree(int Block) const {
    return Block >= 1 && Block <= BlockCount() ? nextFree_[Block - 1] : 0;
}

AnsiString TStringArray::TextOf(std::uint32_t handle) const {
    if (handle == 0) return AnsiString();
    // Handle 0x00020005 means block 2, offset 5: index 1 in blocks_, the length byte at index 4
    // and the characters from index 5.
    const auto& block = blocks_[(handle >> 16) - 1];
    const int at = static_cast<int>(handle & 0xFFFF) - 1;
    return AnsiString(reinterpret_cast<const char*>(block.data()) + at + 1, block[at]);
}

// Does not check for room: the caller must pass a handle with space for the length byte and the
// whole text, which comes from Place or from an older text at least as long.
void TStringArray::Write(std::uint32_t handle, const AnsiString& text) {
    auto& block = blocks_[(handle >> 16) - 1];
    const int at = static_cast<int>(handle & 0xFFFF) - 1;
    block[at] = static_cast<std::uint8_t>(text.Length());
    std::copy(text.data(), text.data() + text.Length(), reinterpret_cast<char*>(block.data()) + at + 1);
}

// First block with room for the text, else a new one; returns the handle.
std::uint32_t TStringArray::Place(const AnsiString& text) {
    const int length = text.Length();
    for (int k = 1; k <= BlockCount(); ++k) {
        const int w = nextFree_[k - 1];
        // The text needs length + 1 bytes from w on. With w at 32700, a length of 67 still fits
        // and moves the free position to 32768, where not even an empty text is accepted. Offsets
        // therefore stay within the lower 16 bits of the handle.
        if (kBlockSize - w > length) {
            nextFree_[k - 1] = w + length + 1;
            return static_cast<std::uint32_t>(k) << 16 | static_cast<std::uint32_t>(w);
        }
    }
    if (static_cast<std::uint32_t>(BlockCount()) >= kMaxBlocks)
        throw EZelDStructError("Class TStringArray: string store full");
    blocks_.emplace_back(kBlockSize, 0);
    // The length byte and the text take positions 1 to length + 1 of the new block.
    nextFree_.push_back(length + 2);
    return static_cast<std::uint32_t>(BlockCount()) << 16 | 1u;
}

AnsiString TStringArray::GetString(int ACol, int ARow) const { return TextOf(Handle(ACol, ARow)); }

void TStringArray::SetString(int ACol, int ARow, const AnsiString& AString) {
    if (ACol < 0 || ACol > nrCols_ || ARow < 1 || ARow > nrRows_) return;
    const AnsiString text = Shorten(AString);
    std::uint32_t h = Cell(ACol, rowOrder_[ARow - 1]);
    // The stored length is all that is known of the room, so a shorter text gives up the
    // difference for good: after 10 characters and then 3, a text of 5 gets a new place. Place can
    // throw, and the cell is assigned only after it, so the old text then survives.
    if (h == 0 || blocks_[(h >> 16) - 1][(h & 0xFFFF) - 1] < text.Length()) h = Place(text);
    Write(h, text);
    Cell(ACol, rowOrder_[ARow - 1]) = h;
    Changed();
}

// Reads the cell through GetString, so a position outside the table counts as empty and gives 0.
// The error message names the shown position and quotes the text as stored, before blanks and
// commas were changed.
double TStringArray::GetAsNumber(int ACol, int ARow) const {
    const AnsiString stored = GetString(ACol, ARow);
    const AnsiString text = ReplaceCharInString(StripLTBlanks(stored), ',', '.');
    if (text.IsEmpty()) return 0.0;
    double value = 0.0;
    if (!TryStrToFloat(text, value))
        throw EZelDStructError(AnsiString("Class TStringArray: invalid numeric string: [") + IntToStr(ACol) + "," +
                               IntToStr(ARow) + "]: " + stored);
    return value;
}

void TStringArray::Fill(const AnsiString& AString) {
    // An empty text takes the way through Clear, which also resets the attributes and the row
    // order and does not raise OnChange. Any other text raises it once per cell: 2 data columns
    // and 3 rows make 9 calls, as column 0 is filled too.
    if (AString.IsEmpty()) {
        Clear();
        return;
    }
    for (int c = 0; c <= nrCols_; ++c)
        for (int r = 1; r <= nrRows_; ++r) SetString(c, r, AString);
}

void TStringArray::Clear() {
    for (int c = 0; c <= nrCols_; ++c)
        for (int s = 1; s <= nrRows_; ++s) Cell(c, s) = 0;
    for (int i = 0; i < allocRows_; ++i) rowOrder_[i] = i + 1;
    std::fill(rowAttr_.begin(), rowAttr_.begin() + nrRows_, 0);
    std::fill(colAttr_.begin(), colAttr_.end(), 0);
    // The blocks may go only because every handle was set to 0 above. The first one stays, so the
    // store always has a block to write to.
    blocks_.resize(1);
    std::fill(blocks_[0].begin(), blocks_[0].end(), 0);
    nextFree_.assign(1, 1);
}

std::uint8_t TStringArray::GetRowAttrib(int ARow) const {
    // Attributes are kept by stored slot, so the shown row has to be translated first, as for the
    // cells.
    return ARow >= 1 && ARow <= nrRows_ ? rowAttr_[rowOrder_[ARow - 1] - 1] : 0;
}

void TStringArray::SetRowAttrib(int ARow, std::uint8_t Value) {
    if (ARow < 1 || ARow > nrRows_) return;
    rowAttr_[rowOrder_[ARow - 1] - 1] = Value;
    Changed();
}

std::uint8_t TStringArray::GetColAttrib(int ACol) const {
    return ACol >= 1 && ACol <= nrCols_ ? colAttr_[ACol - 1] : 0;
}

void TStringArray::SetColAttrib(int ACol, std::uint8_t Value) {
    if (ACol < 1 || ACol > nrCols_) return;
    colAttr_[ACol - 1] = Value;
    Changed();
}

int TStringArray::GetSortOrder(int ARow) const { return ARow >= 1 && ARow <= nrRows_ ? rowOrder_[ARow - 1] : -1; }

// Sets a single entry without raising OnChange. A caller that builds an order must end with each
// slot from 1 to nrRows_ named once; otherwise CommitSorting loses the slot that no entry names.
void TStringArray::SetSortOrder(int ARow, int Value) {
    if (ARow >= 1 && ARow <= nrRows_ && Value >= 1 && Value <= nrRows_) rowOrder_[ARow - 1] = Value;
}

// Builds all new arrays before the first swap, so an exception leaves the table as it was. Rows
// are copied by stored slot and the order becomes the identity, which drops a sort view.
void TStringArray::Reallocate(int cols, int rows) {
    const int slots = Slots(rows, allocRowsBy_);
    // Resize catches this and returns false, the same as for a real lack of memory.
    if (slots == 0) throw std::bad_alloc();
    std::vector<std::uint32_t> cells((static_cast<std::size_t>(cols) + 1) * static_cast<std::size_t>(slots), 0);
    std::vector<std::int32_t> order(slots);
    std::vector<std::uint8_t> rowAttr(slots, 0);
    std::vector<std::uint8_t> colAttr(cols, 0);
    const int keepRows = std::min(rows, nrRows_);
    // Cell still works with the old allocRows_ while the target index uses slots, so allocRows_
    // must not change before the copy is done.
    for (int c = 0; c <= std::min(cols, nrCols_); ++c)
        for (int s = 1; s <= keepRows; ++s) cells[static_cast<std::size_t>(c) * slots + s - 1] = Cell(c, s);
    std::copy(rowAttr_.begin(), rowAttr_.begin() + keepRows, rowAttr.begin());
    std::copy(colAttr_.begin(), colAttr_.begin() + std::min(cols, nrCols_), colAttr.begin());
    for (int i = 0; i < slots; ++i) order[i] = i + 1;
    cells_.swap(cells);
    rowOrder_.swap(order);
    rowAttr_.swap(rowAttr);
    colAttr_.swap(colAttr);
    allocRows_ = slots;
    nrCols_ = cols;
    nrRows_ = rows;
}

// Takes a stored slot, not a shown row. Only the handles are dropped; the bytes of the texts stay
// in their blocks.
void TStringArray::ClearSlot(int slot) {
    for (int c = 0; c <= nrCols_; ++c) Cell(c, slot) = 0;
    rowAttr_[slot - 1] = 0;
}

bool TStringArray::Resize(int NrCols, int NrRows) {
    if (NrCols == nrCols_ && NrRows == nrRows_) return true;
    if (NrCols < 1 || NrRows < 1) return false;
    // A new column count always needs new arrays. A new row count needs them only past the
    // allocated slots: with 10 slots, going from 4 to 9 rows keeps them, and 11 rows do not fit.
    if (NrCols != nrCols_ || NrRows > allocRows_) {
        try {
            Reallocate(NrCols, NrRows);
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
    } else {
        // At most one of these two loops runs: the first when rows are given up, the second when
        // rows are added.
        for (int s = NrRows + 1; s <= nrRows_; ++s) ClearSlot(s);
        for (int s = nrRows_ + 1; s <= NrRows; ++s) ClearSlot(s);
        for (int i = 0; i < allocRows_; ++i) rowOrder_[i] = i + 1;
        nrRows_ = NrRows;
    }
    Changed();
    return true;
}

// If Resize fails the old count comes back, so a caller can tell by comparing. Adding a row also
// ends a sort view, because Resize resets the row order.
int TStringArray::AddRow() {
    SetNrRows(nrRows_ + 1);
    return nrRows_;
}

// Moves the stored slots from..nrRows_ by one slot (+1 down, -1 up) in every column and
// in the row attributes, and renumbers the row order entries that name them.
void TStringArray::ShiftStoredSlots(int from, int by) {
    for (int c = 0; c <= nrCols_; ++c) {
        auto column = cells_.begin() + static_cast<std::ptrdiff_t>(c) * allocRows_;
        // Source and target overlap, so moving down copies from the end and moving up from the
        // start. Moving down needs a free slot at nrRows_ + 1, which InsertRow provides; moving up
        // needs from to be at least 2.
        if (by > 0) std::copy_backward(column + from - 1, column + nrRows_, column + nrRows_ + 1);
        else std::copy(column + from - 1, column + nrRows_, column + from - 2);
    }
    if (by > 0) std::copy_backward(rowAttr_.begin() + from - 1, rowAttr_.begin() + nrRows_, rowAttr_.begin() + nrRows_ + 1);
    else std::copy(rowAttr_.begin() + from - 1, rowAttr_.begin() + nrRows_, rowAttr_.begin() + from - 2);
    for (int i = 0; i < nrRows_; ++i)
        if (rowOrder_[i] >= from) rowOrder_[i] += by;
}

// The new row takes stored slot ARow, so outside a sort view the row order stays the
// identity; in a sort view it is shown at ARow and the other rows keep their places.
void TStringArray::InsertRow(int ARow) {
    // A row can only be inserted before an existing one; AddRow appends at the end.
    if (ARow < 1 || ARow > nrRows_) return;
    if (nrRows_ + 1 > allocRows_) {
        // Grow the slots without touching the current row order.
        const std::vector<std::int32_t> order(rowOrder_.begin(), rowOrder_.begin() + nrRows_);
        Reallocate(nrCols_, nrRows_ + 1);
        std::copy(order.begin(), order.end(), rowOrder_.begin());
        // Reallocate has already counted the new row. The count goes back so that the shift below
        // covers just the old rows, and it is raised again at the end.
        nrRows_ -= 1;
    }
    ShiftStoredSlots(ARow, +1);
    ClearSlot(ARow);
    // With order 3,1,2 and ARow 2, the shift has made it 4,1,3. Moving the entries from row 2 on
    // and naming slot 2 there gives 4,2,1,3, so the old rows keep their sequence.
    for (int i = nrRows_; i >= ARow; --i) rowOrder_[i] = rowOrder_[i - 1];
    rowOrder_[ARow - 1] = ARow;
    nrRows_ += 1;
    Changed();
}

void TStringArray::RemoveRow(int ARow) {
    if (ARow < 1 || ARow > nrRows_) return;
    // The table keeps at least one row, so the last one is emptied instead of removed.
    if (nrRows_ == 1) {
        ClearSlot(rowOrder_[0]);
        Changed();
        return;
    }
    const int gone = rowOrder_[ARow - 1];
    // With order 3,1,2 and ARow 2, slot 1 goes and this loop gives 3,2,2. The shift renumbers that
    // to 2,1,1, and the last entry is then set to 3, which leaves 2,1 for the two remaining rows.
    for (int i = ARow; i < nrRows_; ++i) rowOrder_[i - 1] = rowOrder_[i];
    ShiftStoredSlots(gone + 1, -1);
    const int last = nrRows_;
    // After the shift the last slot still holds a copy of the row above it, or the removed row
    // itself if that was the last slot, so it has to be cleared.
    ClearSlot(last);
    rowOrder_[last - 1] = last;
    nrRows_ -= 1;
    Changed();
}

// A cell with nothing but blanks counts as empty. A column outside the table does too, since
// GetString gives "" there.
bool TStringArray::ColumnEmpty(int ACol) const {
    for (int r = 1; r <= nrRows_; ++r)
        if (!Blank(GetString(ACol, r))) return false;
    return true;
}

bool TStringArray::RowEmpty(int ARow) const {
    // Column 0 is left out, so a row with text only there is empty.
    for (int c = 1; c <= nrCols_; ++c)
        if (!Blank(GetString(c, ARow))) return false;
    return true;
}

void TStringArray::BeforeSortExchange(const AnsiString& InString, AnsiString& OutString) {
    // The copy comes first, so a handler that leaves OutString alone sorts by the cell's own text.
    OutString = InString;
    if (OnBeforeSortExchange) OnBeforeSortExchange(this, InString, OutString);
}

// A comb sort: rows a gap apart are compared, the gap shrinks by 1.3 per pass, and at gap 1 passes
// repeat until one makes no swap. Only rowOrder_ changes, so texts and attributes stay in their
// slots. Rows with equal keys may change places.
void TStringArray::Sort(int ACol, bool Ascending) {
    if (OnPercentDone) OnPercentDone(this, 0);
    const int n = nrRows_;
    if (n > 1) {
        // Estimates the comparisons for the progress event. For 10 rows the gaps are 7, 5, 3, 2
        // and 1, which gives 3 + 5 + 7 + 8 + 9 = 32, and 10 more are added for a further pass.
        double expected = 0;
        for (int gap = n; gap > 1;) {
            gap = std::max(TruncToInt(gap / 1.3), 1);
            expected += n - gap;
        }
        expected += n;
        // Keys are not cached, so OnBeforeSortExchange is called twice per comparison. It must
        // give the same key for the same text each time, or the passes at gap 1 may not come to an
        // end.
        auto key = [&](int row) {
            AnsiString out;
            BeforeSortExchange(GetString(ACol, row), out);
            return AnsiLowerCase(out);
        };
        double count = 0;
        int gap = n;
        bool swapped = true;
        while (gap > 1 || swapped) {
            gap = std::max(TruncToInt(gap / 1.3), 1);
            swapped = false;
            for (int i = 1; i + gap <= n; ++i) {
                const int cmp = CompareStr(key(i), key(i + gap));
                // Equal keys must not be swapped: swapped would then stay true and the loop would
                // never finish.
                if (Ascending ? cmp > 0 : cmp < 0) {
                    std::swap(rowOrder_[i - 1], rowOrder_[i + gap - 1]);
                    swapped = true;
                }
                ++count;
            }
            if (OnPercentDone) OnPercentDone(this, static_cast<int>(Round(count / expected * 100)));
        }
        Changed();
    }
    if (OnPercentDone) OnPercentDone(this, 100);
}

// Copies into new arrays because moving rows in place would overwrite slots that later rows still
// need. The table shows the same as before, so OnChange is not raised.
void TStringArray::CommitSorting() {
    std::vector<std::uint32_t> cells(cells_.size(), 0);
    std::vector<std::uint8_t> attr(rowAttr_.size(), 0);
    for (int r = 1; r <= nrRows_; ++r) {
        const int from = rowOrder_[r - 1];
        for (int c = 0; c <= nrCols_; ++c)
            cells[static_cast<std::size_t>(c) * allocRows_ + r - 1] = Cell(c, from);
        attr[r - 1] = rowAttr_[from - 1];
    }
    cells_.swap(cells);
    rowAttr_.swap(attr);
    for (int i = 0; i < allocRows_; ++i) rowOrder_[i] = i + 1;
}

void TStringArray::UnSort() {
    for (int i = 0; i < allocRows_; ++i) rowOrder_[i] = i + 1;
    Changed();
}

// Packs each block on its own: texts move towards its start but never into another block, so the
// number of blocks stays the same. Handles change, and one taken from Handle before this call must
// not be used after it.
void TStringArray::GarbageCollection() {
    std::vector<std::uint8_t> image(kBlockSize);
    for (int k = 1; k <= BlockCount(); ++k) {
        // After the swap below, image holds the old bytes of the previous block, so it is cleared
        // for each one.
        std::fill(image.begin(), image.end(), 0);
        int p = 1;
        for (int c = 0; c <= nrCols_; ++c) {
            for (int s = 1; s <= nrRows_; ++s) {
                std::uint32_t& h = Cell(c, s);
                if (h == 0 || static_cast<int>(h >> 16) != k) continue;
                const auto& block = blocks_[k - 1];
                const int at = static_cast<int>(h & 0xFFFF) - 1;
                // One more for the length byte. Texts of 3 and 5 characters land at offsets 1 and
                // 5, and the next free position is 11.
                const int bytes = block[at] + 1;
                std::copy(block.begin() + at, block.begin() + at + bytes, image.begin() + p - 1);
                h = static_cast<std::uint32_t>(k) << 16 | static_cast<std::uint32_t>(p);
                p += bytes;
            }
        }
        blocks_[k - 1].swap(image);
        nextFree_[k - 1] = p;
    }
}

bool TStringArray::FindCellIntern(const AnsiString& FindStr, bool MatchCase, int ColLow, int ColHigh, int RowLow,
                                  int RowHigh, int& ACol, int& ARow, bool Exact) const {
    const AnsiString find = MatchCase ? FindStr : AnsiLowerCase(FindStr);
    // One bound of -1 is enough to search all columns, but rows need both to be -1; a single -1
    // there is clamped to row 1.
    if (ColLow == -1 || ColHigh == -1) {
        ColLow = 0;
        ColHigh = nrCols_;
    }
    if (RowLow == -1 && RowHigh == -1) {
        RowLow = 1;
        RowHigh = nrRows_;
    }
    ColLow = std::clamp(ColLow, 0, nrCols_);
    ColHigh = std::clamp(ColHigh, 0, nrCols_);
    RowLow = std::clamp(RowLow, 1, nrRows_);
    RowHigh = std::clamp(RowHigh, 1, nrRows_);
    if (ColLow > ColHigh) std::swap(ColLow, ColHigh);
    if (RowLow > RowHigh) std::swap(RowLow, RowHigh);
    // Searches column by column, so the hit is the topmost one in the leftmost column that has
    // any. Without a hit ACol and ARow are left as they were.
    for (int c = ColLow; c <= ColHigh; ++c) {
        for (int r = RowLow; r <= RowHigh; ++r) {
            const AnsiString text = MatchCase ? GetString(c, r) : AnsiLowerCase(GetString(c, r));
            // An exact search for "" finds an empty cell, while a partial search for "" finds
            // nothing.
            if (Exact ? text == find : (!find.IsEmpty() && text.Pos(find) > 0)) {
                ACol = c;
                ARow = r;
                return true;
            }
        }
    }
    return false;
}

bool TStringArray::FindCell(const AnsiString& FindStr, bool MatchCase, int ColLow, int ColHigh, int RowLow,
                            int RowHigh, int& ACol, int& ARow) const {
    return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, ACol, ARow, false);
}

bool TStringArray::FindCellExact(const AnsiString& FindStr, bool MatchCase, int ColLow, int ColHigh, int RowLow,
                                 int RowHigh, int& ACol, int& ARow) const {
    return FindCellIntern(FindStr, MatchCase, ColLow, ColHigh, RowLow, RowHigh, ACol, ARow, true);
}

// A binary search, so the column must already be sorted in the given direction, by the same
// letter-case rule as MatchCase asks for. On unsorted rows it can miss a text that is there.
bool TStringArray::FindCellInSortedColumn(const AnsiString& FindStr, bool MatchCase, int ACol, int RowLow,
                                          int RowHigh, bool Ascending, int& ARow) const {
    auto cased = [&](const AnsiString& s) { return MatchCase ? s : AnsiLowerCase(s); };
    const AnsiString find = cased(FindStr);
    ACol = std::clamp(ACol, 0, nrCols_);
    if (RowLow == -1 && RowHigh == -1) {
        RowLow = 1;
        RowHigh = nrRows_;
    }
    int lo = std::clamp(RowLow, 1, nrRows_);
    int hi = std::clamp(RowHigh, 1, nrRows_);
    if (lo > hi) std::swap(lo, hi);
    bool found = false;
    while (true) {
        ARow = (lo + hi) / 2;
        const AnsiString text = cased(GetString(ACol, ARow));
        if (text == find) {
            found = true;
            break;
        }
        // The comparison is turned round for a descending column. The upper half excludes the row
        // just tested, the lower half keeps it as its end.
        if ((find < text) != Ascending) lo = ARow + 1;
        else hi = ARow;
        if (lo >= hi) {
            ARow = lo;
            found = cased(GetString(ACol, ARow)) == find;
            break;
        }
    }
    // Halving can land on any of several equal rows, so step back to the first of them.
    if (found)
        while (ARow > 1 && cased(GetString(ACol, ARow - 1)) == find) --ARow;
    return found;
}
