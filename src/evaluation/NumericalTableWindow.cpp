/*
 * Lists the evaluated curves as text in four columns, one per slot, and prints the same tables.
 * Both buttons build their output afresh through SlotRows and Captions, which read the shared
 * curves, the graph page's settings and this window's radio buttons at that moment. Changing a
 * radio button therefore alters nothing on screen until "Update" is pressed, and a printout can
 * differ from the lists still shown. Slots that are not evaluated keep their headings but get no
 * rows, on screen and on paper.
 */
#include "evaluation/NumericalTableWindow.h"

#include <algorithm>
#include <span>

#include "bench/WindowDesign.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/PrintedPage.h"
#include "platform/framework/Button.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/FontDialog.h"
#include "platform/framework/Label.h"
#include "platform/framework/Memo.h"
#include "platform/framework/RadioButton.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Printer.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Strings.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TextNumbers.h"
#include "state/WindowPointers.h"

// updateClick fills an entry for each slot, also for one whose box stays empty because it is not
// evaluated. Check slot_evaluated before relying on a text here.
AnsiString numeric_table_texts[state::kSlots];

namespace {

using bench::PlaceOnScreen;

// Four columns fit the window's 692 pixels: the last one starts at 8 + 3 * 172 = 524, and its
// list, 12 narrower than the column, ends at 684.
constexpr int kColumnWidth = 172;
constexpr TColor kSlotColors[state::kSlots] = {clRed, clBlue, clGreen, clPurple};

// The fixed width of 70 suits the column captions, which start 74 pixels apart (left + 4 and left
// + 78), so neighbours stay 4 pixels clear of each other.
TLabel* PlaceLabel(TForm3* form, const char* name, const char* caption, int left, int top) {
    auto* label = PlaceOnScreen<TLabel>(form, name, left, top, 70, 16);
    label->SetCaption(caption);
    return label;
}

// The buttons share one row and differ only in `left`; steps of 88 leave 8 pixels between two
// buttons 80 wide.
TButton* PlaceButton(TForm3* form, const char* name, const char* caption, int left) {
    auto* button = PlaceOnScreen<TButton>(form, name, left, 500, 80, 28);
    button->SetCaption(caption);
    return button;
}

// A view into the shared curve buffer, not a copy, so it must not outlive that buffer. A curve
// whose buffer is not there gives an empty span.
std::span<const double> Curve(ResultCurve curve, int slot) {
    if (slot_result_curves[curve] == nullptr) return {};
    return {slot_result_curves[curve][slot], static_cast<std::size_t>(state::kRunSamples)};
}

}  // namespace

TForm3::TForm3(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form3", "Numerical graph representation", bsDialog, 692, 552});
    Font()->SetName("MS Sans Serif");
    // These arrays hold the addresses of the members because the members are still null; the loop
    // creates each control and stores it through them. Entry s belongs to slot s, an order that
    // List, XCaption and ValueCaption repeat, so change them together.
    TLabel** headings[4] = {&Label9, &Label10, &Label11, &Label12};
    TLabel** xs[4] = {&Label1, &Label3, &Label5, &Label7};
    TLabel** values[4] = {&Label2, &Label4, &Label6, &Label8};
    TMemo** lists[4] = {&list1, &list2, &list3, &list4};
    const char* headingNames[4] = {"Label9", "Label10", "Label11", "Label12"};
    const char* xNames[4] = {"Label1", "Label3", "Label5", "Label7"};
    const char* valueNames[4] = {"Label2", "Label4", "Label6", "Label8"};
    const char* listNames[4] = {"list1", "list2", "list3", "list4"};
    const char* headingTexts[4] = {"Test 1", "Test 2", "Test 3", "Test 4"};
    for (int s = 0; s < state::kSlots; ++s) {
        const int left = 8 + s * kColumnWidth;
        *headings[s] = PlaceLabel(this, headingNames[s], headingTexts[s], left, 8);
        (*headings[s])->Font()->SetStyle(TFontStyles() << fsBold);
        (*headings[s])->Font()->SetColor(kSlotColors[s]);
        *xs[s] = PlaceLabel(this, xNames[s], "Speed", left + 4, 30);
        *values[s] = PlaceLabel(this, valueNames[s], "Power", left + 78, 30);
        *lists[s] = PlaceOnScreen<TMemo>(this, listNames[s], left, 50, kColumnWidth - 12, 380);
        (*lists[s])->SetScrollBars(ssVertical);
        // Return in a table presses "Update", the window's default button.
        (*lists[s])->SetWantReturns(false);
    }
    list1->SetReadOnly(true);
    list1->SetWordWrap(false);
    hpbox = PlaceOnScreen<TRadioButton>(this, "hpbox", 8, 446, 110, 20);
    hpbox->SetCaption("Horsepower");
    hpbox->SetChecked(true);
    // No code here reads this button: SlotRows and Captions take an unchecked "Horsepower" to mean
    // torque.
    tqbox = PlaceOnScreen<TRadioButton>(this, "tqbox", 8, 470, 110, 20);
    tqbox->SetCaption("Torque");
    rpmdivision = PlaceOnScreen<TRadioGroup>(this, "rpmdivision", 130, 440, 250, 54);
    rpmdivision->SetCaption("Rpm display division");
    rpmdivision->SetColumns(2);
    // The order counts: SlotRows hands the item's index, not its text, to DivisionOfItem. The
    // starting index 2 is "250 rpm".
    for (const char* item : {"0 rpm", "125 rpm", "250 rpm", "500 rpm"}) rpmdivision->Items()->Add(item);
    rpmdivision->SetItemIndex(2);
    update = PlaceButton(this, "update", "Update", 420);
    update->SetDefault(true);
    printtext = PlaceButton(this, "printtext", "Print", 508);
    Button1 = PlaceButton(this, "Button1", "Close", 596);
    update->OnClick = [this](TObject* Sender) { updateClick(Sender); };
    printtext->OnClick = [this](TObject* Sender) { printtextClick(Sender); };
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
    EndLoading();
}

