// The "Graphs" page (the result graph of the four slots with its scale strips, the
// max-value panel, the graph buttons and axes, the slots' run choices and remarks)
// and the "Analog" page (one run of each slot with its analog channels).
#include "app/MainWindowParts.h"

namespace {

TPaintBox* PlotBox(app::ControlFactory& make, TWinControl* parent, const char* name, int left, int top, int width,
                   int height) {
    // A paint box keeps no picture of its own: what is drawn on it is lost when the window is
    // covered or repainted, and must then be drawn again. On the Graphs page the `OnPaint` of
    // `data1` starts that redraw.
    return make.Make<TPaintBox>(parent, name, left, top, width, height);
}

// A black shape behind a plotting area, so the area is black before anything is drawn.
TShape* BlackShape(app::ControlFactory& make, TWinControl* parent, const char* name, int left, int top, int width,
                   int height) {
    TShape* shape = make.Make<TShape>(parent, name, left, top, width, height);
    // The brush fills the shape and the pen draws its outline. Both must be black, or a thin frame
    // in the pen's colour would show around the plot.
    shape->Brush()->SetColor(clBlack);
    shape->Pen()->SetColor(clBlack);
    return shape;
}

// The dark panel the plotting areas of a page lie on.
TPanel* PlotPanel(app::ControlFactory& make, TWinControl* page, const char* name, int height) {
    // The width is the same for both pages. Only the height differs, leaving the rest of the tab
    // below the panel for the controls.
    TPanel* panel = make.Panel(page, name, 0, 0, 1008, height);
    panel->SetColor(app::kPlotPanelColor);
    // Without the outer bevel no raised edge is drawn, so strips and plots that start at the
    // panel's top edge aren't framed by it.
    panel->SetBevelOuter(bvNone);
    return panel;
}

// The scale strips' font: orange numbers of 13 pixels.
void SetScaleStripFont(TPaintBox* strip, const char* fontName, TFontStyles style) {
    strip->Font()->SetName(fontName);
    strip->Font()->SetStyle(style);
    // A negative height gives the size of the characters themselves, without the extra space above
    // them. A positive 13 would make the digits smaller.
    strip->Font()->SetHeight(-13);
    // A `TColor` holds blue, green and red from the high byte down. 0x0080FF is therefore blue 00,
    // green 80 and red FF, which is orange; read as red-green-blue it would be a light blue.
    strip->Font()->SetColor(static_cast<TColor>(0x0080FF));
}

}  // namespace

