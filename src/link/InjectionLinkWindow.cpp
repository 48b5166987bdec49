/*
 * Builds and runs a window that corrects an injection module's fuel map from recorded runs.
 * Opening a file parses it into fuelMap and copies it to the grids; from then on af_grid carries
 * the user's edits and the corrections, while fuelMap supplies kind, size and axes. The run rows
 * come from slot 0: recompute_link_grid fills runRows and fuel_grid, and "Calculate" later uses
 * those stored rows, so they must be refreshed when a map, an offset or the smoothing changes.
 * Saving and plotting read the cells back through GridValues, which refuses text that is no whole
 * number. A snapshot of the cell texts tells whether changes would be lost on closing or opening.
 */
#include "link/InjectionLinkWindow.h"

#include <string>

#include "bench/UnsavedRuns.h"
#include "bench/WindowDesign.h"
#include "evaluation/SlotEvaluation.h"
#include "gauges/GvEdits.h"
#include "gauges/GvSpinner.h"
#include "link/InjectionMapWindow.h"
#include "platform/framework/Application.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Label.h"
#include "platform/framework/Memo.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/StringGrid.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Strings.h"
#include "state/DataFiles.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TextNumbers.h"
#include "state/WindowPointers.h"
#include "widgets/SpinEdit.h"
#include "charts/Plot3D.h"

namespace {

using bench::PlaceOnScreen;
using injection::kGridColumns;
using injection::kGridRows;
using injection::MapKind;

constexpr const char* kFileErrorCaption = "File error";
constexpr const char* kLinkCaption = "Injection link";
// Column and row pitch in pixels, including the one-pixel grid line; MakeGrid subtracts that line
// to get the cell size proper.
constexpr int kCellWidth = 44;
constexpr int kCellHeight = 20;
// What fuel_grid shows in each column of a run whose lambda channel was not recorded.
constexpr const char* kNoLambdaCell = "no ch1";
constexpr int kGridLeft = 56;
constexpr int kGridWidth = 912;
// Rpm step shared by the spin buttons of a run's offset and by the spinner that shifts the four
// offsets together.
constexpr int kOffsetStep = 50;

// Run defaults: throttle position and its upper limit.
constexpr double kThrottleDefaults[kLinkRuns] = {100, 80, 60, 40};
// Run 1 accepts values up to 9999, the other three stop at 100.
constexpr double kThrottleLimits[kLinkRuns] = {9999, 100, 100, 100};

// Per-run presets after a read: rpm offset, per cent change, throttle position.
struct RunPreset {
    int offset;
    // Kept as text because it goes unchanged into the pct_chg edit field.
    const char* percent;
    double throttle;
};
constexpr RunPreset kDjmPreset{50, "8", 100};
constexpr RunPreset kMppPreset{500, "8", 95};

// A sign and decimal digits between blanks, whatever the number's size: a cell that
// reads so but does not convert is out of range rather than no number at all.
bool WrittenAsWholeNumber(const AnsiString& text) {
    const std::string t = text.Trim().c_str();
    // Skips one leading sign, so "-12" is checked from the 1. A second sign would then fail the
    // digit test.
    std::size_t i = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
    // Empty text and a sign standing alone have no digit left and are no number.
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    // "3000000000" gets here although TryStrToInt rejects it, which lets GridValues report the
    // range instead of calling the text no number.
    return true;
}

// The .mpp kind presets a run's offset and per cent change by its throttle position.
RunPreset MppThrottlePreset(double throttle) {
    // The limits belong to the upper band: 29.9 gives offset 300, 30 gives 500 and 85 gives 600
    // with 12 per cent. The throttle is handed back as it came in.
    if (throttle < 30) return {300, "8", throttle};
    if (throttle < 85) return {500, "8", throttle};
    return {600, "12", throttle};
}

const char* KindFilter(MapKind kind) {
    // The dialog shows the text before the bar and lists files by the pattern after it.
    return kind == MapKind::Djm ? "Binary map files|*.djm" : "Text map files|*.mpp";
}

void ShowFileError(const AnsiString& text) { Application->MessageBox(text, kFileErrorCaption, MB_OK); }

// Makes a plain table without fixed cells or scroll bars. A caller that wants scrolling or editing
// turns it on afterwards, as BuildGrids does for af_grid.
TStringGrid* MakeGrid(TForm15* form, const char* name, int cols, int rows, int left, int top, int width, int height) {
    auto* grid = PlaceOnScreen<TStringGrid>(form, name, left, top, width, height);
    grid->SetFixedCols(0);
    grid->SetFixedRows(0);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    // The grid draws a one-pixel line after a cell, so 43 pixels of cell and 1 of line keep the
    // pitch of 44 that the window's layout counts with.
    grid->SetDefaultColWidth(kCellWidth - 1);
    grid->SetDefaultRowHeight(kCellHeight - 1);
    grid->SetScrollBars(ssNone);
    return grid;
}

void FillGrid(TStringGrid* grid, const AnsiString& text) {
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c) grid->SetCells(c, r, text);
}

