// The "Test" page (rpm pick-up, test starts, brake, channels, throttle sensor) and the
// "Test settings" page (step, sweep and switch settings, brake calibration and the
// brake presets of the panel "Eddy control settings").
#include "app/MainWindowParts.h"

namespace {

// Row labels of the preset ladders, largest threshold first.
constexpr const char* kChangeRows[10] = {"0,50", "0,40", "0,30", "0,25", "0,20", "0,15", "0,10", "0,05", "0,02", "0,01"};
// Index 0 belongs to the edits numbered 16 and index 15 to those numbered 1, so this list must
// keep the order of the two sixteen-row default lists below. The entries go in as captions, with
// the decimal comma as part of the text.
constexpr const char* kBandRows[16] = {"20,0", "15,0", "10,0", "9,0", "8,0", "7,0", "6,0", "5,0",
                                       "4,0",  "3,0",  "2,0",  "1,5", "1,0", "0,7", "0,4", "0,2"};
// The form's default texts of each ladder, largest threshold first.
constexpr const char* kAccDefaults[10] = {"40", "35", "30", "26", "23", "20", "17", "10", "3", "1"};
// Each entry stands in the same row as the acceleration default of the same index: row 0, "0,50",
// gets 40 and -25.
constexpr const char* kDecDefaults[10] = {"-25", "-25", "-20", "-20", "-17", "-15", "-12", "-8", "-4", "-2"};
// The top eight rows, "20,0" down to "5,0", share the value 20; below them it falls from 17 at
// "4,0" to 1 at "0,2".
constexpr const char* kOsDefaults[16] = {"20", "20", "20", "20", "20", "20", "20", "20",
                                         "17", "15", "12", "10", "8",  "5",  "3",  "1"};
// These are not the mirrored values of the list above: at "5,0" that one still holds 20 while this
// one is already at -10.
constexpr const char* kUsDefaults[16] = {"-20", "-20", "-20", "-20", "-20", "-20", "-15", "-10",
                                         "-8",  "-7",  "-6",  "-5",  "-5",  "-4",  "-3",  "-2"};

}  // namespace

