/*
 * Builds a dialog with five left-scale panels for channels 1 to 5 side by side and one panel of
 * lambda scale fields to the right of them. The constructor publishes the form in the global
 * Form6Controls, then creates the panels between BeginLoading and EndLoading. BuildLambdaScales
 * stores the edits it creates through slot pointers looked up on the form itself. The button leads
 * straight to save_ana_file, and the destructor withdraws the global pointer.
 */
#include "files/LeftScaleWindow.h"

#include "bench/WindowDesign.h"
#include "files/AnalogSettingsFile.h"
#include "files/AnalogWindowParts.h"
#include "platform/framework/Button.h"
#include "platform/framework/GroupBox.h"
#include "platform/runtime/Format.h"

namespace {

using files::kWindowMargin;

// The lambda panel starts where a sixth channel panel would: after the margin and five panel
// widths, each followed by its gap.
constexpr int kScalesLeft = kWindowMargin + 5 * (files::kLeftScalePanelWidth + files::kPanelGap);
constexpr int kScalesWidth = 292;
constexpr int kValueWidth = 56;
constexpr int kRowHeight = 24;
constexpr int kFirstRowTop = 72;

}  // namespace

TForm6::TForm6(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form6", "Set left scale values", bsDialog,
                                     kScalesLeft + kScalesWidth + kWindowMargin,
                                     kWindowMargin + files::kLeftScalePanelHeight + 48});
    Form6Controls = this;
    for (int channel = 1; channel <= 5; ++channel)
        files::BuildLeftScalePanel(*this, channel,
                                   kWindowMargin + (channel - 1) * (files::kLeftScalePanelWidth + files::kPanelGap),
                                   kWindowMargin,
                                   files::LeftScaleSlotsOf(*this, channel));
    BuildLambdaScales(kScalesLeft, kWindowMargin);
    Button1 = files::AddSaveButton(*this, "Button1");
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    EndLoading();
}

TForm6::~TForm6() {
    // Cleared only while it still points to this form, so destroying one instance does not unhook
    // another that has since taken over the global.
    if (Form6Controls == this) Form6Controls = nullptr;
}

// The lambda scales in two columns, "Hi.Res." and "Lo.Res.", each row a value and its
// position: row 10 at the top (the right end of the bar), row 0 at the bottom (the left).
void TForm6::BuildLambdaScales(int left, int top) {
    TGroupBox* panel = files::AddPanel(*this, "lambdapanel", "Channel 1", left, top, kScalesWidth,
                                       files::kLeftScalePanelHeight);
    struct Column {
        const char* heading;
        // Goes into the control names and keeps the two columns apart: row 10 is "lmbedit10" in
        // the first and "lo_lmbedit10" in the second.
        const char* prefix;
        files::LambdaScaleSlots slots;
        int left;
    };
    const Column columns[] = {
        {"Hi.Res.", "", files::HiResScaleSlotsOf(*this), 12},
        {"Lo.Res.", "lo_", files::LoResScaleSlotsOf(*this), 152},
    };
    // A position field starts 56 + 6 = 62 pixels right of its value field. The first column thus
    // ends at 12 + 62 + 56 = 130, clear of the second one at 152.
    const int positionOffset = kValueWidth + 6;
    for (const Column& column : columns) {
        files::AddLabel(*this, panel, column.heading, column.left, 18, 2 * kValueWidth);
        files::AddLabel(*this, panel, "Value", column.left, 36, kValueWidth);
        files::AddLabel(*this, panel, "Position", column.left + positionOffset, 36, kValueWidth);
        for (int row = files::kLambdaScaleRows - 1; row >= 0; --row) {
            // The row number falls while y grows: with eleven rows, row 10 lies at 72 and row 0 at
            // 72 + 10 * 24 = 312.
            const int y = kFirstRowTop + (files::kLambdaScaleRows - 1 - row) * kRowHeight;
            *column.slots.values[static_cast<std::size_t>(row)] = files::AddTextFieldEdit(
                *this, panel, Format("%slmbedit%d", column.prefix, row), "", column.left, y, kValueWidth);
            *column.slots.positions[static_cast<std::size_t>(row)] =
                files::AddTextFieldEdit(*this, panel, Format("%slmbpos%dedit", column.prefix, row), "",
                                        column.left + positionOffset, y, kValueWidth);
        }
    }
    files::AddLabel(*this, panel, "Right", 12, kFirstRowTop - 18, 60);
    files::AddLabel(*this, panel, "Left", 12, kFirstRowTop + files::kLambdaScaleRows * kRowHeight, 60);
    files::AddLabel(*this, panel, "Values for", 12, kFirstRowTop + files::kLambdaScaleRows * kRowHeight + 18, 62);
    files::AddLabel(*this, panel, "testscreen", 76, kFirstRowTop + files::kLambdaScaleRows * kRowHeight + 18, 70);
}

void TForm6::Button1Click(TObject*) { save_ana_file(); }