// Must run before `BindGraphPageHandlers`, which uses the pointers set here. As the spin edits get
// their start values before any `OnChange` is bound, building the page can't set off a redraw
// through them.
void TForm1::BuildGraphsPage() {
    TTabSheet* page = grafside1;
    Panel64 = PlotPanel(make_, page, "Panel64", 578);
    data1 = PlotBox(make_, Panel64, "data1", 1, 0, 148, 97);
    lodret = PlotBox(make_, Panel64, "lodret", 152, 0, 25, 561);
    Shape1 = BlackShape(make_, Panel64, "Shape1", 178, 0, 800, 550);
    // Has exactly the bounds of the black shape and is created after it, so it lies on top. Keep
    // both the order and the equal bounds. The mouse handlers use positions within this box
    // directly, and the cursor line is drawn down to `kPlotHeight`, so the box's size can't be
    // changed alone.
    grafwin = PlotBox(make_, Panel64, "grafwin", 178, 0, 800, 550);
    grafwin->SetColor(clBlack);
    // Runs from 2 pixels left of the plot to 1004, 26 pixels past the plot's right edge at 978,
    // which leaves room for numbers centred near either end.
    vandret = PlotBox(make_, Panel64, "vandret", 176, 555, 828, 19);
    for (TPaintBox* strip : {lodret, vandret}) SetScaleStripFont(strip, "MS Sans Serif", TFontStyles{});

    TPanel* settings = make_.Panel(Panel64, "graphsettingspanel", 1, 100, 149, 476);
    update_grafpage = make_.Make<TGvPowerButton>(settings, "update_grafpage", 2, 2, 144, 28);
    update_grafpage->SetCaption("Update ");
    print_button = make_.Button(settings, "print_button", "Print ", 2, 34, 70, 24);
    showall_redbutton = make_.Button(settings, "showall_redbutton", "All ", 76, 34, 70, 24);
    view_astext_button = make_.Button(settings, "view_astext_button", "View Graph data as Text", 2, 62, 144, 24);
    race_button = make_.Button(settings, "race_button", "Race", 2, 90, 144, 24);
    scalegroup = make_.Group(settings, "scalegroup", "H. Scale ", {"Speed", "Rpm"}, 0, 2, 2, 118, 144, 40);
    // One item a row: "Standard" is wider than half the group.
    smoothing = make_.Group(settings, "smoothing", "Graph Smoothing", {"Standard", "Low"}, 0, 1, 2, 162, 144, 56);
    // One axis limit: a spin edit, its label and the edit that repeats its value. The pointers to
    // pointers let the loop store each new control in the form. The four numbers stand in the
    // order in which `Spin` takes them.
    struct Axis {
        TUxSpinEdit** spin;
        const char* spinName;
        const char* caption;
        const char* labelName;
        TEdit** edit;
        const char* editName;
        int value, minimum, maximum, increment;
    };
    // The four rows with a label name must come first, in the order of the `named` list in the
    // loop. The step given here is only the first one for the maximum speed and power:
    // `TakeAxisSpin` sets it anew from their step rules on each change.
    const Axis axes[] = {
        {&maxkmt_spin, "maxkmt_spin", "Max. Kph", "maxkmt_label", &endkmhedit, "endkmhedit", 300, 50, 400, 10},
        {&minkmt_spin, "minkmt_spin", "Min. Kph", "minkmt_label", &startkmhedit, "startkmhedit", 0, 0, 390, 10},
        {&maxhp_spin, "maxhp_spin", "Max. Hp", "maxhp_label", &endhpedit, "endhpedit", 150, 0, 1000, 10},
        {&minhp_spin, "minhp_spin", "Min. Hp", "minhp_label", &starthpedit, "starthpedit", 0, 0, 990, 10},
        {&maxrpm_spin, "maxrpm_spin", "Max. Rpm", nullptr, &endrpmedit, "endrpmedit", 15000, 3000, 20000, 500},
        {&minrpm_spin, "minrpm_spin", "Min. Rpm", nullptr, &startrpmedit, "startrpmedit", 0, 0, 19000, 500},
    };
    for (int k = 0; k < 6; ++k) {
        // Each limit takes 38 pixels, the label above and the two edits 14 lower. The last, k = 5,
        // has its label at 222 + 190 = 412 and its edits at 426, within the panel's 476. Both
        // edits start with the same number, and `TakeAxisSpin` later copies the spin's value into
        // the plain edit.
        const int top = 222 + k * 38;
        TLabel* label = make_.Label(settings, axes[k].caption, 4, top, axes[k].labelName);
        TLabel** named[] = {&maxkmt_label, &minkmt_label, &maxhp_label, &minhp_label};
        // Speed and power labels are kept because `grafside1Enter` rewrites them for Mph or Kw.
        // The two rpm captions never change there, so they need no member, and the test keeps k =
        // 4 and 5 from reading past the end of `named`.
        if (k < 4) *named[k] = label;
        *axes[k].spin = make_.Spin(settings, axes[k].spinName, axes[k].value, axes[k].minimum, axes[k].maximum,
                                   axes[k].increment, 2, top + 14, 76);
        *axes[k].edit = make_.Edit(settings, axes[k].editName, IntToStr(axes[k].value).c_str(), 82, top + 14, 64);
    }

    TRadioGroup** runGroups[4] = {&test1group, &test2group, &test3group, &test4group};
    TCheckBox** clears[4] = {&reset1, &reset2, &reset3, &reset4};
    TCheckBox** powers[4] = {&test1hp, &test2hp, &test3hp, &test4hp};
    TCheckBox** torques[4] = {&test1tq, &test2tq, &test3tq, &test4tq};
    // Session 1 is the source of the copy, as in "1>2", so it has no box of its own. The null
    // entry keeps the index equal to the slot's, and the loop skips it.
    TCheckBox** copies[4] = {nullptr, &copy12, &copy13, &copy14};
    for (int s = 0; s < 4; ++s) {
        // Columns of 128 pixels: for s = 2 the group and its Clear box start at 258, Hp at 310 and
        // Tq at 346. Each slot starts with Hp checked and Tq unchecked. The fourth column ends at
        // 512, just before the remarks at 514.
        const int left = 2 + s * 128;
        const AnsiString n = IntToStr(s + 1);
        // Two columns of two runs: four in a row leave no room for the captions.
        *runGroups[s] = make_.Group(page, (AnsiString("test") + n + "group").c_str(),
                                    (AnsiString("Test session ") + n).c_str(), {" 1", " 2", " 3", " 4"}, 0, 2, left,
                                    580, 126, 58);
        *clears[s] = make_.Check(page, (AnsiString("reset") + n).c_str(), "Clear", left, 642, 50);
        *powers[s] = make_.Check(page, (AnsiString("test") + n + "hp").c_str(), "Hp", left + 52, 642, 36, true);
        *torques[s] = make_.Check(page, (AnsiString("test") + n + "tq").c_str(), "Tq", left + 88, 642, 34);
        if (copies[s] != nullptr)
            *copies[s] = make_.Check(page, (AnsiString("copy1") + n).c_str(), (AnsiString("1>") + n).c_str(), left,
                                     664, 60);
    }

    TGroupBox* remarks = make_.Box(page, "Remarks:", 514, 580, 336, 128, "remarkspanel");
    // The rows stand 27 pixels apart, as in the eddy brake group beside it, so a slot's remark and
    // its eddy boxes share one line.
    TEdit** lines[4] = {&remarkline1, &remarkline2, &remarkline3, &remarkline4};
    for (int s = 0; s < 4; ++s) {
        *lines[s] = make_.Edit(remarks, (AnsiString("remarkline") + IntToStr(s + 1)).c_str(), "", 5, 16 + s * 27, 327);
        (*lines[s])->SetReadOnly(true);
    }

    TGroupBox* eddy = make_.Box(page, " Eddy Brake Test ", 852, 580, 154, 128, "eddybraketestgroup");
    TCheckBox** shows[4] = {&showtest1, &showtest2, &showtest3, &showtest4};
    TCheckBox** steps[4] = {&use_samplenr_check, &use_samplenr_check2, &use_samplenr_check3, &use_samplenr_check4};
    // Written out because the first name has no number, while the "Show Test" names are built from
    // the slot number.
    const char* stepNames[4] = {"use_samplenr_check", "use_samplenr_check2", "use_samplenr_check3",
                                "use_samplenr_check4"};
    for (int s = 0; s < 4; ++s) {
        const AnsiString n = IntToStr(s + 1);
        *shows[s] = make_.Check(eddy, (AnsiString("showtest") + n).c_str(), (AnsiString("Show Test ") + n).c_str(), 4,
                                16 + s * 27, 82);
        *steps[s] = make_.Check(eddy, stepNames[s], "Step type", 86, 16 + s * 27, 66);
    }
}

