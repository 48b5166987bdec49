// Grids paint themselves on their surface, cell by cell, with our own canvas; Qt
// gives only the two scroll bars and the in-place editor (a frameless line edit
// over the current cell), both children of the surface widget.
#include "platform/framework/StringGrid.h"

#include <algorithm>

#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

#include "platform/framework/NestingCount.h"
#include "platform/framework/Panel.h"
#include "platform/framework/QtBridge.h"
#include "platform/framework/TypingLimit.h"
#include "platform/framework/WidgetStyle.h"
#include "platform/graphics/Canvas.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Cp1252.h"

using namespace fw::detail;

namespace {

constexpr const char* kIndexOutOfRange = "Grid index out of range";

// A change the grid makes itself (of the editor's text or a scroll bar).
using Quiet = NestingCount;

int ScrollBarExtent(const QWidget* w) { return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w); }

// A count beyond the largest grid is refused before anything is allocated.
void RefuseLineCount(int count, const char* lines) {
    // Callers run this on the raw value, before they raise it to 1 or resize a vector.
    if (count > TCustomGrid::MaxLineCount)
        throw EInvalidGridOperation(AnsiString("Grid too large: at most ") + IntToStr(TCustomGrid::MaxLineCount) + " " +
                                    lines);
}

}  // namespace

// --- TCustomGrid ---

TCustomGrid::TCustomGrid(TComponent* AOwner)
    : TCustomControl(AOwner), colWidths_(5, 64), rowHeights_(5, 24) {
    SetControlStyle(TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks});
    QWidget* surface = Widget();
    // The editor and the bars are created with the surface as parent, so Qt deletes them together
    // with it.
    editor_ = new QLineEdit(surface);
    editor_->setFrame(false);
    LimitTyping(editor_, 0);
    editor_->hide();
    QObject::connect(editor_, &QLineEdit::textChanged, editor_, [this] { EditorTextChanged(); });
    vertical_ = new QScrollBar(Qt::Vertical, surface);
    horizontal_ = new QScrollBar(Qt::Horizontal, surface);
    for (QScrollBar* bar : {vertical_, horizontal_}) {
        bar->hide();
        // A click on a bar must not take the focus from the grid or from an open editor.
        bar->setFocusPolicy(Qt::NoFocus);
    }
    QObject::connect(vertical_, &QScrollBar::valueChanged, vertical_, [this](int v) {
        // UpdateScrollBars sets the bar's value itself with quiet_ raised. Only a move that did
        // not come from there may scroll the grid.
        if (quiet_ == 0) Guarded(this, [&] { SetTopRow(v); });
    });
    QObject::connect(horizontal_, &QScrollBar::valueChanged, horizontal_, [this](int v) {
        if (quiet_ == 0) Guarded(this, [&] { SetLeftCol(v); });
    });
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
    editor_->setFont(WidgetFont(*Font()));
}

TCustomGrid::~TCustomGrid() {
    // The connected lambdas capture this, and the child widgets still exist after this body.
    // Cutting their signals keeps a late one from reaching a grid that is partly destroyed.
    for (QObject* o : {static_cast<QObject*>(editor_), static_cast<QObject*>(vertical_), static_cast<QObject*>(horizontal_)})
        QObject::disconnect(o, nullptr, nullptr, nullptr);
}

// --- Sizes ---

void TCustomGrid::SetColCount(int value) {
    RefuseLineCount(value, "columns");
    value = std::max(1, value);
    const int old = ColCount();
    if (value == old) return;
    // Existing columns keep their widths and only the added ones get the default.
    colWidths_.resize(static_cast<std::size_t>(value), defaultColWidth_);
    // At least one column must stay free to scroll and to hold the current cell.
    if (fixedCols_ >= value) fixedCols_ = value - 1;
    // Runs with the new count already in place, so an override can compare its data with
    // ColCount() and RowCount(). It comes before SizesChanged, which moves the current cell and
    // repaints.
    SizeChanged(old, RowCount());
    SizesChanged();
}

void TCustomGrid::SetRowCount(int value) {
    RefuseLineCount(value, "rows");
    value = std::max(1, value);
    const int old = RowCount();
    if (value == old) return;
    rowHeights_.resize(static_cast<std::size_t>(value), defaultRowHeight_);
    if (fixedRows_ >= value) fixedRows_ = value - 1;
    SizeChanged(ColCount(), old);
    SizesChanged();
}

void TCustomGrid::SetFixedCols(int value) {
    // While loading, a value not below the column count is accepted, because the count may be set
    // later. SizesChanged cuts it to ColCount() - 1 once loading is over.
    if (value < 0 || (value >= ColCount() && !IsLoading()))
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = value;
    SizesChanged();
}

void TCustomGrid::SetFixedRows(int value) {
    if (value < 0 || (value >= RowCount() && !IsLoading()))
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    fixedRows_ = value;
    SizesChanged();
}

// Receives the old column and row counts. The plain grid stores no cell contents, so it has
// nothing to do here.
void TCustomGrid::SizeChanged(int, int) {}