// A run of slot 0 as the evaluation leaves it: its speed curve, ratio and lambda counts.
std::optional<injection::LinkRun> SlotRun(int run) {
    // Without these buffers there is nothing to evaluate, and the callers treat the empty result
    // as a run without data.
    if (slot_speed_counts == nullptr || slot_analog[0] == nullptr || slot_result_curves[rcSpeed] == nullptr)
        return std::nullopt;
    // Must come before the curves are read, since the speed curve below is what this evaluation
    // leaves behind.
    evaluate_slot(0, run);
    injection::LinkRun r;
    // These spans are views of shared buffers, not copies. The speed view has no run in its index,
    // so it refers to the same memory whichever run was asked for: use one LinkRun up before
    // calling SlotRun for the next run.
    r.speed = std::span<const double>(slot_result_curves[rcSpeed][0], state::kRunSamples);
    r.channel1 = std::span<const std::uint16_t>(slot_analog[0][0][run], state::kRunSamples);
    r.ratio = slot_header_values[0][run];
    // Falls back to false while the main window's controls or its check box do not exist.
    r.speedInMph = Form1Controls != nullptr && Form1Controls->mphflagbox != nullptr &&
                   Form1Controls->mphflagbox->Checked();
    return r;
}

injection::LambdaLookup Lambda() {
    // Volts and A/F are parallel tables of the same length: an entry of one belongs to the entry
    // with the same index in the other.
    return {std::span<const double>(lambda_volts, state::kLambdaEntries),
            std::span<const double>(lambda_afr, state::kLambdaEntries)};
}

}  // namespace

TForm15::TForm15(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    // 1024 x 768 with the window manager's title and frame: the whole operator's screen.
    bench::ApplyWindowDesign(*this, {"Form15", " Kelmiq Injection Link   Ver. 1.1", bsSingle, 1016, 741});
    // The builders create the controls that the handlers below and the file functions use without
    // null checks, so they run before OnShow and OnCloseQuery are connected.
    BuildButtons();
    BuildGrids();
    BuildRunControls();
    BuildPlot();
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    EndLoading();
}

void TForm15::BuildButtons() {
    // Holds the address of the member pointer, so the loop can create a button and store it in its
    // field in one step. A new button needs a row here and a field in the class.
    const struct {
        TButton** button;
        const char* name;
        const char* caption;
        std::function<void(TObject*)> click;
    } buttons[] = {
        {&openlinkfile, "openlinkfile", "Open File", [this](TObject* s) { openlinkfileClick(s); }},
        {&savelinkfile, "savelinkfile", "Save File", [this](TObject* s) { savelinkfileClick(s); }},
        {&calc_table, "calc_table", "Calculate  ", [this](TObject* s) { calc_tableClick(s); }},
        {&update_graph, "update_graph", "Update", [this](TObject* s) { update_graphClick(s); }},
        {&showchart, "showchart", "Chart Screen ", [this](TObject* s) { showchartClick(s); }},
        {&close_form15, "close_form15", "Close Window ", [this](TObject* s) { close_form15Click(s); }},
    };
    int left = 8;
    for (const auto& b : buttons) {
        *b.button = PlaceOnScreen<TButton>(this, b.name, left, 10, 104, 28);
        (*b.button)->SetCaption(b.caption);
        (*b.button)->OnClick = b.click;
        // 104 pixels of button and 8 of gap. The sixth button starts at 568 and ends at 672, just
        // short of the module box at 690.
        left += 112;
    }
    ecu_type_select = PlaceOnScreen<TRadioGroup>(this, "ecu_type_select", 690, 2, 326, 44);
    ecu_type_select->SetCaption("Module");
    ecu_type_select->SetColumns(2);
    // The order of the two entries is a rule: SelectedKind takes index 0 as .djm and the rest as
    // .mpp.
    ecu_type_select->Items()->Add("Binary map .djm");
    ecu_type_select->Items()->Add("Text map .mpp");
    ecu_type_select->SetItemIndex(1);
    openlinkdialog = new TOpenDialog(this);
    openlinkdialog->SetName("openlinkdialog");
    savelinkdialog = new TSaveDialog(this);
    savelinkdialog->SetName("savelinkdialog");

    linkremarks_memo = PlaceOnScreen<TMemo>(this, "linkremarks_memo", 8, 50, 420, 40);
    linkremarks_memo->SetReadOnly(true);
    const struct {
        TEdit** edit;
        const char* name;
        const char* label;
    } edits[] = {{&remarklgdedit, "remarklgdedit", "Remarks bytes"},
                 {&linkfilelength, "linkfilelength", "File length"},
                 {&rpm_steps, "rpm_steps", "Rpm points"}};
    int x = 440;
    for (const auto& e : edits) {
        auto* label = PlaceOnScreen<TLabel>(this, (AnsiString(e.name) + "_label").c_str(), x, 52, 90, 16);
        label->SetCaption(e.label);
        *e.edit = PlaceOnScreen<TEdit>(this, e.name, x, 68, 90, 22);
        (*e.edit)->SetReadOnly(true);
        (*e.edit)->SetText("0");
        x += 100;
    }
}