// Creates the page's controls on testside and stores them in the form's members.
// BindTestStartHandlers dereferences many of these members, so it can only run after this method.
void TForm1::BuildTestPage() {
    TTabSheet* page = testside;

    TGroupBox* rpm = make_.Box(page, "Rpm Settings ", 8, 8, 330, 168, "rpmsettingsgroup");
    norpmtestbutton = make_.Radio(rpm, "norpmtestbutton", "No RPM registration", 12, 20, 300, true);
    // The space after \xB0 also ends the escape: a hex escape takes in every hex digit that
    // follows, so a "b" directly behind it would become part of the character code.
    test720button = make_.Radio(rpm, "test720button", "720 \xB0 between ignition impulses", 12, 42, 300);
    test360button = make_.Radio(rpm, "test360button", "360 \xB0 between ignition impulses", 12, 64, 300);
    test180button = make_.Radio(rpm, "test180button", "180 \xB0 between ignition impulses", 12, 86, 300);
    testuserdefbutton = make_.Radio(rpm, "testuserdefbutton", "User defined degrees =", 12, 108, 170);
    testuserdef = make_.Edit(rpm, "testuserdef", "360", 190, 107, 70);
    // The main test's handlers read this radio directly: "Start Test" then runs with
    // main_test_mode 2 instead of 0, while the pre-record and rev-counter handlers return without
    // a test.
    preset_rpmtest_button = make_.Radio(rpm, "preset_rpmtest_button", "Preset Rpm Test", 12, 134, 170);
    // The numbers are value, minimum, maximum and increment, then left, top and width: 5000 within
    // 0 to 30000 in steps of 100, placed at 190, 133 and 90 wide.
    preset_edit = make_.Spin(rpm, "preset_edit", 5000, 0, 30000, 100, 190, 133, 90);

    TGroupBox* main = make_.Box(page, "Main test", 8, 184, 330, 166, "maintestgroup");
    // This caption lasts until an rpm radio is clicked; rpmRadioClick then replaces it with one
    // that names the kind of test.
    starttest_button = make_.Button(main, "starttest_button", "Start Test ", 12, 20, 150, 36);
    prerecordrpm_button = make_.Button(main, "prerecordrpm_button", "Pre-record Rpm Test ", 168, 20, 150, 36);
    revcountercheck_button = make_.Button(main, "revcountercheck_button", "Rev. Counter check", 12, 62, 150, 30);
    // Make takes no caption for this button class, so the text is set in a separate call.
    checkadchannels_button = make_.Make<TGvPowerButton>(main, "checkadchannels_button", 168, 62, 150, 30);
    checkadchannels_button->SetCaption("Check A/D Channels");
    mphflagbox = make_.Check(main, "mphflagbox", "Show speed as MPH", 12, 104, 200);
    make_.Caption(main, "Rpm redline", 12, 130);
    rpmlimit_edit = make_.Spin(main, "rpmlimit_edit", 14000, 1000, 30000, 500, 168, 130, 90);

    TGroupBox* throttle = make_.Box(page, "Throttle sensor", 8, 358, 330, 86, "throttlegroup");
    make_.Caption(throttle, "Volts at 0 %", 12, 20);
    // The text can be typed or measured: set0pct_buttonClick overwrites it with the sensor's
    // present voltage, and the 100 % edit below works the same way with its own button.
    thr_0_edit = make_.Edit(throttle, "thr_0_edit", "0", 100, 20, 60);
    set0pct_button = make_.Button(throttle, "set0pct_button", "Set 0 % Throttle ", 170, 18, 148);
    make_.Caption(throttle, "Volts at 100 %", 12, 50);
    thr_100_edit = make_.Edit(throttle, "thr_100_edit", "0", 100, 50, 60);
    set100pct_button = make_.Button(throttle, "set100pct_button", "Set 100% Throttle ", 170, 48, 148);

    injectionlink_button = make_.Button(page, "injectionlink_button", "Open Kelmiq Injection Link", 8, 454, 330, 30);

    TGroupBox* brakeTests = make_.Box(page, "Brake-controlled tests", 346, 8, 320, 152, "braketestgroup");
    step_test_button = make_.Button(brakeTests, "step_test_button", "Step Test ", 12, 20, 296, 28);
    constant_velocity_button =
        make_.Button(brakeTests, "constant_velocity_button", "Constant Velocity Test ", 12, 52, 296, 28);
    // The order on the page differs from the mode numbers: this third button starts RunBrakeTest
    // with mode 4, and the road simulation below it uses mode 3.
    constant_brakeforce_button =
        make_.Button(brakeTests, "constant_brakeforce_button", "Constant Brake Force Test ", 12, 84, 296, 28);
    road_simulation_button = make_.Button(brakeTests, "road_simulation_button", "Road simulation Test ", 12, 116, 296, 28);

    TGroupBox* brake = make_.Box(page, "Eddy brake", 346, 168, 320, 128, "eddybrakegroup");
    enablebrakebox = make_.Check(brake, "enablebrakebox", "Enable Eddy-brake", 12, 20, 200);
    make_.Caption(brake, "% Decelleration Brake", 12, 44);
    // BrakeAfterTest turns this percentage into the brake output set after a main test that ran to
    // its end, if the brake is enabled: 80 gives 80 x 4095 / 100 = 3276.
    brakeedit = make_.Spin(brake, "brakeedit", 80, 0, 100, 5, 200, 44, 80);
    make_.Caption(brake, "% Brake during Testrun ", 12, 72);
    brake_load_edit = make_.Spin(brake, "brake_load_edit", 0, 0, 100, 5, 200, 72, 80);
    use_holdn_go_check = make_.Check(brake, "use_holdn_go_check", "Use Hold'n Go ", 12, 100, 200);

    TGroupBox* inertia = make_.Box(page, "Inertia Test Eddy settings", 346, 304, 320, 56, "inertiagroup");
    make_.Caption(inertia, "Hold'n Go Rpm", 12, 22);
    holdn_go_edit = make_.Spin(inertia, "holdn_go_edit", 4000, 0, 30000, 100, 200, 22, 80);

    test_scales = make_.Group(page, "test_scales", " Scale parameters ",
                              {"Kph / Nm", "Kph / Lbs", "Kph / Kw", "Mph / Nm", "Mph / Lbs", "Mph / Kw"}, 0, 2, 346,
                              368, 320, 90);

    TGroupBox* channels = make_.Box(page, "Analog channels", 674, 8, 326, 160, "channelgroup");
    // Holds the addresses of the members, so that the loop can store each new check box in its own
    // one. Entry k must be the member for channel k + 1, or a member would hold a box with another
    // channel's name.
    TCheckBox** boxes[10] = {&channel1button, &channel2button, &channel3button, &channel4button, &channel5button,
                             &channel6button, &channel7button, &channel8button, &channel9button, &channel10button};
    // Fills two columns of five. For k = 7, "Channel 8", the column is 1 and the row 2, which
    // gives left 162 and top 64.
    for (int k = 0; k < 10; ++k) {
        // Kept in a local variable so that the pointer from c_str() stays valid during the call
        // that makes the box.
        const AnsiString name = AnsiString("channel") + IntToStr(k + 1) + "button";
        const AnsiString caption = AnsiString("Channel ") + IntToStr(k + 1);
        *boxes[k] = make_.Check(channels, name.c_str(), caption.c_str(), 12 + (k / 5) * 150, 20 + (k % 5) * 22, 140);
    }
    // Stands below both columns, whose last row is at top 108.
    ch10_thrpos_check = make_.Check(channels, "ch10_thrpos_check", "Use Channel 10 for Throttle Position recording",
                                    12, 132, 306);
}