// Keeps the current cell, the anchor and the scrolled position on the grid.
void TCustomGrid::SizesChanged() {
    // Settings may arrive in any order while loading, so the corrections wait until Loaded calls
    // this method.
    if (IsLoading()) return;
    fixedCols_ = std::min(fixedCols_, ColCount() - 1);
    fixedRows_ = std::min(fixedRows_, RowCount() - 1);
    auto hold = [&](TGridCoord& c) {
        c.X = std::clamp(c.X, fixedCols_, ColCount() - 1);
        c.Y = std::clamp(c.Y, fixedRows_, RowCount() - 1);
    };
    hold(current_);
    hold(anchor_);
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, RowCount() - 1));
    leftCol_ = std::clamp(leftCol_, fixedCols_, std::max(fixedCols_, ColCount() - 1));
    // The first call decides which bars show, and this changes the cell area that MaxTopRow and
    // MaxLeftCol measure. Only then can the scrolled position be cut back, and the second call
    // passes the corrected position to the bars.
    UpdateScrollBars();
    topRow_ = std::min(topRow_, MaxTopRow());
    leftCol_ = std::min(leftCol_, MaxLeftCol());
    UpdateScrollBars();
    PlaceEditor();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int value) {
    defaultColWidth_ = std::max(0, value);
    // Overwrites widths that were set for single columns as well, not only those still at the old
    // default.
    std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
    SizesChanged();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
    defaultRowHeight_ = std::max(0, value);
    std::fill(rowHeights_.begin(), rowHeights_.end(), defaultRowHeight_);
    SizesChanged();
}

int TCustomGrid::ColWidths(int Index) const {
    if (Index < 0 || Index >= ColCount()) throw EInvalidGridOperation(kIndexOutOfRange);
    return colWidths_[static_cast<std::size_t>(Index)];
}

void TCustomGrid::SetColWidths(int Index, int value) {
    if (Index < 0 || Index >= ColCount()) throw EInvalidGridOperation(kIndexOutOfRange);
    colWidths_[static_cast<std::size_t>(Index)] = std::max(0, value);
    SizesChanged();
}

int TCustomGrid::RowHeights(int Index) const {
    if (Index < 0 || Index >= RowCount()) throw EInvalidGridOperation(kIndexOutOfRange);
    return rowHeights_[static_cast<std::size_t>(Index)];
}

void TCustomGrid::SetRowHeights(int Index, int value) {
    if (Index < 0 || Index >= RowCount()) throw EInvalidGridOperation(kIndexOutOfRange);
    rowHeights_[static_cast<std::size_t>(Index)] = std::max(0, value);
    SizesChanged();
}

void TCustomGrid::SetGridLineWidth(int value) {
    gridLineWidth_ = std::max(0, value);
    SizesChanged();
}

void TCustomGrid::SetOptions(TGridOptions value) {
    options_ = value;
    // Without range selection the selection is the current cell alone, so a stretched one
    // collapses here.
    if (!options_.Contains(goRangeSelect)) anchor_ = current_;
    // The new options may forbid editing, for instance by adding goRowSelect, while the editor is
    // open.
    if (!CanEditShow()) HideEditor();
    SizesChanged();
}

void TCustomGrid::SetFixedColor(TColor value) {
    fixedColor_ = value;
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle value) {
    scrollBars_ = value;
    SizesChanged();
}

void TCustomGrid::SetBorderStyle(TBorderStyle value) {
    borderStyle_ = value == bsSingle ? bsSingle : bsNone;
    SizesChanged();
}

void TCustomGrid::SetDefaultDrawing(bool value) {
    defaultDrawing_ = value;
    Invalidate();
}

// --- Geometry ---

int TCustomGrid::Border() const { return borderStyle_ == bsSingle ? 2 : 0; }

TRect TCustomGrid::CellArea() const {
    const int b = Border();
    // isVisibleTo tells whether the bar is switched on, even while the window itself is not yet
    // shown. isVisible would say no at that time and the area would come out too large.
    const int right = Width() - b - (vertical_->isVisibleTo(Widget()) ? vertical_->width() : 0);
    const int bottom = Height() - b - (horizontal_->isVisibleTo(Widget()) ? horizontal_->height() : 0);
    // In a control smaller than its border and bars the area shrinks to nothing instead of turning
    // inside out.
    return Rect(b, b, std::max(b, right), std::max(b, bottom));
}

namespace {

// Serves rows as well: the size of one line plus the grid line that follows it.
int ColumnPitch(const std::vector<int>& widths, int col, int line) { return widths[static_cast<std::size_t>(col)] + line; }

}  // namespace

// Gives -1 for a column that is not in view. With border 2, widths of 64, a grid line of 1, one
// fixed column and leftCol_ 3, column 0 is at 2, column 3 at 67 and column 4 at 132, while columns
// 1 and 2 give -1.
int TCustomGrid::ColumnLeft(int col) const {
    if (col < 0 || col >= ColCount()) return -1;
    const TRect area = CellArea();
    const int line = ColLine();
    int x = area.Left;
    for (int c = 0; c < fixedCols_; ++c) {
        if (c == col) return x;
        x += ColumnPitch(colWidths_, c, line);
    }
    if (col < leftCol_) return -1;
    // Stops adding at the right edge, so a far column does not cost a walk over all the widths
    // before it.
    for (int c = leftCol_; c < col && x < area.Right; ++c) x += ColumnPitch(colWidths_, c, line);
    return x < area.Right ? x : -1;
}

