/*
 * Builds the display setup window in code and carries the layout between its boxes and the global
 * display settings. The constructor creates the controls with starting texts; showing the window
 * then fills them from the settings through ShowLayout, and the Close button takes them back
 * through ReadLayout. Both functions address one flat array of whole numbers by the same group
 * offsets, so a change to the order in one must be made in the other. Reading goes into local
 * copies first, and the settings are replaced after the whole window has been read.
 */
#include "bench/DisplaySetupWindow.h"

#include <algorithm>
#include <cstring>

#include "bench/WindowDesign.h"
#include "platform/framework/Button.h"
#include "platform/framework/Edit.h"
#include "platform/framework/GroupBox.h"
#include "platform/framework/Label.h"
#include "platform/framework/RadioGroup.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Format.h"
#include "state/Settings.h"
#include "state/TestStartBoxes.h"
#include "state/TextNumbers.h"
#include "state/WindowPointers.h"

namespace {

// The rows are chained, each top following from the height of the row above: channel panels at 8
// and 106, dials at 204, bars at 294, buttons at 596. The client area comes out as 1000 by 632, so
// a changed panel height moves everything below it and resizes the window.
constexpr int kMargin = 8;
constexpr int kPanelWidth = 240;
constexpr int kPanelStep = kPanelWidth + 8;
constexpr int kChannelPanelHeight = 92;
constexpr int kDialPanelHeight = 84;
constexpr int kBarPanelHeight = 292;
constexpr int kChannelRowTop[2] = {kMargin, kMargin + kChannelPanelHeight + 6};
constexpr int kDialRowTop = kChannelRowTop[1] + kChannelPanelHeight + 6;
constexpr int kBarRowTop = kDialRowTop + kDialPanelHeight + 6;
constexpr int kButtonTop = kBarRowTop + kBarPanelHeight + 10;
constexpr int kClientWidth = kMargin + 4 * kPanelStep;
constexpr int kClientHeight = kButtonTop + 28 + kMargin;

// The form is the owner and also the parent, so left and top count from the form's client area;
// the controls made inside a panel take the panel as parent and count from there.
TGroupBox* MakePanel(TForm13* form, const AnsiString& name, const AnsiString& caption, int left, int top,
                     int height) {
    auto* panel = new TGroupBox(form);
    panel->SetName(name);
    panel->SetParent(form);
    panel->SetBounds(left, top, kPanelWidth, height);
    panel->SetCaption(caption);
    return panel;
}

void MakeLabel(TForm13* form, TGroupBox* parent, const AnsiString& name, const AnsiString& caption, int left,
               int top, int width = 66) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetParent(parent);
    // A 16-pixel label set 3 pixels down is centred on the 22-pixel edit box that shares its top.
    label->SetBounds(left, top + 3, width, 16);
    label->SetCaption(caption);
}

TEdit* MakeEdit(TForm13* form, TGroupBox* parent, const AnsiString& name, const AnsiString& text, int left, int top,
                int width = 48) {
    auto* edit = new TEdit(form);
    edit->SetName(name);
    edit->SetParent(parent);
    edit->SetBounds(left, top, width, 22);
    edit->SetText(text);
    return edit;
}

// A number box with its caption on the left: the left column of a panel (wide
// captions) or the right one.
constexpr int kNumberWidth = 44;
TEdit* MakeField(TForm13* form, TGroupBox* parent, const AnsiString& name, const AnsiString& caption,
                 const AnsiString& text, bool rightColumn, int top) {
    // The left column has its caption at 8 and its box at 76 to 120; the right column has its
    // caption at 130 and its box at 186 to 230, which still fits the 240-pixel panel.
    const int left = rightColumn ? 130 : 8;
    const int captionWidth = rightColumn ? 54 : 66;
    MakeLabel(form, parent, name + "label", caption, left, top, captionWidth);
    return MakeEdit(form, parent, name, text, left + captionWidth + 2, top, kNumberWidth);
}

AnsiString IntText(std::int32_t value) { return Format("%d", value); }

// The caption of a bar's label box i, from the top: "Max.", 9 .. 1, "Min.".
AnsiString ColumnLabelCaption(int i) {
    return i == 0 ? AnsiString("Max.") : i == state::kColumnLabels - 1 ? AnsiString("Min.") : IntText(state::kColumnLabels - 1 - i);
}

}  // namespace

// The panels are built before OnShow is attached, because FormShow reaches through the control
// pointers that the build methods fill in.
TForm13::TForm13(TComponent* AOwner) : TForm(AOwner) {
    BeginLoading();
    bench::ApplyWindowDesign(*this, {"Form13", "Setup for 1024 Speedo screen", bsDialog, kClientWidth, kClientHeight});
    for (int k = 0; k < state::kDisplayNames; ++k) BuildChannelPanel(k);
    for (int dial = 0; dial < 4; ++dial) BuildDialPanel(dial);
    for (int bar = 0; bar < 4; ++bar) BuildBarPanel(bar);
    BuildButtons();
    OnShow = [this](TObject* Sender) { FormShow(Sender); };
    EndLoading();
}