// The slot is not checked here; callers must keep it within 0..3.
TMemo* TForm3::List(int slot) const {
    TMemo* lists[4] = {list1, list2, list3, list4};
    return lists[slot];
}

// The x captions are the odd labels and the value captions the even ones: slot 2 has Label5 and
// Label6.
TLabel* TForm3::XCaption(int slot) const {
    TLabel* labels[4] = {Label1, Label3, Label5, Label7};
    return labels[slot];
}

TLabel* TForm3::ValueCaption(int slot) const {
    TLabel* labels[4] = {Label2, Label4, Label6, Label8};
    return labels[slot];
}

// Does not look at slot_evaluated, so callers decide whether the rows of a slot are shown. Missing
// header values or a slot out of range give no rows.
std::vector<evaluation::TableRow> TForm3::SlotRows(int slot) const {
    if (slot_header_values == nullptr || slot < 0 || slot >= state::kSlots) return {};
    // The run only selects the ratio, as the curves are held per slot. Clamping keeps the index
    // inside the header table even when slot_run_index is out of range.
    const int run = std::clamp(slot_run_index[slot], 0, state::kRunsPerSlot - 1);
    evaluation::TableParams params;
    params.ratio = slot_header_values[slot][run];
    // Kilometres in a mile when speeds are shown in mph, else a factor that changes nothing.
    params.unitFactor = speed_in_mph == 1 ? 1.60934f : 1.0f;
    params.division = evaluation::DivisionOfItem(rpmdivision->ItemIndex());
    TEdit* end = Form1Controls != nullptr ? Form1Controls->endrpmedit : nullptr;
    params.endRpm = end != nullptr ? static_cast<float>(state::FieldWholeNumber(end->Text(), "Max. Rpm")) : 0.0f;
    params.xIsSpeed = graph_x_is_speed != 0;
    const ResultCurve listed = hpbox->Checked() ? rcPower : rcTorque;
    // The power curve is passed besides the listed one, so with "Horsepower" checked the same
    // curve goes in twice.
    return evaluation::TableRows(Curve(rcSpeed, slot), Curve(rcPower, slot), Curve(listed, slot), params);
}

// Reads the same settings as SlotRows; take both in the same click, or the captions may not match
// the numbers. Without the main window's controls torque is not captioned in ft.lbs.
evaluation::TableCaptions TForm3::Captions() const {
    const bool ftLbs = Form1Controls != nullptr && fw::CheckedOf(Form1Controls->torquebox);
    return evaluation::CaptionsOf(graph_x_is_speed != 0, speed_in_mph == 1, hpbox->Checked(), show_power_kw == 1, ftLbs);
}

void TForm3::updateClick(TObject*) {
    for (int s = 0; s < state::kSlots; ++s) {
        numeric_table_texts[s] = evaluation::TableText(SlotRows(s)).c_str();
        List(s)->SetText(slot_evaluated[s] == 1 ? numeric_table_texts[s] : AnsiString());
    }
    const evaluation::TableCaptions captions = Captions();
    for (int s = 0; s < state::kSlots; ++s) {
        XCaption(s)->SetCaption(captions.x);
        ValueCaption(s)->SetCaption(captions.value);
    }
}