int TCustomGrid::RowTop(int row) const {
    if (row < 0 || row >= RowCount()) return -1;
    const TRect area = CellArea();
    const int line = RowLine();
    int y = area.Top;
    for (int r = 0; r < fixedRows_; ++r) {
        if (r == row) return y;
        y += ColumnPitch(rowHeights_, r, line);
    }
    if (row < topRow_) return -1;
    for (int r = topRow_; r < row && y < area.Bottom; ++r) y += ColumnPitch(rowHeights_, r, line);
    return y < area.Bottom ? y : -1;
}

// The fixed lines, then the scrolling ones from the first in view while they start
// inside the cell area: never more than the view holds, however many lines there are.
std::vector<int> TCustomGrid::ShownCols() const {
    std::vector<int> cols;
    for (int c = 0; c < fixedCols_ && ColumnLeft(c) >= 0; ++c) cols.push_back(c);
    for (int c = leftCol_; c < ColCount() && ColumnLeft(c) >= 0; ++c) cols.push_back(c);
    return cols;
}

std::vector<int> TCustomGrid::ShownRows() const {
    std::vector<int> rows;
    for (int r = 0; r < fixedRows_ && RowTop(r) >= 0; ++r) rows.push_back(r);
    for (int r = topRow_; r < RowCount() && RowTop(r) >= 0; ++r) rows.push_back(r);
    return rows;
}

TRect TCustomGrid::CellRect(int ACol, int ARow) const {
    const int x = ColumnLeft(ACol);
    const int y = RowTop(ARow);
    if (x < 0 || y < 0) return TRect{};
    // Leaves out the grid line after the cell and is not cut to the cell area, so a cell at the
    // edge may reach beyond it. Callers that need the visible part clip it themselves.
    return Rect(x, y, x + colWidths_[static_cast<std::size_t>(ACol)], y + rowHeights_[static_cast<std::size_t>(ARow)]);
}

void TCustomGrid::MouseToCell(int X, int Y, int& ACol, int& ARow) const {
    const TGridCoord c = MouseCoord(X, Y);
    ACol = c.X;
    ARow = c.Y;
}

TGridCoord TCustomGrid::MouseCoord(int X, int Y) const {
    TGridCoord hit{-1, -1};
    const TRect area = CellArea();
    if (!area.Contains(Point(X, Y))) return hit;
    const int vline = ColLine();
    const int hline = RowLine();
    for (int c : ShownCols()) {
        const int x = ColumnLeft(c);
        // The grid line after a cell counts as part of it, so a click on the line still hits a
        // cell.
        if (X >= x && X < x + ColumnPitch(colWidths_, c, vline)) hit.X = c;
    }
    for (int r : ShownRows()) {
        const int y = RowTop(r);
        if (Y >= y && Y < y + ColumnPitch(rowHeights_, r, hline)) hit.Y = r;
    }
    // Right of the last column or below the last row only one of the two is found, and that counts
    // as no cell at all.
    if (hit.X < 0 || hit.Y < 0) return TGridCoord{-1, -1};
    return hit;
}

namespace {

// The first scrolling line from which every line up to last fits wholly into space
// after the fixed lines (a grid line may follow each line; the last one's may be
// cut); last itself when it does not fit alone.
int FirstStartShowing(const std::vector<int>& sizes, int fixed, int line, int space, int last) {
    int available = space;
    for (int i = 0; i < fixed; ++i) available -= sizes[static_cast<std::size_t>(i)] + line;
    int start = last;
    int used = sizes[static_cast<std::size_t>(start)] + line;
    // One line is added to the space because the grid line after the last row may be cut. With
    // rows of 24, a line of 1, one fixed row, space 100 and last 9, available is 75. The total
    // grows from 25 to 50 to 75, the next step to 100 exceeds 76, and the result is 7.
    while (start - 1 >= fixed && used + sizes[static_cast<std::size_t>(start - 1)] + line <= available + line) {
        --start;
        used += sizes[static_cast<std::size_t>(start)] + line;
    }
    return start;
}

// The first scrolling line from which every line to the end fits wholly.
int LastStart(const std::vector<int>& sizes, int fixed, int line, int space) {
    const int count = static_cast<int>(sizes.size());
    // With at most one scrolling line there is nothing to scroll, and the start stays at that
    // line.
    if (fixed >= count - 1) return std::max(0, std::min(fixed, count - 1));
    return FirstStartShowing(sizes, fixed, line, space, count - 1);
}

// How many lines from first on fit wholly into space after the fixed ones.
int FittingCount(const std::vector<int>& sizes, int fixed, int first, int line, int space) {
    int used = 0;
    for (int i = 0; i < fixed; ++i) used += sizes[static_cast<std::size_t>(i)] + line;
    int count = 0;
    for (int i = first; i < static_cast<int>(sizes.size()); ++i) {
        used += sizes[static_cast<std::size_t>(i)];
        // Tested before the grid line is added, so the last line may lose its grid line and still
        // count. One fixed row of 24 with a line of 1 leaves room for three more rows in 99
        // pixels: 25 + 24 + 1 + 24 + 1 + 24.
        if (used > space) break;
        used += line;
        ++count;
    }
    return count;
}

}  // namespace

int TCustomGrid::RowLine() const {
    // One option is enough to reserve the space in every row, so fixed and scrolling cells share
    // one pitch. DrawGridLines fills the space with the background colour where the line itself is
    // off.
    return (options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine)) ? gridLineWidth_ : 0;
}

