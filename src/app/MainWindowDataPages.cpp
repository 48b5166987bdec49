// The "Remarks" page (the header texts of the four slots and the engine data), the
// "Weather" page (weather, correction factor, rpm ratios by hand), the "Files" page
// (test files) and the "Setup" page (the settings file's set-up, units, graph options,
// print options and the set-up windows).
#include "app/MainWindowParts.h"

namespace {

// One line of a form table. `edit` holds the address of a form member, not the edit itself,
// because the control doesn't exist yet when the table is written: the building loop creates it
// and stores its pointer through that address. The engine data and the start-up axes both use it.
struct TextRow {
    TEdit** edit;
    const char* name;
    const char* caption;
};

}  // namespace

// Fills the form's edit pointers as it goes, so nothing may read these boxes before it has run,
// and the tab sheet must exist by then. Slot 1 is built by hand because it alone has the engine
// data and a wider layout. Slots 2 to 4 come from one loop. No event handlers are attached here.
void TForm1::BuildRemarksPage() {
    TTabSheet* page = remarksside;
    TGroupBox* first = make_.Box(page, "Test 1", 8, 8, 992, 366, "test1remarks");
    make_.Caption(first, "Remarks", 12, 20);
    remarklinebox1a = make_.Edit(first, "remarklinebox1a", "", 100, 20, 560);
    remarklinebox1b = make_.Edit(first, "remarklinebox1b", "", 100, 46, 560);
    remarklinebox1c = make_.Edit(first, "remarklinebox1c", "", 100, 72, 560);
    make_.Caption(first, "Make", 12, 102);
    // A combo box, while the makes of the other three slots are plain edits. Code that treats all
    // four alike must allow for the two types, and this one can't join the `TEdit**` array further
    // down.
    makebox1 = make_.Make<TComboBox>(first, "makebox1", 100, 102, 200, 22);
    make_.Caption(first, "Model", 330, 102);
    modelbox1 = make_.Edit(first, "modelbox1", "", 390, 102, 200);
    make_.Caption(first, "Owner", 620, 102);
    ownerbox1 = make_.Edit(first, "ownerbox1", "", 680, 102, 200);

    TGroupBox* engine = make_.Box(first, "Engine data", 8, 134, 976, 224, "enginegroup");
    // The order of the rows is the order on screen, read down the first column, then the second,
    // then the third. Moving a row moves its field but doesn't change which member it fills, since
    // each row carries its own address.
    const TextRow rows[] = {
        {&cyl_box1, "cyl_box1", "Cyl.no."},
        {&bore_box1, "bore_box1", "Bore"},
        {&stroke_box1, "stroke_box1", "Stroke"},
        {&crbox1, "crbox1", "C/R"},
        {&cylheadbox1, "cylheadbox1", "Cylinder head"},
        {&maxrpmbox1, "maxrpmbox1", "Max. rpm"},
        {&intakebox1, "intakebox1", "Intake"},
        {&exhaustbox1, "exhaustbox1", "Exhaust"},
        {&ivdbox1, "ivdbox1", "Inlet valve dia."},
        {&evdbox1, "evdbox1", "Exhaust valve dia."},
        {&ivliftbox1, "ivliftbox1", "Inlet lift"},
        {&evliftbox1, "evliftbox1", "Exhaust lift"},
        {&icenterbox1, "icenterbox1", "Inlet centre"},
        {&ecenterbox1, "ecenterbox1", "Exhaust centre"},
        {&ivobox1, "ivobox1", "IVO"},
        {&evobox1, "evobox1", "EVO"},
        {&ivcbox1, "ivcbox1", "IVC"},
        {&evcbox1, "evcbox1", "EVC"},
        {&additionalbox1, "additionalbox1", "Additional"},
    };
    // The count is written out and must equal the number of rows in the table: a larger number
    // would read past its end, a smaller one would leave the last members without a control.
    for (int k = 0; k < 19; ++k) {
        // Seven rows to a column. For k = 9, the exhaust valve diameter, k / 7 = 1 and k % 7 = 2,
        // so left = 12 + 322 = 334 and top = 20 + 56 = 76, with the edit at 450. The third
        // column's edits end at 656 + 116 + 190 = 962, inside the group's 976 pixels, so a fourth
        // column wouldn't fit.
        const int left = 12 + (k / 7) * 322;
        const int top = 20 + (k % 7) * 28;
        make_.Caption(engine, rows[k].caption, left, top);
        *rows[k].edit = make_.Edit(engine, rows[k].name, "", left + 116, top, 190);
    }

    // These arrays begin with slot 2: index 0 is slot 2 and index 2 is slot 4. They hold addresses
    // of the form's pointers so that the loop can set them.
    TEdit** makes[3] = {&makebox2, &makebox3, &makebox4};
    TEdit** models[3] = {&modelbox2, &modelbox3, &modelbox4};
    TEdit** owners[3] = {&ownerbox2, &ownerbox3, &ownerbox4};
    // First index the slot, second the line of the remark, in the order a, b, c that the name
    // suffixes below also follow.
    TEdit** remarks[3][3] = {{&remarklinebox2a, &remarklinebox2b, &remarklinebox2c},
                             {&remarklinebox3a, &remarklinebox3b, &remarklinebox3c},
                             {&remarklinebox4a, &remarklinebox4b, &remarklinebox4c}};
    // Three boxes side by side under the box of slot 1. For s = 1 the number text is "3", the box
    // stands at 8 + 332 = 340 and its edits are named `makebox3`, `modelbox3` and so on, matching
    // the members they are stored in.
    for (int s = 0; s < 3; ++s) {
        const AnsiString n = IntToStr(s + 2);
        // Each text starts with an `AnsiString` because two plain character pointers can't be
        // added. The joined string is a temporary that lives to the end of this statement, so its
        // `c_str()` is valid throughout the call, but a pointer kept from it for later use would
        // dangle.
        TGroupBox* box = make_.Box(page, (AnsiString("Test ") + n).c_str(), 8 + s * 332, 382, 324, 236,
                                   (AnsiString("test") + n + "remarks").c_str());
        make_.Caption(box, "Make", 12, 20);
        *makes[s] = make_.Edit(box, (AnsiString("makebox") + n).c_str(), "", 80, 20, 230);
        make_.Caption(box, "Model", 12, 48);
        *models[s] = make_.Edit(box, (AnsiString("modelbox") + n).c_str(), "", 80, 48, 230);
        make_.Caption(box, "Owner", 12, 76);
        *owners[s] = make_.Edit(box, (AnsiString("ownerbox") + n).c_str(), "", 80, 76, 230);
        make_.Caption(box, "Remarks", 12, 108);
        // Joined to the slot number this gives names such as `remarklinebox2a`, the same pattern
        // as slot 1's hand-written names.
        const char* suffix[3] = {"a", "b", "c"};
        for (int line = 0; line < 3; ++line)
            *remarks[s][line] = make_.Edit(box, (AnsiString("remarklinebox") + n + suffix[line]).c_str(), "", 80,
                                           108 + line * 28, 230);
    }
    save_from_remarks = make_.Button(page, "save_from_remarks", "Save Test Session 1", 8, 628, 200, 30);
    save_kind_label = make_.Label(page, "", 216, 636, "save_kind_label");
}