namespace {

// One printed page of the tables: the footer line, the slot headings, the captions,
// and each evaluated slot's rows `first` .. `first + count - 1`.
void PrintTablePage(TCanvas& canvas, const std::vector<evaluation::TableRow> (&rows)[state::kSlots],
                    const evaluation::TableCaptions& captions, float c, float u, std::size_t first, std::size_t count) {
    // Positions stay in float and become whole pixels only here, so the fractions of the row step
    // are not lost from row to row.
    const auto at = [](float v) { return TruncToInt(static_cast<double>(v)); };
    TForm1Controls* form = Form1Controls;
    const AnsiString company = form != nullptr ? fw::TextOf(form->companylabel) : AnsiString();
    const AnsiString phone = form != nullptr ? fw::TextOf(form->tlflabel) : AnsiString();
    const float top = 50.0f;
    canvas.TextOut(at(c), at(top), Format("Measured by %s tel.%s on the Vandor Tarsel zovi.", company.c_str(), phone.c_str()));
    const char* headings[4] = {"Testrun 1", "Testrun 2", "Testrun 3", "Testrun 4"};
    for (int s = 0; s < state::kSlots; ++s) {
        // The page is nine parts of `c` wide and each slot takes two of them: slot 1 has its x
        // column at 3c, its values at 4c and its heading between them at 3.5c.
        canvas.TextOut(at((1.5f + 2.0f * static_cast<float>(s)) * c), at(top + 5 * u), headings[s]);
        canvas.TextOut(at(static_cast<float>(2 * s + 1) * c), at(top + 8 * u), captions.x);
        canvas.TextOut(at(static_cast<float>(2 * s + 2) * c), at(top + 8 * u), captions.value);
    }
    for (int s = 0; s < state::kSlots; ++s) {
        if (slot_evaluated[s] != 1) continue;
        // For a slot that ended on an earlier page this is below `first`, and the loop prints
        // nothing: 30 rows with first = 61 give last = 30.
        const std::size_t last = std::min(rows[s].size(), first + count);
        float y = top + 13 * u;
        for (std::size_t k = first; k < last; ++k, y += 2.5f * u) {
            canvas.TextOut(at(static_cast<float>(2 * s + 1) * c), at(y), rows[s][k].x.c_str());
            canvas.TextOut(at(static_cast<float>(2 * s + 2) * c), at(y), rows[s][k].value.c_str());
        }
    }
}

}  // namespace

// Only evaluated slots count towards `longest`, which sets the number of pages. With no rows at
// all one page of headings is still printed.
void TForm3::printtextClick(TObject*) {
    std::vector<evaluation::TableRow> rows[state::kSlots];
    std::size_t longest = 0;
    for (int s = 0; s < state::kSlots; ++s) {
        rows[s] = SlotRows(s);
        if (slot_evaluated[s] == 1) longest = std::max(longest, rows[s].size());
    }
    const evaluation::TableCaptions captions = Captions();
    TPrinter* printer = Printer();
    const float c = static_cast<float>(printer->PageWidth()) / 9;
    const float u = static_cast<float>(printer->PageHeight()) / 167;
    // A table longer than the page goes on over further pages, each with its headings.
    const float room = static_cast<float>(printer->PageHeight()) - (50 + 13 * u) - 2 * u;
    // Rows are 2.5u apart, and the + 1 counts the row at the very start of the room. For a page
    // 6680 high u is 40, the room 6680 - 570 - 80 = 6030, and 6030 / 100 + 1 gives 61 rows. At
    // least 1 is kept, since a step of 0 would never end the page loop.
    const auto perPage = static_cast<std::size_t>(std::max(1.0f, room / (2.5f * u) + 1));
    evaluation::PrintDocument("vandor hpprint", [&](TPrinter& job) {
        TCanvas& canvas = *job.Canvas();
        if (const TForm5* settings = state::Window(Form5)) canvas.Font()->Assign(settings->fontdialogudprint->Font());
        evaluation::TransparentText(canvas);
        for (std::size_t first = 0;; first += perPage) {
            PrintTablePage(canvas, rows, captions, c, u, first, perPage);
            // Tested before NewPage so that no empty page follows: with 61 rows a page, 61 rows
            // take one page and 62 take two.
            if (first + perPage >= longest) break;
            job.NewPage();
        }
    });
    // Without a printer chosen the tables become a PDF file, and the operator is told
    // which: nothing came out of a printer.
    if (!printer->LastDocument().IsEmpty())
        ShowMessage("No printer is chosen: the tables were printed to the file\n" + printer->LastDocument());
}

void TForm3::Button1Click(TObject*) { Close(); }