int TCustomGrid::ColLine() const {
    return (options_.Contains(goVertLine) || options_.Contains(goFixedVertLine)) ? gridLineWidth_ : 0;
}

int TCustomGrid::MaxTopRow() const { return LastStart(rowHeights_, fixedRows_, RowLine(), CellArea().Height()); }

int TCustomGrid::MaxLeftCol() const { return LastStart(colWidths_, fixedCols_, ColLine(), CellArea().Width()); }

int TCustomGrid::VisibleColCount() const {
    const int line = ColLine();
    return FittingCount(colWidths_, fixedCols_, leftCol_, line, CellArea().Width());
}

int TCustomGrid::VisibleRowCount() const {
    const int line = RowLine();
    return FittingCount(rowHeights_, fixedRows_, topRow_, line, CellArea().Height());
}

void TCustomGrid::UpdateScrollBars() {
    // Setting range and value below would otherwise come back through valueChanged and scroll the
    // grid.
    Quiet quiet(quiet_);
    const bool mayVertical = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    const bool mayHorizontal = scrollBars_ == ssHorizontal || scrollBars_ == ssBoth;
    // Both start switched off, since MaxTopRow and MaxLeftCol measure an area that depends on the
    // bars now shown.
    vertical_->hide();
    horizontal_->hide();
    // Showing one bar takes room from the other direction: decide twice.
    for (int pass = 0; pass < 2; ++pass) {
        // The horizontal test already sees the vertical bar in the first pass. The second pass
        // lets the vertical bar appear when only the horizontal one has taken the height that the
        // rows needed.
        if (mayVertical && MaxTopRow() > fixedRows_) vertical_->setVisible(true);
        if (mayHorizontal && MaxLeftCol() > fixedCols_) horizontal_->setVisible(true);
    }
    const int b = Border();
    const int extent = ScrollBarExtent(Widget());
    const int sbRight = Width() - b;
    const int sbBottom = Height() - b;
    const bool both = vertical_->isVisibleTo(Widget()) && horizontal_->isVisibleTo(Widget());
    // With both bars shown, each stops short of the corner so that they do not overlap.
    vertical_->setGeometry(sbRight - extent, b, extent, std::max(0, sbBottom - b - (both ? extent : 0)));
    horizontal_->setGeometry(b, sbBottom - extent, std::max(0, sbRight - b - (both ? extent : 0)), extent);
    // The bar's values are row indexes, from the first scrolling row to the last useful top row,
    // so they go to SetTopRow unconverted.
    vertical_->setRange(fixedRows_, MaxTopRow());
    vertical_->setPageStep(std::max(1, VisibleRowCount()));
    vertical_->setValue(topRow_);
    horizontal_->setRange(fixedCols_, MaxLeftCol());
    horizontal_->setPageStep(std::max(1, VisibleColCount()));
    horizontal_->setValue(leftCol_);
}

void TCustomGrid::SetTopRow(int value) { ScrollTo(leftCol_, value); }

void TCustomGrid::SetLeftCol(int value) { ScrollTo(value, topRow_); }

void TCustomGrid::ScrollTo(int left, int top) {
    left = std::clamp(left, fixedCols_, std::max(fixedCols_, MaxLeftCol()));
    top = std::clamp(top, fixedRows_, std::max(fixedRows_, MaxTopRow()));
    // Ends here when the clamped position is the present one, so OnTopLeftChanged runs only for a
    // real scroll.
    if (left == leftCol_ && top == topRow_) return;
    leftCol_ = left;
    topRow_ = top;
    UpdateScrollBars();
    PlaceEditor();
    Invalidate();
    TopLeftChanged();
}

void TCustomGrid::TopLeftChanged() {
    if (OnTopLeftChanged) OnTopLeftChanged(this);
}

// Scrolls as little as shows the cell: a line before the view becomes the first one, a
// line after it the last one wholly in view - in one step, whatever the distance.
void TCustomGrid::ScrollInView(int col, int row) {
    int top = topRow_;
    // A fixed row is in view anyway and leaves the vertical position alone. If rows 1 to 3 are in
    // view and row 9 is wanted, the top becomes 7 where three rows fit.
    if (row >= fixedRows_) {
        if (row < topRow_) top = row;
        else if (row >= topRow_ + VisibleRowCount())
            top = FirstStartShowing(rowHeights_, fixedRows_, RowLine(), CellArea().Height(), row);
    }
    int left = leftCol_;
    if (col >= fixedCols_) {
        if (col < leftCol_) left = col;
        else if (col >= leftCol_ + VisibleColCount())
            left = FirstStartShowing(colWidths_, fixedCols_, ColLine(), CellArea().Width(), col);
    }
    ScrollTo(left, top);
}

// --- Current cell and selection ---

void TCustomGrid::CheckCell(int col, int row) const {
    // Fixed cells are refused too, as they can be neither current nor a corner of the selection.
    if (col < fixedCols_ || col >= ColCount() || row < fixedRows_ || row >= RowCount())
        throw EInvalidGridOperation(kIndexOutOfRange);
}

bool TCustomGrid::SelectCell(int ACol, int ARow) {
    bool can = true;
    // can starts as true, so without a handler each cell may be selected; a handler vetoes by
    // clearing it.
    if (OnSelectCell) OnSelectCell(this, ACol, ARow, can);
    return can;
}