// Creates the settings page's controls, with the preset panel built by its own method.
// BindTestPreviewHandlers needs the radios, edits and update buttons made here, so it must come
// later.
void TForm1::BuildTestSettingsPage() {
    TTabSheet* page = testsettingsside;

    TGroupBox* step = make_.Box(page, " Step Test Parameters ", 8, 8, 330, 262, "steptestgroup");
    rpm_step_radio = make_.Radio(step, "rpm_step_radio", "Rpm Step Test", 12, 20, 150, true);
    speed_step_radio = make_.Radio(step, "speed_step_radio", "Speed Step Test", 170, 20, 150);
    // This label and the one for the last step are kept in members because SetStepEdits changes
    // their captions between rpm and speed; "Step size" fits both and needs no member.
    step_first_label = make_.Label(step, "First Rpm step", 12, 49, "step_first_label");
    start_rpm_step = make_.Spin(step, "start_rpm_step", 4000, 0, 30000, 250, 180, 46, 90);
    make_.Caption(step, "Step size", 12, 72);
    increment_rpm_step = make_.Spin(step, "increment_rpm_step", 1000, 0, 30000, 250, 180, 72, 90);
    step_last_label = make_.Label(step, "Last Rpm step", 12, 101, "step_last_label");
    end_rpm_step = make_.Spin(step, "end_rpm_step", 8000, 0, 30000, 250, 180, 98, 90);
    make_.Caption(step, "Num. Samples", 12, 124);
    number_samples = make_.Spin(step, "number_samples", 50, 1, 10000, 10, 180, 124, 90);
    make_.Caption(step, "% Br. release", 12, 150);
    step_release_edit = make_.Spin(step, "step_release_edit", 30, 0, 100, 5, 180, 150, 90);
    make_.Caption(step, "% Brake Start", 12, 176);
    step_brake_start = make_.Spin(step, "step_brake_start", 35, 0, 100, 5, 180, 176, 90);
    make_.Caption(step, "Reg. Tol.", 12, 202);
    // The increment is a tenth, so the edit is made with vtFloat; the edits above work in whole
    // steps and leave that argument out.
    reg_tolerance_edit = make_.Spin(step, "reg_tolerance_edit", 1.0, 0, 50, 0.1, 180, 202, 90, vtFloat, 1);
    useauto_check = make_.Check(step, "useauto_check", "Autostep Test", 12, 232, 150, true);
    // BindTestPreviewHandlers gives the step edits no change handler. Typed values reach the
    // staircase through this button, since a click on a step radio first replaces them with its
    // own set.
    update_step_settings = make_.Button(step, "update_step_settings", "Update Step Test", 170, 229, 150);

    TGroupBox* sweep = make_.Box(page, " Sweep Test Parameters ", 8, 278, 330, 156, "sweeptestgroup");
    variable_radio = make_.Radio(sweep, "variable_radio", "Road Simulation Test", 12, 20, 155, true);
    const_brake_radio = make_.Radio(sweep, "const_brake_radio", "Constant Brake Force", 170, 20, 155);
    make_.Caption(sweep, "Roll. Resist.", 12, 46);
    rollresistanceedit = make_.Spin(sweep, "rollresistanceedit", 2.0, 0, 100, 0.5, 180, 46, 90, vtFloat, 1);
    make_.Caption(sweep, "Air Resistance", 12, 72);
    airresedit = make_.Spin(sweep, "airresedit", 25.0, 0, 1000, 1, 180, 72, 90, vtFloat, 1);
    make_.Caption(sweep, "% Brake ", 12, 98);
    brakeleveledit = make_.Spin(sweep, "brakeleveledit", 25.0, 0, 100, 1, 180, 98, 90, vtFloat, 1);
    update_sweep_settings = make_.Button(sweep, "update_sweep_settings", "Update Sweep Test", 170, 124, 150);

    TGroupBox* updown = make_.Box(page, " Up/Down Remote Switch ", 8, 442, 330, 182, "updowngroup");
    // One line of the table below; edit is the address of the form's member that receives the new
    // control.
    struct Row {
        TUxSpinEdit** edit;
        const char* name;
        const char* caption;
        int value, maximum, increment;
    };
    const Row rows[] = {
        {&updownrpmedit, "updownrpmedit", "Rpm Step", 500, 5000, 50},
        {&updownkphedit, "updownkphedit", "Speed Step", 10, 100, 1},
        {&uprpm_releaseedit, "uprpm_releaseedit", "% Rel. Rpm", 30, 100, 5},
        {&upkph_releaseedit, "upkph_releaseedit", "% Rel. Speed", 20, 100, 5},
        {&up_delayedit, "up_delayedit", "Switch Delay", 5, 100, 1},
        {&startoutedit, "startoutedit", "% Brake Start", 35, 100, 5},
    };
    // The bound must match the number of table rows. The last row is at top 150; a seventh would
    // be at 176 and need a box higher than 182.
    for (int r = 0; r < 6; ++r) {
        make_.Caption(updown, rows[r].caption, 12, 20 + r * 26);
        *rows[r].edit = make_.Spin(updown, rows[r].name, rows[r].value, 0, rows[r].maximum, rows[r].increment, 180,
                                   20 + r * 26, 90);
    }
    continoustest_check = make_.Check(page, "continoustest_check", "Real Time Testing (Save disabled)", 8, 632, 330, true);

    BuildPresetPanel(page);

    // The preset panel ends at 346 + 432 = 778, so widening it means moving this box too.
    TGroupBox* calibration = make_.Box(page, "Brake calibration", 786, 8, 214, 114, "calibrationgroup");
    make_.Caption(calibration, "Hp const.", 12, 20);
    hp_reg_edit = make_.Edit(calibration, "hp_reg_edit", "0,68", 100, 20, 100);
    make_.Caption(calibration, "W.cell const.", 12, 48);
    moment_edit = make_.Edit(calibration, "moment_edit", "14,3", 100, 48, 100);
    vcelle_Check = make_.Button(calibration, "vcelle_Check", "Check  ", 12, 78, 80);
    wcelledit = make_.Edit(calibration, "wcelledit", "", 100, 80, 100);
    // The user can't type here; the text changes only from code.
    wcelledit->SetReadOnly(true);
}