// Sets the weather entry, the correction factor, the weather of each slot and the rpm input for
// test 1. The controls are only created here: nothing is calculated, and the unit check boxes
// convert no value by themselves.
void TForm1::BuildWeatherPage() {
    TTabSheet* page = weatherside;
    TGroupBox* weather = make_.Box(page, "Weather", 8, 8, 330, 140, "weathergroup");
    make_.Caption(weather, "Temperature", 12, 20);
    tempedit = make_.Edit(weather, "tempedit", "", 100, 20, 80);
    make_.Caption(weather, "Pressure", 12, 48);
    baroedit = make_.Edit(weather, "baroedit", "", 100, 48, 80);
    make_.Caption(weather, "Humidity", 12, 76);
    fugtedit = make_.Edit(weather, "fugtedit", "", 100, 76, 80);
    fahrenheitcheck = make_.Check(weather, "fahrenheitcheck", "Use Fahrenheit", 196, 20, 128);
    inchhgcheck = make_.Check(weather, "inchhgcheck", "Use Inch - HG", 196, 48, 128);
    getweatherst_button = make_.Button(weather, "getweatherst_button", "Get data from Weatherstation", 12, 104, 306, 28);

    // The last numbers before the position are the item chosen at start and the number of columns,
    // so SAE STP is chosen first and the five items need three rows. A radio group reports its
    // choice as a position in this list, so reordering the items changes what a stored or compared
    // index means.
    corrchoice = make_.Group(page, "corrchoice", "Correction Factor type",
                             {"SAE STP", "SAE J1349", "DIN", "ECE", "ISO 1585"}, 0, 2, 8, 156, 330, 84);
    TGroupBox* factor = make_.Box(page, "Correction factor", 8, 248, 330, 94, "correctiongroup");
    make_.Caption(factor, "Correction factor for test 1", 12, 20);
    // Starts at 1, the neutral factor, which leaves a value unchanged when multiplied by it.
    correctionedit = make_.Edit(factor, "correctionedit", "1", 220, 20, 98);
    // The operator can't type a factor here. Read-only blocks the keyboard only: code can still
    // set the text.
    correctionedit->SetReadOnly(true);
    usecorrection_button = make_.Button(factor, "usecorrection_button", "Use correction factor", 12, 54, 150, 28);
    factor1_button = make_.Button(factor, "factor1_button", "Set Factor to = 1.00 ", 168, 54, 150, 28);

    TGroupBox* tests = make_.Box(page, "Weather of the tests", 346, 8, 400, 124, "testweathergroup");
    // Indexed by quantity first and slot second. The rows must stay in step with the captions and
    // the name prefixes below, or a box would stand beside the wrong caption or carry another's
    // name. Pressure comes first here, whereas the entry box on the left begins with temperature.
    TEdit** boxes[3][4] = {{&barobox1, &barobox2, &barobox3, &barobox4},
                           {&tempbox1, &tempbox2, &tempbox3, &tempbox4},
                           {&fugtbox1, &fugtbox2, &fugtbox3, &fugtbox4}};
    const char* quantities[3] = {"Pressure", "Temperature", "Humidity"};
    const char* prefixes[3] = {"barobox", "tempbox", "fugtbox"};
    for (int s = 0; s < 4; ++s) make_.Label(tests, (AnsiString("Test ") + IntToStr(s + 1)).c_str(), 100 + s * 74, 16);
    // For q = 1 and s = 2 the edit is `tempbox3`, at left = 100 + 148 = 248 and top = 34 + 28 =
    // 62. The slots are 74 pixels apart, as are their headings, and the fourth edit ends at 390 in
    // a group of 400.
    for (int q = 0; q < 3; ++q) {
        make_.Caption(tests, quantities[q], 12, 34 + q * 28);
        for (int s = 0; s < 4; ++s)
            *boxes[q][s] = make_.Edit(tests, (AnsiString(prefixes[q]) + IntToStr(s + 1)).c_str(), "", 100 + s * 74,
                                      34 + q * 28, 68);
    }

    TGroupBox* rpm = make_.Box(page, "Rpm recordings/manual input for test 1:", 346, 140, 400, 140, "rpmdatagroup");
    TCheckBox** runs[4] = {&run1box, &run2box, &run3box, &run4box};
    TEdit** edits[4] = {&rpm100kmtedit, &rpm100kmtedit2, &rpm100kmtedit3, &rpm100kmtedit4};
    // Written out rather than built from the number, because the first name has no digit:
    // "rpm100kmtedit" + "1" would not be its name. The check boxes do number their first one, so
    // the loop can build those.
    const char* editNames[4] = {"rpm100kmtedit", "rpm100kmtedit2", "rpm100kmtedit3", "rpm100kmtedit4"};
    for (int k = 0; k < 4; ++k) {
        const AnsiString n = IntToStr(k + 1);
        *runs[k] = make_.Check(rpm, (AnsiString("run") + n + "box").c_str(), (AnsiString("Run ") + n).c_str(), 12,
                               20 + k * 28, 70);
        *edits[k] = make_.Edit(rpm, editNames[k], "", 90, 20 + k * 28, 90);
    }
    userpmdata_button = make_.Button(rpm, "userpmdata_button", "Use Rpm data ", 200, 18, 186, 28);
    calculator_button = make_.Button(page, "calculator_button", "Calculator", 346, 288, 150, 28);
}