// Every step of the current cell by key, mouse or wheel passes through here. It throws for a cell
// that is fixed or off the grid, and returns false with nothing changed when SelectCell refuses. A
// false moveAnchor leaves the anchor in place, which stretches the selection.
bool TCustomGrid::MoveTo(int col, int row, bool moveAnchor, bool byUser) {
    CheckCell(col, row);
    if (!SelectCell(col, row)) return false;
    const bool moved = col != current_.X || row != current_.Y;
    // Must come before current_ changes, because HideEditor repaints the current cell and the
    // editor belongs to the old one.
    if (moved) HideEditor();
    current_ = {col, row};
    if (moveAnchor || !options_.Contains(goRangeSelect)) anchor_ = current_;
    ScrollInView(col, row);
    Invalidate();
    if (options_.Contains(goAlwaysShowEditor)) ShowEditor();
    // Moves made by code, and moves to the cell that is already current, do not count as a click.
    if (byUser && moved) Click();
    return true;
}

TGridRect TCustomGrid::Selection() const {
    if (options_.Contains(goRowSelect))
        return {fixedCols_, std::min(anchor_.Y, current_.Y), ColCount() - 1, std::max(anchor_.Y, current_.Y)};
    // Anchor and current cell are opposite corners in any order: anchor (4, 5) and current (2, 3)
    // give columns 2 to 4 and rows 3 to 5.
    return {std::min(anchor_.X, current_.X), std::min(anchor_.Y, current_.Y), std::max(anchor_.X, current_.X),
            std::max(anchor_.Y, current_.Y)};
}

void TCustomGrid::SetSelection(const TGridRect& value) {
    // Both corners are checked before anything changes. Unlike MoveTo, this does not ask
    // OnSelectCell; the lower right corner becomes the current cell.
    CheckCell(value.Left, value.Top);
    CheckCell(value.Right, value.Bottom);
    HideEditor();
    anchor_ = {value.Left, value.Top};
    current_ = {value.Right, value.Bottom};
    ScrollInView(current_.X, current_.Y);
    Invalidate();
}

bool TCustomGrid::InSelection(int col, int row) const {
    const TGridRect s = Selection();
    return col >= s.Left && col <= s.Right && row >= s.Top && row <= s.Bottom;
}

// --- Painting ---

void TCustomGrid::InvalidateCell(int ACol, int ARow) {
    const TRect r = CellRect(ACol, ARow);
    // Widened by the grid line so that the lines right of and below the cell are redrawn with it.
    // A cell out of view has an empty rectangle and needs no repaint.
    if (!r.IsEmpty()) InvalidateRect(Rect(r.Left, r.Top, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_));
}

void TCustomGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    if (OnDrawCell) OnDrawCell(this, ACol, ARow, ARect, AState);
}

void TCustomGrid::DrawGridLines(TCanvas* c, int col, int row, const TRect& cell) {
    const bool fixed = col < fixedCols_ || row < fixedRows_;
    const bool vertical = options_.Contains(fixed ? goFixedVertLine : goVertLine);
    const bool horizontal = options_.Contains(fixed ? goFixedHorzLine : goHorzLine);
    const bool anyVertical = options_.Contains(goVertLine) || options_.Contains(goFixedVertLine);
    const bool anyHorizontal = options_.Contains(goHorzLine) || options_.Contains(goFixedHorzLine);
    if (gridLineWidth_ <= 0) return;
    c->Brush()->SetStyle(bsSolid);
    const int lineH = anyHorizontal ? gridLineWidth_ : 0;
    const int lineV = anyVertical ? gridLineWidth_ : 0;
    if (anyVertical) {
        // The space exists if either option asks for lines, so a line switched off for this kind
        // of cell is painted in the grid's colour.
        c->Brush()->SetColor(vertical ? (fixed ? clBlack : clSilver) : Color());
        c->FillRect(Rect(cell.Right, cell.Top, cell.Right + lineV, cell.Bottom + lineH));
    }
    if (anyHorizontal) {
        c->Brush()->SetColor(horizontal ? (fixed ? clBlack : clSilver) : Color());
        c->FillRect(Rect(cell.Left, cell.Bottom, cell.Right + lineV, cell.Bottom + lineH));
    }
}