void TForm15::BuildGrids() {
    const int afTop = 124;
    // The 18 extra pixels hold the horizontal scroll bar. With ten rows this gives 200 + 2 + 18 =
    // 220, so fuel_grid starts at 124 + 220 + 6 = 350.
    const int afHeight = kGridRows * kCellHeight + 2 + 18;
    rp_grid = MakeGrid(this, "rp_grid", kGridColumns, 1, kGridLeft, 100, kGridWidth, kCellHeight + 2);
    af_grid = MakeGrid(this, "af_grid", kGridColumns, kGridRows, kGridLeft, afTop, kGridWidth, afHeight);
    // Of the three grids that share the map's columns this one has the scroll bar; the other two
    // have none and are moved by the handler below.
    af_grid->SetScrollBars(ssHorizontal);
    af_grid->SetOptions(af_grid->Options() + TGridOptions{goEditing, goTabs});
    // The throttle columns stand left and right of the map at the same top and row height, so
    // their rows line up with its rows. They need no space for a scroll bar.
    tpa = MakeGrid(this, "tpa", 1, kGridRows, 8, afTop, kCellWidth + 2, kGridRows * kCellHeight + 2);
    tpb = MakeGrid(this, "tpb", 1, kGridRows, kGridLeft + kGridWidth + 2, afTop, kCellWidth + 2,
                   kGridRows * kCellHeight + 2);
    const int fuelTop = afTop + afHeight + 6;
    fuel_grid = MakeGrid(this, "fuel_grid", kGridColumns, kLinkRuns, kGridLeft, fuelTop, kGridWidth,
                         kLinkRuns * kCellHeight + 2);
    // The rpm row and the run rows follow the map's columns as it scrolls.
    af_grid->OnTopLeftChanged = [this](TObject*) {
        // Both grids must be moved here, or the rpm heads and the A/F values would stand over the
        // wrong map columns.
        rp_grid->SetLeftCol(af_grid->LeftCol());
        fuel_grid->SetLeftCol(af_grid->LeftCol());
    };
    for (TStringGrid* grid : {af_grid, rp_grid, fuel_grid}) FillGrid(grid, "0");
    for (TStringGrid* grid : {tpa, tpb}) FillGrid(grid, "0");
    for (int r = 0; r < kLinkRuns; ++r) {
        run_label[r] = PlaceOnScreen<TLabel>(this, Format("run%d_label", r + 1).c_str(), 8, fuelTop + 3 + r * kCellHeight,
                                             44, 16);
        run_label[r]->SetCaption(Format("Run %d:", r + 1));
        // Aqua marks a run that is not used, red one that is; SetRunChecked and userundataClick
        // keep the colour in step with the check box.
        run_label[r]->Font()->SetColor(clAqua);
        // The run number is captured by value, because the loop variable is gone by the time of
        // the click.
        run_label[r]->OnClick = [this, r](TObject*) { run_labelClick(r); };
    }
}