// The index k runs along the list of displayed channels, four to a row, and must stay below 8
// because there are two row tops. For k = 5 the panel stands in the second column of the second
// row, at 256, 106, and offers dial 2 or column 2. Channels k and k + 4 therefore share a slot
// number.
void TForm13::BuildChannelPanel(int k) {
    const int channel = state::kDisplayChannels[k];
    const int slot = k % 4 + 1;
    ChannelControls& c = channels[k];
    c.panel = MakePanel(this, Format("channel%dpanel", channel), Format("Channel %d", channel),
                        kMargin + (k % 4) * kPanelStep, kChannelRowTop[k / 4], kChannelPanelHeight);
    MakeLabel(this, c.panel, Format("namelabel%d", channel), "Name", 8, 22);
    c.name = MakeEdit(this, c.panel, Format("db_name%d", channel), Format("A/D%d", channel), 8, 44, 90);
    c.indicator = new TRadioGroup(this);
    c.indicator->SetName(Format("indicator%d", channel));
    c.indicator->SetParent(c.panel);
    c.indicator->SetBounds(106, 16, 126, 68);
    c.indicator->SetCaption("Indicator");
    // The order of these two items is part of the stored data: the item index, 0 for the dial and
    // 1 for the column, goes into the settings unchanged.
    c.indicator->Items()->Add(Format("Use Dial %d", slot));
    c.indicator->Items()->Add(Format("Use Column %d", slot));
    // The first row starts on the dials and the second on the columns, so that two channels
    // sharing a slot do not start on the same indicator.
    c.indicator->SetItemIndex(k < 4 ? 0 : 1);
}

// The texts given here are starting values that FormShow overwrites from the settings. Control
// names count dials from 1, while the array counts from 0.
void TForm13::BuildDialPanel(int dial) {
    const int n = dial + 1;
    DialEdits& d = dials[dial];
    d.panel = MakePanel(this, Format("dial%dpanel", n), Format("Dial %d", n), kMargin + dial * kPanelStep,
                        kDialRowTop, kDialPanelHeight);
    d.min = MakeField(this, d.panel, Format("d%d_0", n), "Min. Value", dial == 0 ? "0" : "00", false, 22);
    d.max = MakeField(this, d.panel, Format("d%d_10", n), "Max. Value", "100", false, 52);
    d.green = MakeField(this, d.panel, Format("dial%d_green", n), "% Green", "50", true, 22);
    d.blue = MakeField(this, d.panel, Format("dial%d_blue", n), "% Blue", dial == 0 ? "25" : "30", true, 52);
}

void TForm13::BuildBarPanel(int bar) {
    const int n = bar + 1;
    BarEdits& b = bars[bar];
    b.panel = MakePanel(this, Format("bar%dpanel", n), Format("Bar %d", n), kMargin + bar * kPanelStep, kBarRowTop,
                        kBarPanelHeight);
    for (int i = 0; i < state::kColumnLabels; ++i) {
        // Rows are 24 pixels apart, so the last of the eleven label boxes starts at 260 and ends
        // at 282, inside the 292-pixel panel. The two percentage boxes at 20 and 44 line up with
        // the first two rows.
        b.labels[i] = MakeField(this, b.panel, Format("b%d_%d", n, i), ColumnLabelCaption(i),
                                IntText(state::DefaultColumnLabel(i)), false, 20 + 24 * i);
    }
    b.green = MakeField(this, b.panel, Format("bar%d_green", n), "% Green", "50", true, 20);
    b.blue = MakeField(this, b.panel, Format("bar%d_blue", n), "% Blue", "30", true, 44);
}

void TForm13::BuildButtons() {
    auto make = [this](const char* name, const char* caption, int left) {
        auto* button = new TButton(this);
        button->SetName(name);
        button->SetParent(this);
        button->SetBounds(left, kButtonTop, 110, 28);
        button->SetCaption(caption);
        return button;
    };
    lmb_table_button = make("lmb_table_button", "Lambda Table", kMargin);
    // Save and Close are placed from the right edge, at 764 and 882, with 8 pixels between them
    // and 8 to the border.
    setup1024save = make("setup1024save", "Save", kClientWidth - kMargin - 2 * 110 - 8);
    setup1024ok = make("setup1024ok", "Close", kClientWidth - kMargin - 110);
    setup1024ok->OnClick = [this](TObject* Sender) { setup1024okClick(Sender); };
}

// Refilling on every show drops whatever text was left in the boxes without being taken over.
void TForm13::FormShow(TObject*) { display_to_setup_form(); }

void TForm13::setup1024okClick(TObject*) {
    // The boxes are taken over before closing: if that ends in an exception, Close is not reached
    // and the window stays open for a correction.
    setup_form_to_display();
    Close();
}