void TCustomGrid::Paint() {
    TCanvas* c = Canvas();
    const TRect area = CellArea();
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Color());
    c->FillRect(Rect(0, 0, Width(), Height()));
    if (borderStyle_ == bsSingle) {
        TRect edge = Rect(0, 0, Width(), Height());
        Frame3D(c, edge, clBtnShadow, clBtnHighlight, 1);
        Frame3D(c, edge, cl3DDkShadow, cl3DLight, 1);
    }
    const std::vector<int> rows = ShownRows();
    const std::vector<int> cols = ShownCols();
    const bool focused = Focused() || editor_->hasFocus();
    // The current cell normally keeps the plain background within a selection; either of these
    // options highlights it like the rest.
    const bool highlightFocused = options_.Contains(goDrawFocusSelected) || options_.Contains(goRowSelect);
    for (int row : rows) {
        const int y = RowTop(row);
        if (y < 0) continue;
        for (int col : cols) {
            const int x = ColumnLeft(col);
            if (x < 0) continue;
            const TRect cell = Rect(x, y, x + colWidths_[static_cast<std::size_t>(col)],
                                    y + rowHeights_[static_cast<std::size_t>(row)]);
            TGridDrawState state;
            const bool fixed = col < fixedCols_ || row < fixedRows_;
            if (fixed) state << gdFixed;
            else {
                if (col == current_.X && row == current_.Y) state << gdFocused;
                if (InSelection(col, row)) state << gdSelected;
            }
            // The clip only ever gets narrower, so each cell must restore the state or the next
            // one would be clipped to this one.
            const int saved = c->SaveState();
            c->IntersectClipRect(area);
            // Drawn before the clip is cut down to the cell, because the lines lie just outside
            // it. They are still held within the cell area, away from border and bars.
            DrawGridLines(c, col, row, cell);
            c->IntersectClipRect(cell);
            c->Font()->Assign(Font());
            if (defaultDrawing_) {
                const bool highlight = state.Contains(gdSelected) && (!state.Contains(gdFocused) || highlightFocused);
                c->Brush()->SetStyle(bsSolid);
                c->Brush()->SetColor(fixed ? fixedColor_ : highlight ? clHighlight : Color());
                if (highlight) c->Font()->SetColor(clHighlightText);
                c->FillRect(cell);
            }
            // The background and font colour are set by now, so DrawCell and its handler draw on
            // top of them.
            DrawCell(col, row, cell, state);
            if (defaultDrawing_ && fixed &&
                (options_.Contains(goFixedVertLine) || options_.Contains(goFixedHorzLine))) {
                // The raised edge goes over whatever DrawCell painted. Frame3D gets a copy because
                // cell is still needed.
                TRect edge = cell;
                Frame3D(c, edge, clBtnHighlight, clBtnShadow, 1);
            }
            // With row selection, or while the editor covers the cell, no focus frame is drawn.
            if (defaultDrawing_ && focused && state.Contains(gdFocused) && !options_.Contains(goRowSelect) &&
                !editor_->isVisible())
                c->DrawFocusRect(cell);
            c->RestoreState(saved);
        }
    }
}

// --- Keys and mouse ---

bool TCustomGrid::WantsKey(WORD Key, TShiftState) const {
    if (Key == VK_RETURN) return options_.Contains(goEditing);
    if (Key == VK_ESCAPE) return EditorMode();
    return false;
}

void TCustomGrid::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // A handler that sets Key to 0 has dealt with the key, and the grid then leaves it alone. The
    // grid marks its own keys in the same way further down.
    if (Key == 0) return;
    const bool editing = EditorMode();
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool extend = Shift.Contains(ssShift) && options_.Contains(goRangeSelect);
    int col = current_.X;
    int row = current_.Y;
    switch (Key) {
        case VK_UP: --row; break;
        case VK_DOWN: ++row; break;
        // A page is the number of rows wholly in view, and at least one, so the key still moves
        // when a single row is taller than the view.
        case VK_PRIOR: row -= std::max(1, VisibleRowCount()); break;
        case VK_NEXT: row += std::max(1, VisibleRowCount()); break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
            if (editing) return;  // the editor moves its caret
            if (Key == VK_LEFT) --col;
            else if (Key == VK_RIGHT) ++col;
            else if (Key == VK_HOME) {
                col = fixedCols_;
                if (ctrl) row = fixedRows_;
            } else {
                col = ColCount() - 1;
                if (ctrl) row = RowCount() - 1;
            }
            break;
        case VK_TAB:
            if (!options_.Contains(goTabs) || Shift.Contains(ssAlt)) return;
            if (Shift.Contains(ssShift)) {
                // Tab runs through the scrolling cells and wraps at both ends. With five columns,
                // one of them fixed, Tab in column 4 goes to column 1 of the next row, and from
                // the last row to the first scrolling one.
                if (--col < fixedCols_) {
                    col = ColCount() - 1;
                    if (--row < fixedRows_) row = RowCount() - 1;
                }
            } else if (++col >= ColCount()) {
                col = fixedCols_;
                if (++row >= RowCount()) row = fixedRows_;
            }
            MoveTo(col, row, true, true);
            Key = 0;
            return;
        case VK_F2:
            if (options_.Contains(goEditing)) ShowEditor();
            Key = 0;
            return;
        case VK_RETURN:
            if (!options_.Contains(goEditing) || options_.Contains(goAlwaysShowEditor)) return;
            if (editing) HideEditor();
            else ShowEditor();
            Key = 0;
            return;
        case VK_ESCAPE:
            if (!editing) return;
            // Has to happen while the editor is still open: the change of text runs
            // EditorTextChanged, which writes the old text back to the cell but ignores a closed
            // editor.
            editor_->setText(QText(editorOriginal_));
            HideEditor();
            Key = 0;
            return;
        default:
            return;
    }
    // Arrow and page keys stop at the edges instead of wrapping, and MoveTo would throw for a cell
    // outside.
    col = std::clamp(col, fixedCols_, ColCount() - 1);
    row = std::clamp(row, fixedRows_, RowCount() - 1);
    MoveTo(col, row, !extend, true);
    Key = 0;
}