// Creates the folder and file lists, the preview of the chosen file, the load and save buttons,
// and the dialog and archiver that belong to the form rather than to the page.
void TForm1::BuildFilesPage() {
    TTabSheet* page = filesside;
    make_.Label(page, "Folders", 8, 6);
    DirectoryListBox1 = make_.Make<TDirectoryListBox>(page, "DirectoryListBox1", 8, 24, 300, 600);
    make_.Label(page, "Test files", 316, 6);
    filelistbox = make_.Make<TFileListBox>(page, "filelistbox", 316, 24, 300, 600);
    // By the usual wildcard rules this takes names with ".z" followed by anything, so the file
    // type may have further characters after the z.
    filelistbox->SetMask("*.z**");
    // Ties the two lists together: choosing a folder on the left makes the file list show that
    // folder. Both lists must exist before this call.
    DirectoryListBox1->SetFileList(filelistbox);

    TGroupBox* selected = make_.Box(page, "Selected file", 624, 8, 376, 140, "selectedfilegroup");
    readfilememo = make_.Make<TMemo>(selected, "readfilememo", 12, 20, 352, 60);
    make_.Caption(selected, "Date", 12, 98);
    readfiledate = make_.Edit(selected, "readfiledate", "", 60, 98, 110);
    make_.Caption(selected, "Time", 190, 98);
    readfiletime = make_.Edit(selected, "readfiletime", "", 238, 98, 110);
    // A preview of the file chosen: what it shows is the file's, not the operator's.
    readfilememo->SetReadOnly(true);
    readfiledate->SetReadOnly(true);
    readfiletime->SetReadOnly(true);

    TGroupBox* load = make_.Box(page, "Load test file", 624, 156, 376, 100, "loadgroup");
    load_red = make_.Button(load, "load_red", "Into Session 1 ", 12, 20, 170, 30);
    load_blue = make_.Button(load, "load_blue", "Into Session 2 ", 194, 20, 170, 30);
    load_green = make_.Button(load, "load_green", "Into Session 3 ", 12, 58, 170, 30);
    load_lilla = make_.Button(load, "load_lilla", "Into Session 4 ", 194, 58, 170, 30);

    TGroupBox* save = make_.Box(page, "Save test file", 624, 264, 376, 92, "savegroup");
    save_eddy_check = make_.Check(save, "save_eddy_check", "Eddy Test File", 12, 20, 200);
    save_filebutton = make_.Button(save, "save_filebutton", "Save Session 1", 12, 48, 170, 30);

    // A dialog has no place on the page, so it gets no parent and no bounds. The form is its owner
    // and frees it, so it must not be deleted elsewhere. The archiver below is held the same way.
    savedialog1 = new TSaveDialog(this);
    savedialog1->SetName("savedialog1");
    // The overwrite prompt makes the dialog ask before an existing file is chosen as the target,
    // so a test isn't replaced unnoticed.
    savedialog1->SetOptions({ofOverwritePrompt, ofEnableSizing});
    ZipArchiver1 = new TZipArchiver(this);
    ZipArchiver1->SetName("ZipArchiver1");
}

