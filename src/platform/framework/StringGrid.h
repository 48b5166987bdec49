#pragma once
// Grids: a table of cells with fixed (heading) rows and columns at the top and left
// that stay in view while the rest scrolls.
//
// TCustomGrid paints itself (DrawCell per cell) and keeps the current cell (Col,
// Row) and the selection; TDrawGrid leaves the cells' contents to OnDrawCell;
// TStringGrid holds a text per cell (Cells) and draws it.
//
// - Col/Row - set in code or moved by the user (arrow keys, Page Up/Down, Home/End,
//   Tab with goTabs, a click, the mouse wheel) - first asks SelectCell/OnSelectCell,
//   which may refuse; a fixed cell or one outside the grid raises
//   EInvalidGridOperation.
//   The user's moves run OnClick once the cell is current, as does a click on the
//   current cell; Col and Row set in code run none.
// - With goEditing a cell is edited in place: typing a character replaces its text
//   with the character, F2 or Return (or a click on the current cell) opens it with
//   its text, Return closes it, Escape closes it and puts back the text it had.
//   Every change of the edited text is stored at once (SetEditText/OnSetEditText).
// - The wheel first asks OnMouseWheel/OnMouseWheelDown/Up; when no handler takes
//   it, it moves the current row down or up by one.
// Column widths and row heights leave out the grid line (GridLineWidth) that
// follows each column and row.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/framework/ControlTypes.h"
#include "platform/framework/Forms.h"

class QLineEdit;
class QScrollBar;

class EInvalidGridOperation : public Exception {
public:
    using Exception::Exception;
};

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking
};
using TGridOptions = Set<TGridOption>;

enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
using TGridDrawState = Set<TGridDrawStateFlag>;

// A block of cells (Left..Right columns, Top..Bottom rows, inclusive).
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TGridRect&) const = default;
};

struct TGridCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TDrawCellEvent =
    std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, AnsiString& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const AnsiString& Value)>;

class TCustomGrid : public TCustomControl {
public:
    explicit TCustomGrid(TComponent* AOwner);
    ~TCustomGrid() override;

    // The most columns, and the most rows, a grid holds (it keeps a size per line);
    // a larger count raises EInvalidGridOperation and leaves the grid as it was.
    static constexpr int MaxLineCount = 1 << 24;

    int ColCount() const { return static_cast<int>(colWidths_.size()); }
    void SetColCount(int value);
    int RowCount() const { return static_cast<int>(rowHeights_.size()); }
    void SetRowCount(int value);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int value);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return defaultColWidth_; }
    // Gives every column this width.
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int value);
    int RowHeights(int Index) const;
    void SetRowHeights(int Index, int value);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int value);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions value);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor value);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool value);

    int Col() const { return current_.X; }
    void SetCol(int value) { MoveTo(value, current_.Y, true); }
    int Row() const { return current_.Y; }
    void SetRow(int value) { MoveTo(current_.X, value, true); }
    TGridRect Selection() const;
    // A block of non-fixed cells: its top-left corner becomes the anchor, its
    // bottom-right corner the current cell (OnSelectCell is not asked).
    void SetSelection(const TGridRect& value);
    int TopRow() const { return topRow_; }
    void SetTopRow(int value);
    int LeftCol() const { return leftCol_; }
    void SetLeftCol(int value);
    // Non-fixed columns / rows that fit wholly in view.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    bool EditorMode() const;
    void SetEditorMode(bool value);

    // A cell's rectangle in the grid (empty when it is out of view).
    TRect CellRect(int ACol, int ARow) const;
    // The cell under a point (-1, -1 when none).
    void MouseToCell(int X, int Y, int& ACol, int& ARow) const;
    TGridCoord MouseCoord(int X, int Y) const;

    TSelectCellEvent OnSelectCell;
    TDrawCellEvent OnDrawCell;
    TGetEditEvent OnGetEditText;
    TSetEditEvent OnSetEditText;
    TNotifyEvent OnTopLeftChanged;

    // The in-place editor (for the framework and for tests that type into it).
    QLineEdit* InplaceEditor() const { return editor_; }