void TCustomGrid::KeyPress(char& Key) {
    TCustomControl::KeyPress(Key);
    if (Key == 0 || EditorMode() || !options_.Contains(goEditing)) return;
    // Control characters such as Backspace or Return do not open the editor.
    if (static_cast<unsigned char>(Key) < 0x20) return;
    // A typed character replaces the cell's text.
    ShowEditor();
    // ShowEditor may decline, for instance with goRowSelect, and the character then stays with the
    // caller.
    if (!EditorMode()) return;
    editor_->selectAll();
    // Inserting over the selected text replaces it, and the change reaches the cell through
    // EditorTextChanged. The character code is Windows-1252 and is converted to Unicode first.
    editor_->insert(QString(QChar(static_cast<char16_t>(Cp1252ToCodePoint(static_cast<unsigned char>(Key))))));
    Key = 0;
}

void TCustomGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (!Focused() && !editor_->hasFocus() && CanFocus()) SetFocus();
    const TGridCoord hit = MouseCoord(X, Y);
    // Also covers a click outside the cells, as MouseCoord gives -1 there and the fixed counts are
    // not negative.
    if (hit.X < fixedCols_ || hit.Y < fixedRows_) return;
    // A first click makes a cell current and a second one on it opens the editor. The anchor is
    // reset so that a stretched selection collapses.
    if (hit == current_ && !Shift.Contains(ssShift)) {
        if (options_.Contains(goEditing)) ShowEditor();
        dragging_ = options_.Contains(goRangeSelect);
        anchor_ = current_;
        Invalidate();
        Click();
        return;
    }
    // With Shift the anchor stays and the selection extends to the clicked cell. A refused move
    // starts no drag.
    if (MoveTo(hit.X, hit.Y, !Shift.Contains(ssShift), true)) dragging_ = options_.Contains(goRangeSelect);
}

void TCustomGrid::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    // The end of a drag is noticed here, on the first move without the left button.
    if (!ControlState().Contains(csLButtonDown)) {
        dragging_ = false;
        return;
    }
    const TGridCoord hit = MouseCoord(X, Y);
    // Skipping the present cell avoids asking OnSelectCell on every pixel. The anchor stays put
    // while the current cell follows the mouse.
    if (hit.X >= fixedCols_ && hit.Y >= fixedRows_ && !(hit == current_)) MoveTo(hit.X, hit.Y, false, true);
}

bool TCustomGrid::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    // The wheel moves the current cell by one row per event, not the view alone, and the selection
    // collapses to it. At the first or last row nothing moves, but the wheel still counts as
    // handled.
    if (WheelDelta < 0 && current_.Y < RowCount() - 1) MoveTo(current_.X, current_.Y + 1, true, true);
    else if (WheelDelta > 0 && current_.Y > fixedRows_) MoveTo(current_.X, current_.Y - 1, true, true);
    return true;
}

// --- Editing ---

bool TCustomGrid::CanEditShow() const {
    return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && Enabled() &&
           current_.X >= fixedCols_ && current_.Y >= fixedRows_ && current_.X < ColCount() && current_.Y < RowCount();
}

// The widget's own switched-on state is the only record of editing, so whatever hides the editor
// also ends the editing.
bool TCustomGrid::EditorMode() const { return editor_->isVisibleTo(Widget()); }

void TCustomGrid::SetEditorMode(bool value) {
    if (value) ShowEditor();
    else HideEditor();
}