void TForm15::BuildRunControls() {
    const int top = 470;
    const char* headings[] = {"Use", "Throttle", "Opt. A/F", "% change", "Low cut-off", "High cut-off", "Rpm offset"};
    const int lefts[] = {60, 100, 176, 246, 316, 406, 496};
    for (int i = 0; i < 7; ++i) {
        auto* label = PlaceOnScreen<TLabel>(this, Format("runheading%d", i + 1).c_str(), lefts[i], top, 86, 16);
        label->SetCaption(headings[i]);
    }
    for (int r = 0; r < kLinkRuns; ++r) {
        const int y = top + 22 + r * 30;
        auto* name = PlaceOnScreen<TLabel>(this, Format("runname%d", r + 1).c_str(), 8, y + 3, 48, 16);
        name->SetCaption(Format("Run %d", r + 1));
        userundata[r] = PlaceOnScreen<TCheckBox>(this, Format("userundata%d", r + 1).c_str(), lefts[0], y, 24, 22);
        userundata[r]->OnClick = [this, r](TObject*) { userundataClick(r); };
        thrpos_run[r] = PlaceOnScreen<TGvNumEdit>(this, Format("thrpos_run%d", r + 1).c_str(), lefts[1], y, 66, 22);
        thrpos_run[r]->SetMaxValue(kThrottleLimits[r]);
        // Limit and default are set before OnChange is connected, so the default cannot start
        // thrpos_runChange, which would overwrite the offset and the per cent change and needs
        // controls created further down.
        thrpos_run[r]->SetValue(kThrottleDefaults[r]);
        thrpos_run[r]->OnChange = [this, r](TObject*) { thrpos_runChange(r); };
        opt_af[r] = PlaceOnScreen<TEdit>(this, Format("opt_af%d", r + 1).c_str(), lefts[2], y, 62, 22);
        opt_af[r]->SetText("13,1");
        pct_chg[r] = PlaceOnScreen<TEdit>(this, Format("pct_chg%d", r + 1).c_str(), lefts[3], y, 62, 22);
        pct_chg[r]->SetText("8");
        // Builds a whole-number spin field for the current run's row. The range reaches below zero
        // because the rpm offset may be negative; value and range are in place before a handler is
        // attached.
        const auto spin = [&](const char* name, long double value, long double increment, int left) {
            auto* s = PlaceOnScreen<TUxSpinEdit>(this, Format("%s%d", name, r + 1).c_str(), left, y, 82, 22);
            s->SetMinValue(-100000);
            s->SetMaxValue(100000);
            s->SetValueType(vtInt);
            s->SetIncrement(increment);
            s->SetValue(value);
            return s;
        };
        lowcutoff[r] = spin("lowcutoff", 5000, 250, lefts[4]);
        highcutoff[r] = spin("highcutoff", 16000, 250, lefts[5]);
        offsetrpm[r] = spin("offsetrpm", 0, kOffsetStep, lefts[6]);
        // Captures nothing, as recompute_link_grid finds the window through the global Form15.
        offsetrpm[r]->OnChange = [](TObject*) { recompute_link_grid(); };
    }
    // Its height spans the four run rows: three pitches of 30 plus a field height of 22 make 112.
    offsetrpm_all = PlaceOnScreen<TGvSpinner>(this, "offsetrpm_all", 582, top + 22, 20, 112);
    offsetrpm_all->OnUpClick = [this](TObject* s) { offsetrpm_allUpClick(s); };
    offsetrpm_all->OnDownClick = [this](TObject* s) { offsetrpm_allDownClick(s); };
    high_link_smooth = PlaceOnScreen<TCheckBox>(this, "high_link_smooth", 8, top + 150, 240, 22);
    high_link_smooth->SetCaption("High A/F data Smoothing");
    // Checked before OnClick is connected, so building the window starts no recomputation.
    high_link_smooth->SetChecked(true);
    high_link_smooth->OnClick = [](TObject*) { recompute_link_grid(); };
}

void DesignInjectionPlot(TPlot3D& plot, double magnification) {
    // Painting stays off until the last line, so the plot is not redrawn after each setting. A
    // return added in between would leave it switched off.
    plot.SetSuppressPaint(true);
    // The centre is worked out from the present size, so the plot must have its final width and
    // height before this call.
    plot.SetCentX(plot.Width() / 2);
    plot.SetCentY(plot.Height() / 2);
    plot.SetBoundBoxStyle(bbFaces);
    plot.SetColorBakGnd(clBlack);
    plot.SetColorCodingMode(ccmThreeColors);
    plot.SetColorCodeAvg(true);
    // Colours are written blue, green, red: high values are light aqua, middle ones aqua and low
    // ones dark blue.
    plot.SetColorHigh(static_cast<TColor>(0xFFFF80));
    plot.SetColorMid(static_cast<TColor>(0xFFFF00));
    plot.SetColorLow(static_cast<TColor>(0xA00000));
    plot.SetMeshVisible(true);
    plot.SetMeshKind(mkMesh);
    plot.SetMouseAction(maRotAndZoom);
    plot.SetNTicksX(3);
    plot.SetNTicksY(3);
    plot.SetNTicksZ(3);
    plot.SetDecPlaceX(0);
    plot.SetDecPlaceY(0);
    plot.SetDecPlaceZ(0);
    plot.SetVisibleXCoords(false);
    plot.SetVisibleYCoords(false);
    plot.SetVisibleZCoords(false);
    plot.SetViewAngleX(60);
    plot.SetMagnify(magnification);
    plot.SetSuppressPaint(false);
}