// Values given here are only what the controls show when first built. Other pages read some of
// these controls directly, such as `grafside1Enter`, so this page must be built before those
// handlers can run, even if the operator never opens it.
void TForm1::BuildSetupPage() {
    TTabSheet* page = setupside;
    TGroupBox* axes = make_.Box(page, "Graph axes at start-up", 8, 8, 330, 104, "iniaxesgroup");
    // Start and end of one axis are neighbours in the table, because the loop puts two entries on
    // each row. Inserting a single entry would split the pairs after it.
    const TextRow axisRows[6] = {
        {&inistartkmhedit, "inistartkmhedit", "Start speed"}, {&iniendkmhedit, "iniendkmhedit", "End speed"},
        {&inistarthpedit, "inistarthpedit", "Start Hp"},      {&iniendhpedit, "iniendhpedit", "End Hp"},
        {&inistartrpmedit, "inistartrpmedit", "Start Rpm"},   {&iniendrpmedit, "iniendrpmedit", "End Rpm"},
    };
    // Fills across and then down, unlike the engine data. For k = 3, the end of the Hp axis, left
    // = 12 + 160 = 172 and top = 20 + 26 = 46, and the edit at 246 ends at 318 in a group of 330.
    for (int k = 0; k < 6; ++k) {
        const int left = 12 + (k % 2) * 160;
        const int top = 20 + (k / 2) * 26;
        make_.Caption(axes, axisRows[k].caption, left, top);
        *axisRows[k].edit = make_.Edit(axes, axisRows[k].name, "", left + 74, top, 72);
    }

    TGroupBox* company = make_.Box(page, "Company", 8, 120, 330, 146, "companygroup");
    make_.Caption(company, "Company name", 12, 20);
    firmanavnedit = make_.Edit(company, "firmanavnedit", "", 150, 20, 168);
    make_.Caption(company, "Company phone number", 12, 46);
    tlfedit = make_.Edit(company, "tlfedit", "", 150, 46, 168);
    make_.Label(company, "Path to Test Folder on Harddisk:", 12, 74);
    initialdiredit = make_.Edit(company, "initialdiredit", "", 12, 92, 306);
    companylabel = make_.Label(company, "Company name ", 12, 122, "companylabel");
    tlflabel = make_.Label(company, "1234567890 ", 170, 122, "tlflabel");

    TGroupBox* station = make_.Box(page, "Weather station", 8, 274, 330, 130, "stationgroup");
    weathercheckbox = make_.Check(station, "weathercheckbox", "Weather station connected", 12, 20, 300);
    make_.Caption(station, "Temperature const.", 12, 46);
    weathertempedit = make_.Edit(station, "weathertempedit", "250", 150, 46, 80);
    make_.Caption(station, "Humidity const.", 12, 72);
    weatherfugtedit = make_.Edit(station, "weatherfugtedit", "250", 150, 72, 80);
    make_.Caption(station, "Pressure const.", 12, 98);
    weatherbaroedit = make_.Edit(station, "weatherbaroedit", "250", 150, 98, 80);

    TGroupBox* print = make_.Box(page, "Print", 8, 412, 330, 98, "printgroup");
    // The last argument sets the check mark at start: this box starts checked, the one below it
    // unchecked.
    printownerbox = make_.Check(print, "printownerbox", "Print owner name", 12, 20, 200, true);
    printheaderbox = make_.Check(print, "printheaderbox", "Print header", 12, 44, 200);
    make_.Caption(print, "Graph line width", 12, 68);
    printlinewidth_edit = make_.Edit(print, "printlinewidth_edit", "3", 150, 68, 60);

    TGroupBox* roller = make_.Box(page, "Roller", 346, 8, 330, 72, "rollergroup");
    // Radio buttons with the same parent exclude each other, so these four form one choice, with
    // the first one set. The roller type below is a group of its own and is chosen independently
    // of it.
    stdroller = make_.Radio(roller, "stdroller", "Roller -extras", 12, 20, 150, true);
    starterroller = make_.Radio(roller, "starterroller", "Roller w. starter", 170, 20, 150);
    brakeroller = make_.Radio(roller, "brakeroller", "Roller w. Disc brake", 12, 44, 150);
    bothroller = make_.Radio(roller, "bothroller", "Roller w. both", 170, 44, 150);
    roller_type = make_.Group(page, "roller_type", "Roller type",
                              {"Standard roller", "Heavy roller", "Standard r. + eddy", "Heavy r. + eddy"}, 0, 2, 346,
                              88, 330, 64);
    zovi_series_group = make_.Group(page, "zovi_series_group", "Zovi series", {"Orvik", "Prenda"}, 0, 2, 346, 160,
                                    330, 44);

    TGroupBox* units = make_.Box(page, "Units", 346, 212, 330, 70, "unitsgroup");
    // Read when the Graphs page is shown: `grafside1Enter` then sets `show_power_kw` and the Hp or
    // Kw labels. A change made here reaches those labels the next time that page is shown.
    kwflagbox = make_.Check(units, "kwflagbox", "Show power as KW", 12, 20, 300);
    torquebox = make_.Check(units, "torquebox", "Torque in Ft.lbs", 12, 44, 300);

    TGroupBox* options = make_.Box(page, "Graph options", 346, 290, 330, 226, "graphoptionsgroup");
    acc_comp_check = make_.Check(options, "acc_comp_check", "Inertia compensation", 12, 20, 300, true);
    addminuscheck = make_.Check(options, "addminuscheck", "Add negative Hp to Graph", 12, 44, 300);
    showaircheckbox = make_.Check(options, "showaircheckbox", "Display Air/Rolling res. curve", 12, 68, 300);
    make_.Caption(options, "Airresistance value", 30, 92);
    // Indented under the check box it belongs to, like the other values of this group. The edits
    // hold text, so whoever uses a number must convert it.
    vindmodstandedit = make_.Edit(options, "vindmodstandedit", "0.024", 180, 92, 80);
    make_.Caption(options, "Rolling resistance", 30, 118);
    rullemodstandedit = make_.Edit(options, "rullemodstandedit", "5", 180, 118, 80);
    // Mean effective pressure depends on the engine's volume and on whether it fires every turn or
    // every second one: at equal torque and volume a four-stroke has twice the figure of a
    // two-stroke. That is why the volume and the two-stroke box stand under this one.
    bmepcheck = make_.Check(options, "bmepcheck", "Show Bmep graph", 12, 146, 300);
    make_.Caption(options, "Engine volume (ccm)", 30, 170);
    engineedit = make_.Edit(options, "engineedit", "1000", 180, 170, 80);
    twostrokecheck = make_.Check(options, "twostrokecheck", "Check box for two-stroke engine", 30, 198, 290);

    TGroupBox* screen = make_.Box(page, "Test screen", 684, 8, 316, 76, "testscreengroup");
    make_.Caption(screen, "Testscr. Pos. X", 12, 20);
    speedo_x = make_.Edit(screen, "speedo_x", "0", 130, 20, 70);
    make_.Caption(screen, "Testscr. Pos. Y", 12, 46);
    speedo_y = make_.Edit(screen, "speedo_y", "0", 130, 46, 70);

    TGroupBox* analogBox = make_.Box(page, "Analog", 684, 92, 316, 52, "analogsmoothgroup");
    make_.Caption(analogBox, "Analog Smoothing", 12, 20);
    // The four numbers after the name are the start value, minimum, maximum and step, so this runs
    // from 0 to 5 by ones. Left, top and width follow.
    analogsmooth = make_.Spin(analogBox, "analogsmooth", 0, 0, 5, 1, 130, 20, 70);

    TGroupBox* system = make_.Box(page, "System", 684, 152, 316, 70, "systemgroup");
    make_.Label(system, "Operating system", 12, 18);
    op_system_edit = make_.Edit(system, "op_system_edit", "", 12, 38, 292);
    // Shows information only. It starts empty, and read-only keeps the operator from changing what
    // code writes into it.
    op_system_edit->SetReadOnly(true);

    saveinifile = make_.Button(page, "saveinifile", "Save settings", 684, 232, 316, 30);
    advance_button = make_.Button(page, "advance_button", "Advanced setup", 684, 268, 316, 30);
    setup1024_button = make_.Button(page, "setup1024_button", "Tacho screen setup", 684, 304, 316, 30);
}