// Also to be run before `BindGraphPageHandlers`, which binds the mouse of `analogdisplay`. The run
// groups made here are what `analogdisplayMouseMove` asks for each slot's run.
void TForm1::BuildAnalogPage() {
    TTabSheet* page = analog;
    analogpanel = PlotPanel(make_, page, "analogpanel", 572);
    lskala = PlotBox(make_, analogpanel, "lskala", 4, 0, 45, 549);
    Shape2 = BlackShape(make_, analogpanel, "Shape2", 52, 0, 900, 550);
    // Laid over the black shape just as on the Graphs page. The scroll bar below has the same left
    // edge and width, so the three must be moved or resized together.
    analogdisplay = PlotBox(make_, analogpanel, "analogdisplay", 52, 0, 900, 550);
    hskala = PlotBox(make_, analogpanel, "hskala", 957, 0, 47, 549);
    for (TPaintBox* scale : {lskala, hskala}) SetScaleStripFont(scale, "Verdana", TFontStyles{fsBold});
    scrollbar1 = make_.Make<TScrollBar>(analogpanel, "scrollbar1", 52, 553, 900, 17);
    // Position, minimum and maximum, in that order: the bar starts at the far left of a range of 0
    // to 800.
    scrollbar1->SetParams(0, 0, 800);

    vskala = make_.Group(page, "vskala", "V. scale", {"Hp", "Speed", "Rpm"}, 0, 1, 2, 576, 86, 64);
    // Five columns as wide as "Ch. 10" needs.
    left_scale = make_.Group(page, "left_scale", "Left scale",
                             {"Ch. 1", "Ch. 2", "Ch. 3", "Ch. 4", "Ch. 5", "Ch. 6", "Ch. 7", "Ch. 8", "Ch. 9", "Ch. 10"},
                             0, 5, 92, 576, 305, 64);
    TGroupBox* channels = make_.Box(page, "Channels", 400, 576, 326, 64, "danagroup");
    TCheckBox** dana[10] = {&dana1, &dana2, &dana3, &dana4, &dana5, &dana6, &dana7, &dana8, &dana9, &dana10};
    // Two rows of five. For k = 7 the box is `dana8`, at left = 6 + 2 * 64 = 134 and top = 16 + 22
    // = 38. Only channel 1 starts checked.
    for (int k = 0; k < 10; ++k) {
        const AnsiString n = IntToStr(k + 1);
        *dana[k] = make_.Check(channels, (AnsiString("dana") + n).c_str(), (AnsiString("Ch. ") + n).c_str(),
                               6 + (k % 5) * 64, 16 + (k / 5) * 22, 62, k == 0);
    }
    make_.Label(page, "Zoom", 734, 582);
    zoomupdown = make_.Make<TUpDown>(page, "zoomupdown", 772, 578, 17, 26);
    // The limits are set before the position, so that the position is judged against the final
    // range. The minimum of 1 keeps this control from giving a zoom of 0.
    zoomupdown->SetMin(1);
    zoomupdown->SetMax(10);
    zoomupdown->SetPosition(2);
    update_analogbutton = make_.Button(page, "update_analogbutton", "Update  ", 800, 578, 100, 26);
    reset_tester = make_.Button(page, "reset_tester", "Reset tests ", 904, 578, 100, 26);
    analog_print_button = make_.Button(page, "analog_print_button", "Print ", 800, 610, 100, 26);
    ad_openlink = make_.Button(page, "ad_openlink", "Link ", 904, 610, 100, 26);

    // The items begin at 0, so an item's index is the run number itself, and 0 means no run:
    // `analogdisplayMouseMove` skips such a slot. Adding or removing an item in front would break
    // this, as the handler uses run - 1 as an array index. Slot 1 starts on run 1, the others on
    // 0.
    TRadioGroup** runs[4] = {&pgraphsel1, &pgraphsel2, &pgraphsel3, &pgraphsel4};
    TUpDown** shifts[4] = {&move1, &move2, &move3, &move4};
    for (int s = 0; s < 4; ++s) {
        const int left = 2 + s * 150;
        const AnsiString n = IntToStr(s + 1);
        *runs[s] = make_.Group(page, (AnsiString("pgraphsel") + n).c_str(), "Run nr.", {" 0", " 1", " 2", " 3", " 4"},
                               s == 0 ? 1 : 0, 3, left, 644, 118, 62);
        make_.Label(page, "Shift", left + 120, 648);
        *shifts[s] = make_.Make<TUpDown>(page, (AnsiString("move") + n).c_str(), left + 124, 666, 17, 30);
        (*shifts[s])->SetMin(0);
        (*shifts[s])->SetMax(800);
        (*shifts[s])->SetPosition(0);
    }
    convertval_1_5 = make_.Button(page, "convertval_1_5", "Convert values 1-5 ", 606, 646, 196, 28);
    convertval_6_10 = make_.Button(page, "convertval_6_10", "Convert values 6-10 ", 606, 678, 196, 28);
    leftscalebutton_1 = make_.Button(page, "leftscalebutton_1", "Left scale 1-5", 808, 646, 196, 28);
    leftscalebutton_2 = make_.Button(page, "leftscalebutton_2", "Left scale 6-10 ", 808, 678, 196, 28);
    // Owned and freed by the form like the save dialog, and without a parent since it isn't part
    // of the page.
    printdialog2 = new TPrintDialog(this);
    printdialog2->SetName("printdialog2");
}
