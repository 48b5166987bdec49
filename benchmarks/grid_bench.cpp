// The string grid on a million filled rows: Ctrl+End and Ctrl+Home as the user presses
// them (each a single scroll, however far), a click on a cell (the hit test looks only
// at the lines in view), a repaint, and growing the grid to a million rows.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "platform/framework/Forms.h"
#include "platform/framework/StringGrid.h"
#include "platform/runtime/Conversions.h"

namespace {

// Shared by the filled grid and the growing benchmark; the click benchmark selects row kRows / 2,
// which is 500,000.
constexpr int kRows = 1000000;

// The change handler captures this, so an instance has to stay at the address where it was built;
// the benchmarks hold it as a local and pass no copies around.
class FilledGrid {
public:
    FilledGrid() : form_(nullptr) {
        form_.SetBounds(0, 0, 640, 480);
        grid_ = new TStringGrid(&form_);
        grid_->SetParent(&form_);
        grid_->SetBounds(0, 0, 620, 460);
        grid_->SetRowCount(kRows);
        // Starts at 1, so row 0 gets no text and 999,999 cells of column 1 are filled, before the
        // form is shown.
        for (int r = 1; r < kRows; ++r) grid_->SetCells(1, r, IntToStr(r));
        // Attached after the filling, so top-left changes made while the rows were set are not
        // counted.
        grid_->OnTopLeftChanged = [this](TObject*) { ++topLeftChanges_; };
        form_.Show();
        // Handles the events pending from Show here, so that this work does not fall into the
        // first timed iteration.
        QApplication::processEvents();
    }

    // sendEvent delivers synchronously: the grid has handled the key when it returns, so the
    // events can live on the stack and their whole cost is timed.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(grid_->Widget(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(grid_->Widget(), &release);
    }

    void ClickCell(int col, int row) {
        const TRect r = grid_->CellRect(col, row);
        // Aims at the middle of the cell; dividing by 2.0 keeps half pixels, so edges 10 and 75
        // give 42.5.
        const QPointF at((r.Left + r.Right) / 2.0, (r.Top + r.Bottom) / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, grid_->Widget()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid_->Widget(), &press);
        // The buttons argument is the state after the event, so the release names the left button
        // as its cause but reports none held.
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid_->Widget()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid_->Widget(), &release);
    }

    TStringGrid* Grid() const { return grid_; }
    int TopLeftChanges() const { return topLeftChanges_; }

private:
    TForm form_;
    TStringGrid* grid_ = nullptr;
    int topLeftChanges_ = 0;
};

void BM_GridCtrlEndAndCtrlHomeOnAMillionRows(benchmark::State& state) {
    FilledGrid g;
    // Showing the form may already have moved the counter, so the result is taken as a difference
    // from this value.
    const int before = g.TopLeftChanges();
    int moves = 0;
    for (auto _ : state) {
        g.Key(Qt::Key_End, Qt::ControlModifier);
        g.Key(Qt::Key_Home, Qt::ControlModifier);
        moves += 2;
    }
    if (g.Grid()->Row() != 1) state.SkipWithError("Ctrl+Home did not return to the first row");
    state.SetItemsProcessed(moves);
    // Two key presses count as two moves: 10 iterations with 20 changes give 1.0, and a scroll
    // done in several steps would push the figure above 1.
    state.counters["top_left_changes_per_move"] = static_cast<double>(g.TopLeftChanges() - before) / moves;
}
BENCHMARK(BM_GridCtrlEndAndCtrlHomeOnAMillionRows)->Unit(benchmark::kMicrosecond);

void BM_GridClickOnACellOfAMillionRows(benchmark::State& state) {
    FilledGrid g;
    g.Grid()->SetRow(kRows / 2);
    for (auto _ : state) {
        // The two clicks hit different cells, so neither repeats the one before it; TopRow is read
        // anew for each, which keeps the target in view if the grid has scrolled.
        g.ClickCell(2, g.Grid()->TopRow());
        g.ClickCell(1, g.Grid()->TopRow() + 1);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_GridClickOnACellOfAMillionRows)->Unit(benchmark::kMicrosecond);

void BM_GridRepaintOfAMillionRows(benchmark::State& state) {
    FilledGrid g;
    // repaint() paints at once, whereas update() would only queue a paint event outside the
    // measured time.
    for (auto _ : state) g.Grid()->Widget()->repaint();
}
BENCHMARK(BM_GridRepaintOfAMillionRows)->Unit(benchmark::kMicrosecond);

void BM_GridGrowsToAMillionRowsAndBack(benchmark::State& state) {
    TStringGrid grid(nullptr);
    for (auto _ : state) {
        grid.SetRowCount(kRows);
        // Shrinking is timed too, and it makes the next iteration grow from 5 rows again.
        grid.SetRowCount(5);
    }
}
BENCHMARK(BM_GridGrowsToAMillionRowsAndBack)->Unit(benchmark::kMillisecond);

}  // namespace