protected:
    // Paints one cell on Canvas (clipped to ARect); with DefaultDrawing the
    // background is filled for the cell's state before.
    virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState);
    // Whether the cell may become current: OnSelectCell decides.
    virtual bool SelectCell(int ACol, int ARow);
    // The text the editor opens with (OnGetEditText may change it).
    virtual AnsiString GetEditText(int ACol, int ARow);
    // The edited text changed (runs OnSetEditText).
    virtual void SetEditText(int ACol, int ARow, const AnsiString& Value);
    virtual bool CanEditShow() const;
    virtual void TopLeftChanged();
    // The grid grew or shrank (old sizes given).
    virtual void SizeChanged(int OldColCount, int OldRowCount);

    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    bool WantsKey(WORD Key, TShiftState Shift) const override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void BoundsChanged(const TRect& old) override;
    void CMFontChanged() override;
    void Loaded() override;
    // The focus frame of the current cell comes and goes with the focus.
    void DoEnter() override;
    void DoExit() override;

    // Repaints one cell.
    void InvalidateCell(int ACol, int ARow);

private:
    // Moves the current cell (asking SelectCell); moveAnchor false extends the
    // selection from the anchor; byUser runs OnClick when the cell changed. False when
    // refused.
    bool MoveTo(int col, int row, bool moveAnchor, bool byUser = false);
    void CheckCell(int col, int row) const;
    int Border() const;
    // Where the cells may be drawn (inside the border and the scroll bars).
    TRect CellArea() const;
    int ColumnLeft(int col) const;  // -1 when not in view
    int RowTop(int row) const;
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // The grid line after each row / column (0 when none is drawn).
    int RowLine() const;
    int ColLine() const;
    // The lines with a part in view: the fixed ones, then the scrolling ones.
    std::vector<int> ShownRows() const;
    std::vector<int> ShownCols() const;
    void ScrollInView(int col, int row);
    // Sets the first scrolling column and row together: one OnTopLeftChanged.
    void ScrollTo(int left, int top);
    void UpdateScrollBars();
    void DrawGridLines(TCanvas* c, int col, int row, const TRect& cell);
    bool InSelection(int col, int row) const;
    void ShowEditor();
    void HideEditor();
    void PlaceEditor();
    void EditorTextChanged();
    void SizesChanged();

    std::vector<int> colWidths_;
    std::vector<int> rowHeights_;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    TGridOptions options_ = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TColor fixedColor_ = clBtnFace;
    TScrollStyle scrollBars_ = ssBoth;
    TBorderStyle borderStyle_ = bsSingle;
    bool defaultDrawing_ = true;
    TGridCoord current_{1, 1};
    TGridCoord anchor_{1, 1};
    int topRow_ = 1;
    int leftCol_ = 1;
    bool dragging_ = false;
    QLineEdit* editor_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
    AnsiString editorOriginal_;
    int quiet_ = 0;  // the grid itself sets the editor or the scroll bars
};

class TDrawGrid : public TCustomGrid {
public:
    using TCustomGrid::TCustomGrid;
};

class TStringGrid : public TCustomGrid {
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;

    // The text of a cell ("" when never set). A negative index raises
    // EInvalidGridOperation; cells set beyond the grid are dropped when its size
    // changes.
    AnsiString Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const AnsiString& Value);
    TObject* Objects(int ACol, int ARow) const;
    void SetObjects(int ACol, int ARow, TObject* Value);

protected:
    void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
    AnsiString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const AnsiString& Value) override;
    void SizeChanged(int OldColCount, int OldRowCount) override;

private:
    struct Cell {
        AnsiString text;
        TObject* object = nullptr;
    };
    std::map<std::pair<int, int>, Cell> cells_;  // (col, row)
};