// Builds two ladders side by side, ten rows for "Acc." and "Decell." and sixteen for "O. Speed"
// and "U. Speed", each edit taking its name, member and default from the same row.
void TForm1::BuildPresetPanel(TWinControl* page) {
    TGroupBox* panel = make_.Box(page, "Eddy control settings", 346, 8, 432, 484, "eddycontrolpanel");
    make_.Label(panel, "Acc.", 70, 20);
    make_.Label(panel, "Decell.", 128, 20);
    make_.Label(panel, "O. Speed", 280, 20);
    make_.Label(panel, "U. Speed", 340, 20);
    // Listed from 10 down to 1 because row 0 is the largest threshold. Index, name number and
    // default must agree: row 3 is acc7, beside "0,25", with the default 26.
    TEdit** acc[10] = {&acc10, &acc9, &acc8, &acc7, &acc6, &acc5, &acc4, &acc3, &acc2, &acc1};
    TEdit** dec[10] = {&dec10, &dec9, &dec8, &dec7, &dec6, &dec5, &dec4, &dec3, &dec2, &dec1};
    TEdit** os[16] = {&os16, &os15, &os14, &os13, &os12, &os11, &os10, &os9,
                      &os8,  &os7,  &os6,  &os5,  &os4,  &os3,  &os2,  &os1};
    TEdit** us[16] = {&us16, &us15, &us14, &us13, &us12, &us11, &us10, &us9,
                      &us8,  &us7,  &us6,  &us5,  &us4,  &us3,  &us2,  &us1};
    for (int row = 0; row < 10; ++row) {
        const int top = 40 + row * 26;
        make_.Caption(panel, kChangeRows[row], 16, top);
        const AnsiString accName = AnsiString("acc") + IntToStr(10 - row);
        const AnsiString decName = AnsiString("dec") + IntToStr(10 - row);
        *acc[row] = make_.Edit(panel, accName.c_str(), kAccDefaults[row], 64, top, 52);
        *dec[row] = make_.Edit(panel, decName.c_str(), kDecDefaults[row], 124, top, 52);
    }
    // The same scheme with 16 - row: row 8 is os8 and us8, beside "4,0", with the defaults 17 and
    // -8. The last row is at top 430, within the panel's height of 484.
    for (int row = 0; row < 16; ++row) {
        const int top = 40 + row * 26;
        make_.Caption(panel, kBandRows[row], 226, top);
        const AnsiString osName = AnsiString("os") + IntToStr(16 - row);
        const AnsiString usName = AnsiString("us") + IntToStr(16 - row);
        *os[row] = make_.Edit(panel, osName.c_str(), kOsDefaults[row], 274, top, 52);
        *us[row] = make_.Edit(panel, usName.c_str(), kUsDefaults[row], 334, top, 52);
    }
    // The two preset buttons use the space under the shorter ladder, whose last row is at top 274,
    // and end at 176, left of the captions at 226.
    loadpresetbutton = make_.Button(panel, "loadpresetbutton", "Load Preset ", 16, 320, 160, 28);
    savepresetbutton = make_.Button(panel, "savepresetbutton", "Save Preset ", 16, 354, 160, 28);
    // The dialog is not a control on the panel: it gets the form as its owner, but no parent or
    // bounds.
    presetdialog = new TOpenDialog(this);
    presetdialog->SetName("presetdialog");
}
