#pragma once
// The fuel-injection link window (TForm15): the fuel map of an outside injection
// module read from its own file (binary ".djm" or text ".mpp"), the A/F
// of up to four recorded runs of the first test slot at each rpm column of the map,
// "Calculate" to correct the map from them, "Save File" to write it back, and a small
// 3-D view of the map ("Chart Screen " opens the large one).
//
// The map read is held beside the grids (fuelMap) with the file's bytes; the grids are
// its live view and the user edits af_grid. A file that cannot be read or that holds
// no sound map is refused with a message and the map shown stays as it was; a save
// needs a map of the chosen kind read before, writes the whole new file beside the old
// and only then replaces it.
#include <array>
#include <optional>
#include <vector>

#include "link/core/FuelMapFile.h"
#include "link/core/LinkGrid.h"
#include "link/core/LinkPlot.h"
#include "platform/framework/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TGvNumEdit;
class TGvSpinner;
class TLabel;
class TMemo;
class TOpenDialog;
class TPlot3D;
class TRadioGroup;
class TSaveDialog;
class TStringGrid;
class TUxSpinEdit;

inline constexpr int kLinkRuns = 4;

class TForm15 : public TForm {
public:
    explicit TForm15(TComponent* AOwner);

    TRadioGroup* ecu_type_select = nullptr;
    TButton* openlinkfile = nullptr;
    TButton* savelinkfile = nullptr;
    TButton* calc_table = nullptr;
    TButton* update_graph = nullptr;
    TButton* showchart = nullptr;
    TButton* close_form15 = nullptr;
    TOpenDialog* openlinkdialog = nullptr;
    TSaveDialog* savelinkdialog = nullptr;
    TStringGrid* af_grid = nullptr;
    TStringGrid* rp_grid = nullptr;
    TStringGrid* tpa = nullptr;
    TStringGrid* tpb = nullptr;
    TStringGrid* fuel_grid = nullptr;
    TMemo* linkremarks_memo = nullptr;
    TEdit* remarklgdedit = nullptr;
    TEdit* linkfilelength = nullptr;
    TEdit* rpm_steps = nullptr;
    TGvNumEdit* thrpos_run[kLinkRuns] = {};
    TEdit* opt_af[kLinkRuns] = {};
    TEdit* pct_chg[kLinkRuns] = {};
    TUxSpinEdit* lowcutoff[kLinkRuns] = {};
    TUxSpinEdit* highcutoff[kLinkRuns] = {};
    TUxSpinEdit* offsetrpm[kLinkRuns] = {};
    TCheckBox* userundata[kLinkRuns] = {};
    TLabel* run_label[kLinkRuns] = {};
    TGvSpinner* offsetrpm_all = nullptr;
    TCheckBox* high_link_smooth = nullptr;
    TPlot3D* plot3d1 = nullptr;

    // The map last read (none before the first read) and the run rows fuel_grid shows.
    std::optional<injection::FuelMap> fuelMap;
    std::array<injection::RunRow, kLinkRuns> runRows{};

    void FormShow(TObject* Sender);
    void openlinkfileClick(TObject* Sender);
    void savelinkfileClick(TObject* Sender);
    void calc_tableClick(TObject* Sender);
    void update_graphClick(TObject* Sender);
    void showchartClick(TObject* Sender);
    void close_form15Click(TObject* Sender);
    // The window closes (its button, the window manager's close) only with the
    // operator's consent while the map shown holds changes not saved.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void offsetrpm_allUpClick(TObject* Sender);
    void offsetrpm_allDownClick(TObject* Sender);
    void userundataClick(int run);
    void run_labelClick(int run);
    void thrpos_runChange(int run);

    // Whether af_grid differs from the map as it was read or last saved (a correction
    // by "Calculate" or a cell typed), so that closing or opening another would lose it.
    bool MapChangedSinceSaved() const;
    // Asks before a change not saved is lost by `what` ("Close the window", "Quit",
    // ...): true when nothing is at stake or the operator answered Yes.
    bool AgreedToLoseChanges(const char* what) const;

    // The kind ecu_type_select shows.
    injection::MapKind SelectedKind() const;
    // The map's values as af_grid holds them; false (after a message) when a cell of
    // the map holds no whole number.
    bool GridValues(std::array<std::array<std::int32_t, injection::kGridColumns>, injection::kGridRows>& values);
    // The surface of the map as af_grid holds it, for the small or the large view.
    std::optional<injection::PlotFill> PlotOfGrid(bool largeView);

private:
    void BuildButtons();
    void BuildGrids();
    void BuildRunControls();
    void BuildPlot();
    void ShowMap(const injection::FuelMap& map);
    void PresetRuns(injection::MapKind kind);
    void SetRunChecked(int run, bool checked);
    // The map's cells as af_grid shows them (none without a map).
    std::vector<AnsiString> MapCells() const;

    std::vector<AnsiString> mapAsSaved_;
};

// Fills fuel_grid row `run` with the A/F of that run of slot 0 over the map.
void fill_link_run_row(std::int32_t run, std::int32_t offset);
// All four run rows with their offsets.
void recompute_link_grid();
// Corrects af_grid from run `run` (false after a message when its controls hold no numbers).
bool fill_link_grid_calc(std::int32_t run);
// Shows a surface on a plot (ranges, colour scale, view, values).
void ApplyPlotFill(TPlot3D& plot, const injection::PlotFill& fill);
// The common look of the injection map plots.
void DesignInjectionPlot(TPlot3D& plot, double magnification);