namespace bench {

void ShowLayout(TForm13& form, const std::int32_t* values, const char (*names)[state::kDisplayNameLength]) {
    for (int k = 0; k < state::kDisplayNames; ++k)
        form.channels[k].indicator->SetItemIndex(values[state::kIndicatorsFirst + k]);
    for (int dial = 0; dial < 4; ++dial) {
        // A dial's group holds minimum, maximum, green and blue in that order, and ReadLayout
        // writes it back the same way.
        const std::int32_t* v = values + state::kDialsFirst + state::kDialValues * dial;
        const TForm13::DialEdits& d = form.dials[dial];
        d.min->SetText(IntText(v[0]));
        d.max->SetText(IntText(v[1]));
        d.green->SetText(IntText(v[2]));
        d.blue->SetText(IntText(v[3]));
    }
    for (int bar = 0; bar < 4; ++bar) {
        const std::int32_t* v = values + state::kColumnsFirst + state::kColumnValues * bar;
        const TForm13::BarEdits& b = form.bars[bar];
        for (int i = 0; i < state::kColumnLabels; ++i) b.labels[i]->SetText(IntText(v[i]));
        // The two percentages follow directly after the bar's labels, which are stored from the
        // top down.
        b.green->SetText(IntText(v[state::kColumnLabels]));
        b.blue->SetText(IntText(v[state::kColumnLabels + 1]));
    }
    // A name that fills its whole field has no terminating zero, so the length is bounded by the
    // field size.
    for (int k = 0; k < state::kDisplayNames; ++k)
        form.channels[k].name->SetText(AnsiString(names[k], strnlen(names[k], state::kDisplayNameLength)));
}

// The whole number of a box of the window, named by its panel and its caption.
std::int32_t WholeOf(const TEdit* edit, const char* panel, int n, const AnsiString& caption) {
    // The description names the box as the user sees it, for example Dial 2 "% Green". The caption
    // is passed as an argument and not as part of the format, so its percent sign is taken
    // literally.
    return state::FieldWholeNumber(edit->Text(), Format("%s %d \"%s\"", panel, n, caption.c_str()));
}

// Results are written as the boxes are read, so an exception part way leaves the output arrays
// half filled; callers should pass arrays they can throw away. The current settings are therefore
// not a suitable target.
void ReadLayout(const TForm13& form, std::int32_t* values, char (*names)[state::kDisplayNameLength]) {
    for (int k = 0; k < state::kDisplayNames; ++k)
        values[state::kIndicatorsFirst + k] = form.channels[k].indicator->ItemIndex();
    for (int dial = 0; dial < 4; ++dial) {
        std::int32_t* v = values + state::kDialsFirst + state::kDialValues * dial;
        const TForm13::DialEdits& d = form.dials[dial];
        v[0] = WholeOf(d.min, "Dial", dial + 1, "Min. Value");
        v[1] = WholeOf(d.max, "Dial", dial + 1, "Max. Value");
        v[2] = WholeOf(d.green, "Dial", dial + 1, "% Green");
        v[3] = WholeOf(d.blue, "Dial", dial + 1, "% Blue");
        // The range check needs both limits, so it runs once the dial's whole group has been read.
        state::CheckDialRange(v[0], v[1], dial + 1);
    }
    for (int bar = 0; bar < 4; ++bar) {
        std::int32_t* v = values + state::kColumnsFirst + state::kColumnValues * bar;
        const TForm13::BarEdits& b = form.bars[bar];
        // The caption comes from the same function that labelled the box, so the description
        // matches the text on the screen.
        for (int i = 0; i < state::kColumnLabels; ++i) v[i] = WholeOf(b.labels[i], "Bar", bar + 1, ColumnLabelCaption(i));
        v[state::kColumnLabels] = WholeOf(b.green, "Bar", bar + 1, "% Green");
        v[state::kColumnLabels + 1] = WholeOf(b.blue, "Bar", bar + 1, "% Blue");
    }
    for (int k = 0; k < state::kDisplayNames; ++k) {
        const AnsiString text = form.channels[k].name->Text();
        // Longer names are cut to the field size. Clearing the field first removes the rest of a
        // longer earlier name, and a name of exactly the field size is stored without a
        // terminating zero, which ShowLayout allows for.
        const std::size_t length = std::min<std::size_t>(text.Length(), state::kDisplayNameLength);
        std::memset(names[k], 0, state::kDisplayNameLength);
        std::memcpy(names[k], text.c_str(), length);
    }
}

}  // namespace bench

void display_to_setup_form() { bench::ShowLayout(*state::Window(Form13), display_settings, display_channel_names); }

// Every box is read before any setting changes: a box that holds no whole number
// leaves the settings as they were.
void setup_form_to_display() {
    std::int32_t values[state::kDisplayValues];
    char names[state::kDisplayNames][state::kDisplayNameLength];
    // Starting from the current settings means that an entry ReadLayout does not set would keep
    // its value when the array is copied back. The names need no such start, since each field is
    // cleared and rewritten.
    std::copy(std::begin(display_settings), std::end(display_settings), values);
    bench::ReadLayout(*state::Window(Form13), values, names);
    // From here on nothing more is parsed, so numbers and names change together.
    std::copy(std::begin(values), std::end(values), display_settings);
    std::memcpy(display_channel_names, names, sizeof names);
}