AnsiString TCustomGrid::GetEditText(int ACol, int ARow) {
    AnsiString value;
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TCustomGrid::SetEditText(int ACol, int ARow, const AnsiString& Value) {
    if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TCustomGrid::ShowEditor() {
    if (!CanEditShow()) return;
    // An editor already open keeps what was typed. The text is fetched, and remembered for Escape,
    // only on opening.
    if (!EditorMode()) {
        editorOriginal_ = GetEditText(current_.X, current_.Y);
        // Filling the editor must not be reported as an edit by the user.
        Quiet quiet(quiet_);
        editor_->setText(QText(editorOriginal_));
    }
    editor_->show();
    PlaceEditor();  // over the cell (a hidden editor is not placed)
    editor_->selectAll();
    if (Focused() || CanFocus()) editor_->setFocus(Qt::OtherFocusReason);
    InvalidateCell(current_.X, current_.Y);
}

void TCustomGrid::HideEditor() {
    if (!EditorMode()) return;
    // Asked before hiding, because a hidden widget loses the focus. The surface then gets it back,
    // so the keys keep working in the grid.
    const bool hadFocus = editor_->hasFocus();
    editor_->hide();
    if (hadFocus) Widget()->setFocus(Qt::OtherFocusReason);
    InvalidateCell(current_.X, current_.Y);
}

void TCustomGrid::PlaceEditor() {
    if (!editor_ || !EditorMode()) return;
    const TRect cell = CellRect(current_.X, current_.Y);
    const TRect area = CellArea();
    const TRect r = Rect(std::max(cell.Left, area.Left), std::max(cell.Top, area.Top), std::min(cell.Right, area.Right),
                         std::min(cell.Bottom, area.Bottom));
    // When the cell has scrolled out of view this ends the editing. Nothing typed is lost, since
    // each change was passed to SetEditText as it happened.
    if (cell.IsEmpty() || r.IsEmpty()) {
        editor_->hide();
        return;
    }
    editor_->setGeometry(QRectOf(r));
}

void TCustomGrid::EditorTextChanged() {
    // Only changes made while the editor is open and quiet_ is down are written to the cell.
    if (quiet_ > 0 || !EditorMode()) return;
    Guarded(this, [this] {
        SetEditText(current_.X, current_.Y, AnsiText(editor_->text()));
        InvalidateCell(current_.X, current_.Y);
    });
}

// --- State ---

void TCustomGrid::BoundsChanged(const TRect& old) {
    TCustomControl::BoundsChanged(old);
    // A null vertical_ means the bars are not there yet. A move without a change of size alters
    // nothing inside the grid.
    if (vertical_ && (old.Width() != Width() || old.Height() != Height())) SizesChanged();
}

void TCustomGrid::CMFontChanged() {
    TCustomControl::CMFontChanged();
    if (editor_) {
        editor_->setFont(WidgetFont(*Font()));
        ApplyTextColor(editor_, Font()->Color());
    }
}

void TCustomGrid::Loaded() {
    TCustomControl::Loaded();
    // The fixed counts are final only now, so the first scrolling cell becomes current and the
    // view starts there. SizesChanged then makes up for the calls skipped during loading.
    current_ = {fixedCols_, fixedRows_};
    anchor_ = current_;
    topRow_ = fixedRows_;
    leftCol_ = fixedCols_;
    SizesChanged();
}

void TCustomGrid::DoEnter() {
    // The focus frame shows on the current cell only, so a gain or loss of focus repaints no more
    // than that.
    InvalidateCell(current_.X, current_.Y);
    TCustomControl::DoEnter();
}

void TCustomGrid::DoExit() {
    InvalidateCell(current_.X, current_.Y);
    TCustomControl::DoExit();
}

// --- TStringGrid ---

TStringGrid::TStringGrid(TComponent* AOwner) : TCustomGrid(AOwner) {}

TStringGrid::~TStringGrid() = default;

namespace {

void CheckIndexes(int col, int row) {
    // Only negative indexes are refused. A cell beyond the present counts can be stored and read,
    // but the next change of a count removes it if it is still outside.
    if (col < 0 || row < 0) throw EInvalidGridOperation(kIndexOutOfRange);
}

}  // namespace

AnsiString TStringGrid::Cells(int ACol, int ARow) const {
    CheckIndexes(ACol, ARow);
    // The cells are kept sparsely, and reading one that was never set gives an empty text without
    // creating an entry.
    const auto it = cells_.find({ACol, ARow});
    return it == cells_.end() ? AnsiString() : it->second.text;
}

void TStringGrid::SetCells(int ACol, int ARow, const AnsiString& Value) {
    CheckIndexes(ACol, ARow);
    // Creates the entry if there is none yet, even for an empty text.
    Cell& cell = cells_[{ACol, ARow}];
    if (cell.text == Value) return;
    cell.text = Value;
    InvalidateCell(ACol, ARow);
    // The editor shows a text set in code for the cell it edits.
    if (EditorMode() && ACol == Col() && ARow == Row() && AnsiText(InplaceEditor()->text()) != Value) {
        // setText puts the caret at the end, so its place is noted and restored. setText also
        // emits textChanged, which goes on to SetEditText; the text there already matches, so it
        // is not stored again.
        const int caret = InplaceEditor()->cursorPosition();
        InplaceEditor()->setText(QText(Value));
        InplaceEditor()->setCursorPosition(caret);
    }
}

TObject* TStringGrid::Objects(int ACol, int ARow) const {
    CheckIndexes(ACol, ARow);
    const auto it = cells_.find({ACol, ARow});
    return it == cells_.end() ? nullptr : it->second.object;
}

void TStringGrid::SetObjects(int ACol, int ARow, TObject* Value) {
    CheckIndexes(ACol, ARow);
    cells_[{ACol, ARow}].object = Value;
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
    // The text is drawn before OnDrawCell runs, so a handler paints over it. With default drawing
    // off, the handler has to draw the text as well.
    if (DefaultDrawing()) Canvas()->TextRect(ARect, ARect.Left + 2, ARect.Top + 2, Cells(ACol, ARow));
    TCustomGrid::DrawCell(ACol, ARow, ARect, AState);
}

AnsiString TStringGrid::GetEditText(int ACol, int ARow) {
    AnsiString value = Cells(ACol, ARow);
    // The handler receives the stored text and may change what the editor shows; the cell itself
    // is not touched by this.
    if (OnGetEditText) OnGetEditText(this, ACol, ARow, value);
    return value;
}

void TStringGrid::SetEditText(int ACol, int ARow, const AnsiString& Value) {
    // Writes to the map directly, as the text comes from the editor and SetCells would compare it
    // with the editor again.
    Cell& cell = cells_[{ACol, ARow}];
    if (cell.text != Value) {
        cell.text = Value;
        InvalidateCell(ACol, ARow);
    }
    TCustomGrid::SetEditText(ACol, ARow, Value);
}

void TStringGrid::SizeChanged(int, int) {
    for (auto it = cells_.begin(); it != cells_.end();) {
        // The key holds the column first, then the row. Text and object of a removed cell are
        // forgotten, so shrinking the grid and growing it again gives empty cells. erase returns
        // the next entry, which keeps the loop valid.
        if (it->first.first >= ColCount() || it->first.second >= RowCount()) it = cells_.erase(it);
        else ++it;
    }
}