void TForm15::BuildPlot() {
    plot3d1 = PlaceOnScreen<TPlot3D>(this, "plot3d1", 620, 470, 396, 266);
    DesignInjectionPlot(*plot3d1, 0.4);
}

MapKind TForm15::SelectedKind() const {
    // An index other than 0, also that of an empty selection, counts as .mpp.
    return ecu_type_select->ItemIndex() == 0 ? MapKind::Djm : MapKind::Mpp;
}

// The runs may have been recorded or loaded since the window was last shown; a map
// keeps its own rpm step.
void TForm15::FormShow(TObject*) {
    // Without a map there are no rpm columns to spread the runs over.
    if (fuelMap) recompute_link_grid();
}

// --- Files ---

std::vector<AnsiString> TForm15::MapCells() const {
    std::vector<AnsiString> cells;
    if (!fuelMap) return cells;
    // Goes row by row over the map's own size, so the filler zeros beyond a smaller map take no
    // part in the comparison.
    for (int r = 0; r < fuelMap->rows; ++r)
        for (int c = 0; c < fuelMap->columns; ++c) cells.push_back(af_grid->Cells(c, r));
    return cells;
}

// Compares texts, not numbers: a cell typed back to its old text counts as unchanged, while "05"
// in place of "5" counts as a change.
bool TForm15::MapChangedSinceSaved() const { return fuelMap.has_value() && MapCells() != mapAsSaved_; }

bool TForm15::AgreedToLoseChanges(const char* what) const {
    return bench::AgreedToDiscardRuns(
        MapChangedSinceSaved(),
        Format("The map shown holds changes that are not saved (\"Calculate\" or cells typed).\n%s and discard "
               "them?",
               what),
        kLinkCaption);
}

void TForm15::FormCloseQuery(TObject*, bool& CanClose) { CanClose = AgreedToLoseChanges("Close the window"); }

void TForm15::openlinkfileClick(TObject*) {
    // Asked before the file dialog, so a refusal leaves the map and its edits alone.
    if (!AgreedToLoseChanges("Open another map")) return;
    const MapKind kind = SelectedKind();
    openlinkdialog->SetFilter(KindFilter(kind));
    if (!openlinkdialog->Execute()) return;
    const AnsiString name = openlinkdialog->FileName();
    state::Bytes bytes;
    AnsiString reason;
    if (!state::ReadWholeFile(name, bytes, &reason)) {
        ShowFileError(Format("Cannot read %s: %s", name.c_str(), reason.c_str()));
        return;
    }
    // The file is parsed into a local map. If ReadFuelMap throws, fuelMap and the grids have not
    // been touched, which is what the message promises.
    injection::FuelMap map;
    try {
        map = injection::ReadFuelMap(kind, bytes);
    } catch (const injection::EFuelMapFile& e) {
        ShowFileError(Format("%s holds no %s map: %s The map shown is unchanged.", name.c_str(), injection::MapExtension(kind),
                             e.Message.c_str()));
        return;
    }
    // From here the steps build on each other: ShowMap needs the new map, the snapshot needs the
    // filled grid, and the plot and run rows need both map and grid.
    fuelMap = std::move(map);
    ShowMap(*fuelMap);
    // Taken from the grid rather than from the file, because MapChangedSinceSaved compares cell
    // texts. Taken before ShowMap it would hold the former cells and report changes at once.
    mapAsSaved_ = MapCells();
    update_graphClick(this);
    recompute_link_grid();
    PresetRuns(kind);
}

