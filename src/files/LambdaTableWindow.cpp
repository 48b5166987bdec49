/*
 * Shows the lambda table as 101 pairs of boxes and takes the edited values back. The constructor
 * builds the boxes and attaches the handlers; FormCreate then fills the boxes from
 * lambda_file_values. Saving converts all boxes to numbers, writes the file and only then puts the
 * values into use. Box arrays, value array and lambda_file_values share one index, N for N * 0.05
 * V, whatever a box's place on the screen.
 */
#include "files/LambdaTableWindow.h"

#include "files/LambdaTableFile.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Label.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "state/Settings.h"
#include "state/TextNumbers.h"
#include "state/WindowPointers.h"

namespace {

constexpr int kRows = 20;
constexpr int kColumnWidth = 150;
constexpr int kTableRowHeight = 24;
constexpr int kTableMargin = 12;
constexpr int kTableFirstRowTop = 30;

// All 101 boxes as values; raises the conversion error of the first box that holds
// no number, naming it by its volts.
LambdaValues ValuesOf(const TForm14& form) {
    LambdaValues values{};
    // Counts down, so if several boxes hold no number, the one at the highest voltage is reported.
    // The message takes its volts from the read-only box beside it.
    for (int n = state::kLambdaFileValues - 1; n >= 0; --n)
        values[static_cast<std::size_t>(n)] =
            state::FieldNumber(form.af_[n]->Text(), "The A/F at " + form.volts_[n]->Text() + " volts");
    return values;
}

}  // namespace

TForm14::TForm14(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    SetName("Form14");
    SetCaption("Lambda look-up table");
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu});
    SetPosition(poScreenCenter);
    SetClientWidth(2 * kTableMargin + 5 * kColumnWidth);
    // One row more than kRows makes room for the lone 0.00 V box: 30 + 21 * 24 + 52 = 586. That
    // box ends at 532 and the buttons start at 546.
    SetClientHeight(kTableFirstRowTop + (kRows + 1) * kTableRowHeight + 52);
    BuildColumns();
    save_lmb_lookup = new TButton(this);
    save_lmb_lookup->SetName("save_lmb_lookup");
    save_lmb_lookup->SetParent(this);
    save_lmb_lookup->SetBounds(kTableMargin, ClientHeight() - 40, 110, 28);
    save_lmb_lookup->SetCaption("Save values");
    save_lmb_lookup->OnClick = [this](TObject* Sender) { save_lmb_lookupClick(Sender); };
    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetBounds(ClientWidth() - kTableMargin - 110, ClientHeight() - 40, 110, 28);
    Button1->SetCaption("Close");
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    EndLoading();
}

void TForm14::BuildColumns() {
    for (int column = 0; column < 5; ++column) {
        const int left = kTableMargin + column * kColumnWidth;
        auto* voltsHeading = new TLabel(this);
        voltsHeading->SetName(Format("voltslabel%d", column + 1));
        voltsHeading->SetParent(this);
        voltsHeading->SetBounds(left, 10, 48, 16);
        voltsHeading->SetCaption("Volts");
        auto* afHeading = new TLabel(this);
        afHeading->SetName(Format("aflabel%d", column + 1));
        afHeading->SetParent(this);
        afHeading->SetBounds(left + 54, 10, 60, 16);
        afHeading->SetCaption("A/F");
    }
    for (int n = state::kLambdaFileValues - 1; n >= 0; --n) {
        // Rows from the top: 5.00 V (af_100) is row 0 of column 0; 0.00 V sits alone
        // in row 20 of the fifth column.
        const int position = state::kLambdaFileValues - 1 - n;
        // Position 20 (4.00 V) opens column 1, and position 99 (0.05 V) is row 19 of column 4.
        // Position 100 would give 100 / 20 = 5, a sixth column the window has no width for, so
        // 0.00 V is placed by hand.
        const int column = n == 0 ? 4 : position / kRows;
        const int row = n == 0 ? kRows : position % kRows;
        const int left = kTableMargin + column * kColumnWidth;
        const int top = kTableFirstRowTop + row * kTableRowHeight;
        volts_[n] = new TEdit(this);
        volts_[n]->SetName(Format("volts_%d", n));
        volts_[n]->SetParent(this);
        volts_[n]->SetBounds(left, top, 48, 22);
        volts_[n]->SetReadOnly(true);
        // Tab passes over the fixed voltages and goes from one A/F box to the next.
        volts_[n]->SetTabStop(false);
        volts_[n]->SetText(Format("%.2f", n * 0.05));
        af_[n] = new TEdit(this);
        af_[n]->SetName(Format("af_%d", n));
        af_[n]->SetParent(this);
        af_[n]->SetBounds(left + 54, top, 70, 22);
        // A placeholder until FormCreate puts in the table's value.
        af_[n]->SetText("0");
    }
}

void TForm14::FormCreate(TObject*) {
    // Copies the table in use at this moment; a later change to lambda_file_values does not reach
    // the boxes unless this runs again.
    for (int n = state::kLambdaFileValues - 1; n >= 0; --n) af_[n]->SetText(FloatToStr(lambda_file_values[n]));
}

// Every box is converted before the file is touched, so a box without a number
// leaves the file and the table as they were.
void TForm14::save_lmb_lookupClick(TObject*) {
    const LambdaValues values = ValuesOf(*this);
    // The file comes first: if it cannot be written, the table in use stays as it was and the
    // edits remain in the boxes.
    if (!write_lookup_file(values)) return;
    files::UseLambdaValues(values);
}

void TForm14::Button1Click(TObject*) { Close(); }

// ValuesOf finishes before UseLambdaValues starts, so a conversion error leaves the old table
// whole. The file is not written, so the values apply in memory only.
void lambda_edits_to_table() { files::UseLambdaValues(ValuesOf(*state::Window(Form14))); }