void TForm15::ShowMap(const injection::FuelMap& map) {
    // Clears the cells first, since a smaller map would otherwise leave values of the one before
    // in the columns and rows it does not fill.
    FillGrid(af_grid, "0");
    FillGrid(rp_grid, "0");
    // Returns to the first rpm column, so a new map is not opened at the scroll position of the
    // last one.
    af_grid->SetLeftCol(0);
    linkremarks_memo->SetText(map.remarks.c_str());
    linkfilelength->SetText(AnsiString(map.fileSize));
    const bool djm = map.kind == MapKind::Djm;
    // The remarks length and the rpm point count belong to a .djm file.
    remarklgdedit->SetText(AnsiString(djm ? map.remarksLength : 0));
    rpm_steps->SetText(AnsiString(djm ? map.columns : 0));
    // A .djm map gives all ten throttle rows (the last "0"); an .mpp map its eight.
    const int throttleRows = djm ? kGridRows : map.rows;
    // The same text goes to both sides, so the throttle position can be read at either end of a
    // row.
    for (int r = 0; r < throttleRows; ++r) {
        const AnsiString text(map.throttle[static_cast<std::size_t>(r)]);
        tpa->SetCells(0, r, text);
        tpb->SetCells(0, r, text);
    }
    for (int c = 0; c < map.columns; ++c) rp_grid->SetCells(c, 0, AnsiString(map.rpm[static_cast<std::size_t>(c)]));
    for (int r = 0; r < map.rows; ++r)
        for (int c = 0; c < map.columns; ++c)
            af_grid->SetCells(c, r, AnsiString(map.values[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
}

void TForm15::PresetRuns(MapKind kind) {
    // The four runs get the same starting values, for a .djm map offset 50, 8 per cent and
    // throttle 100.
    const RunPreset preset = kind == MapKind::Djm ? kDjmPreset : kMppPreset;
    for (TUxSpinEdit* offset : offsetrpm) offset->SetValue(preset.offset);
    for (TEdit* percent : pct_chg) percent->SetText(preset.percent);
    for (TGvNumEdit* throttle : thrpos_run) throttle->SetValue(preset.throttle);
}

bool TForm15::GridValues(std::array<std::array<std::int32_t, kGridColumns>, kGridRows>& values) {
    // Cells outside the map stay 0. After a false return the array may be partly filled and must
    // not be used.
    values = {};
    if (!fuelMap) return false;
    for (int r = 0; r < fuelMap->rows; ++r)
        for (int c = 0; c < fuelMap->columns; ++c) {
            const AnsiString text = af_grid->Cells(c, r);
            int value = 0;
            // Stops at the first bad cell, so the user sees one message at a time. Rows are
            // counted from 1 in the message, and the column is named by its rpm.
            if (!TryStrToInt(text, value)) {
                ShowFileError(Format(WrittenAsWholeNumber(text)
                                         ? "The map cell in row %d at %d rpm holds \"%s\", a whole number outside the "
                                           "map's range of -2147483648 to 2147483647."
                                         : "The map cell in row %d at %d rpm holds \"%s\", which is no whole number.",
                                     r + 1, fuelMap->rpm[static_cast<std::size_t>(c)], text.c_str()));
                return false;
            }
            values[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = value;
        }
    return true;
}

void TForm15::savelinkfileClick(TObject*) {
    const MapKind kind = SelectedKind();
    // The map read must be of the chosen kind, because WriteFuelMap builds the file from it: a
    // .djm map cannot be saved as .mpp by switching the selection.
    if (!fuelMap || fuelMap->kind != kind) {
        ShowFileError(Format("No %s map has been read: open one before saving it.", injection::MapExtension(kind)));
        return;
    }
    savelinkdialog->SetFilter(KindFilter(kind));
    if (!savelinkdialog->Execute()) return;
    std::array<std::array<std::int32_t, kGridColumns>, kGridRows> values{};
    // The cells are checked before the file is touched, so a bad cell leaves the file on disk as
    // it was.
    if (!GridValues(values)) return;
    const AnsiString name(injection::WithMapExtension(savelinkdialog->FileName().c_str(), kind).c_str());
    try {
        state::WriteWholeFile(name, injection::WriteFuelMap(*fuelMap, values));
        // Reached only when the write did not throw. After a failure the old snapshot stays, and
        // the window still asks before the changes are lost.
        mapAsSaved_ = MapCells();
    } catch (const Exception&) {
        ShowFileError("Cannot save file");
    }
}

// --- Runs ---

void fill_link_run_row(std::int32_t run, std::int32_t offset) {
    TForm15* form = Form15;
    // Does nothing before the window exists or for a run outside 0 to 3.
    if (form == nullptr || run < 0 || run >= kLinkRuns) return;
    injection::RunRow& row = form->runRows[static_cast<std::size_t>(run)];
    // Emptied first, so a run without map or data leaves no A/F from an earlier call for
    // fill_link_grid_calc to use.
    row = {};
    bool lacksLambda = false;
    if (form->fuelMap) {
        if (const auto data = SlotRun(run)) {
            lacksLambda = injection::LacksLambda(*data);
            row = injection::LinkRunRow(*data, *form->fuelMap, offset, form->high_link_smooth->Checked(), Lambda());
        }
    }
    // A run without lambda readings says so in every column instead of an A/F.
    for (int c = 0; c < kGridColumns; ++c) {
        // Three cases: "no ch1" for a run without lambda readings, the A/F where the column has
        // one, and "-" where it has none.
        const auto& afr = row[static_cast<std::size_t>(c)];
        const AnsiString text = lacksLambda ? AnsiString(kNoLambdaCell) : afr ? FloatToStr(*afr) : AnsiString("-");
        form->fuel_grid->SetCells(c, run, text);
    }
}

void recompute_link_grid() {
    TForm15* form = Form15;
    if (form == nullptr) return;
    for (int r = 0; r < kLinkRuns; ++r) fill_link_run_row(r, form->offsetrpm[r]->AsInteger());
}

bool fill_link_grid_calc(std::int32_t run) {
    TForm15* form = Form15;
    // False tells calc_tableClick to stop; true lets it go on, also when this run had nothing to
    // correct.
    if (form == nullptr || !form->fuelMap || run < 0 || run >= kLinkRuns) return false;
    injection::CorrectionSettings settings;
    const auto field = [run](const char* heading) { return Format("Run %d's \"%s\"", run + 1, heading); };
    try {
        // The field functions raise EConvertError for text they cannot use. The five fields are
        // read before the first cell is touched, so a typing mistake leaves the map alone.
        settings.throttle = state::FieldNumber(form->thrpos_run[run]->Text(), field("Throttle"));
        settings.optimumAfr = state::FieldNumber(form->opt_af[run]->Text(), field("Opt. A/F"));
        settings.percent = state::FieldNumber(form->pct_chg[run]->Text(), field("% change"));
        settings.lowCutoff = state::FieldWholeNumber(form->lowcutoff[run]->Text(), field("Low cut-off"));
        settings.highCutoff = state::FieldWholeNumber(form->highcutoff[run]->Text(), field("High cut-off"));
    } catch (const EConvertError& error) {
        Application->MessageBox(error.Message + ". The map was not changed.", kLinkCaption, MB_OK);
        return false;
    }
    const auto data = SlotRun(run);
    // A run without data is passed over silently and the next one still gets its turn.
    if (!data) return true;
    // Works with the row last stored by fill_link_run_row, thus with the offset and smoothing
    // fuel_grid was computed with.
    const injection::RunCorrection correction =
        injection::LinkCorrections(*data, *form->fuelMap, form->runRows[static_cast<std::size_t>(run)], settings);
    if (!correction.mapRow) {
        Application->MessageBox(Format("Run %d: the throttle position %d is no row of the map, so the run "
                                       "corrects nothing.",
                                       run + 1, TruncToInt(settings.throttle)),
                                kLinkCaption, MB_OK);
        return true;
    }
    // Every cell is read before any is changed, so a cell without a number changes nothing.
    std::vector<double> before;
    for (const injection::CellCorrection& cell : correction.cells) {
        double value = 0.0;
        const AnsiString text = form->af_grid->Cells(cell.column, cell.row);
        if (!TryStrToFloat(text, value)) {
            Application->MessageBox(Format("The map cell in row %d at %d rpm holds \"%s\", which is no number. "
                                           "Run %d did not change the map.",
                                           cell.row + 1, form->fuelMap->rpm[static_cast<std::size_t>(cell.column)],
                                           text.c_str(), run + 1),
                                    kLinkCaption, MB_OK);
            return false;
        }
        // Stored in the order of correction.cells, so index i below pairs a value with its change.
        before.push_back(value);
    }
    for (std::size_t i = 0; i < correction.cells.size(); ++i) {
        const injection::CellCorrection& cell = correction.cells[i];
        // A cell holding 120 with a change of 5 becomes 125. The sum uses the value read in the
        // first pass, so if a cell were listed twice, only its last change would count.
        form->af_grid->SetCells(cell.column, cell.row, FloatToStr(before[i] + cell.change));
    }
    return true;
}

namespace {

// A correction needs the lambda readings of every run it uses: a run without them is
// named and the map stays as it is.
bool ChosenRunsHoldLambda(const TForm15& form) {
    for (int r = 0; r < kLinkRuns; ++r) {
        if (!form.userundata[r]->Checked()) continue;
        const auto data = SlotRun(r);
        // A run without data is let through here, because fill_link_grid_calc skips it without
        // touching the map.
        if (!data || !injection::LacksLambda(*data)) continue;
        Application->MessageBox(Format("Run %d holds no lambda readings: analog channel 1 (the wide-band lambda "
                                       "sensor) was not recorded in it. The map was not changed.",
                                       r + 1),
                                kLinkCaption, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

}  // namespace

void TForm15::calc_tableClick(TObject*) {
    if (!fuelMap) {
        Application->MessageBox("There is no map to correct: open a map file first.", kLinkCaption, MB_OK);
        return;
    }
    // The chosen runs are checked before the first correction: a missing lambda channel in Run 3
    // must be found before Run 1 has altered cells.
    if (!ChosenRunsHoldLambda(*this)) return;
    // Runs apply in order and add up, since each reads af_grid as the one before left it. If two
    // runs change a cell of 10 by 3 and by 2, it goes to 13 and then to 15.
    for (int r = 0; r < kLinkRuns; ++r)
        if (userundata[r]->Checked() && !fill_link_grid_calc(r)) return;
    update_graphClick(this);
}

void TForm15::offsetrpm_allUpClick(TObject*) {
    // Shifts the runs by the same step and so keeps their differences: 500 and 300 become 550 and
    // 350.
    for (TUxSpinEdit* offset : offsetrpm) offset->SetValue(offset->AsInteger() + kOffsetStep);
    recompute_link_grid();
}

void TForm15::offsetrpm_allDownClick(TObject*) {
    for (TUxSpinEdit* offset : offsetrpm) offset->SetValue(offset->AsInteger() - kOffsetStep);
    recompute_link_grid();
}

void TForm15::SetRunChecked(int run, bool checked) {
    userundata[run]->SetChecked(checked);
    run_label[run]->Font()->SetColor(checked ? clRed : clAqua);
}

void TForm15::userundataClick(int run) { run_label[run]->Font()->SetColor(userundata[run]->Checked() ? clRed : clAqua); }

void TForm15::run_labelClick(int run) {
    // Switches the run off only if it is both checked and red; in any other state the click sets
    // both, which also brings a box and a label that disagree back together.
    SetRunChecked(run, !(userundata[run]->Checked() && run_label[run]->Font()->Color() == clRed));
}

void TForm15::thrpos_runChange(int run) {
    // The map read decides; the module selection counts only while there is none, as it may have
    // been changed since the read.
    const MapKind kind = fuelMap ? fuelMap->kind : SelectedKind();
    if (kind != MapKind::Mpp) return;
    double throttle = 0.0;
    if (!TryStrToFloat(thrpos_run[run]->Text(), throttle)) return;  // half-typed text presets nothing
    const RunPreset preset = MppThrottlePreset(throttle);
    // For a .mpp map a throttle of 40 sets offset 500 and "8", one of 90 sets 600 and "12",
    // replacing what was typed in these two fields.
    offsetrpm[run]->SetValue(preset.offset);
    pct_chg[run]->SetText(preset.percent);
}

// --- Plots ---

std::optional<injection::PlotFill> TForm15::PlotOfGrid(bool largeView) {
    std::array<std::array<std::int32_t, kGridColumns>, kGridRows> values{};
    if (!fuelMap) {
        Application->MessageBox("There is no map to show: open a map file first.", kLinkCaption, MB_OK);
        return std::nullopt;
    }
    // GridValues has already shown its message, so the empty result needs none from the caller.
    if (!GridValues(values)) return std::nullopt;
    // The heights come from the cells, not from fuelMap, so corrections and typed values show
    // before they are saved.
    return injection::FillOf(fuelMap->kind, fuelMap->columns, fuelMap->axis.step, values, largeView);
}

void ApplyPlotFill(TPlot3D& plot, const injection::PlotFill& fill) {
    plot.SetSuppressPaint(true);
    plot.SetRangeHighX(fill.xHigh);
    plot.SetRangeLowX(fill.xLow);
    TMatrix* grid = plot.GridMat();
    // The matrix must have its new size before the loop below writes into it.
    grid->Resize(fill.rows, fill.columns);
    plot.SetRangeHighY(fill.yHigh);
    plot.SetRangeLowY(fill.yLow);
    plot.SetRangeHighZ(fill.zHigh);
    plot.SetRangeLowZ(fill.zLow);
    plot.SetColorScaleHigh(fill.scaleHigh);
    plot.SetColorScaleLow(fill.scaleLow);
    plot.SetViewAngleZ(fill.viewAngleZ);
    // The matrix counts from 1 and fill.z from 0, so fill.z[0][0] goes to position (1, 1).
    for (int i = 0; i < fill.rows; ++i)
        for (int c = 0; c < fill.columns; ++c)
            grid->SetVal(i + 1, c + 1, fill.z[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)]);
    plot.SetSuppressPaint(false);
}

void TForm15::update_graphClick(TObject*) {
    // Without a surface the plot keeps its last picture; PlotOfGrid has told the user why.
    if (const auto fill = PlotOfGrid(false)) ApplyPlotFill(*plot3d1, *fill);
}

void TForm15::showchartClick(TObject*) {
    // Nothing happens while the large chart window does not exist.
    if (TForm16* map = state::Window(Form16)) map->Show();
}

void TForm15::close_form15Click(TObject*) { Close(); }
