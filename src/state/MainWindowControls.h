/*
 * Holds one flat record of pointers to the main window's controls, and the global pointer through
 * which other code finds that record. The window builds a control and stores its address here;
 * other code then goes through Form1Controls to the member it needs. Both steps can meet null, so
 * a caller must be sure of the global first and then of the member. Related controls are separate
 * named members, not arrays, so code that loops over slots or channels has to gather them itself,
 * as ChannelButtons does for the channel boxes.
 */
#pragma once
// The controls of the main window TForm1, declared here so that every subsystem can
// reach them without knowing the window: TForm1 (src/app) derives from this record,
// builds each control and sets its pointer; Form1Controls points at the record while
// the main window lives. Tests build only the controls they need on a form of their
// own and point Form1Controls at their record.
//
// Each name is the control's name in the window. Pointers of controls that are not
// built stay null.
#include <array>

// Pointers need only the class names, so these declarations spare every user of the record the
// control headers. A file that calls a member of a control must include that control's own header.
// The declarations have to stay at global scope: inside namespace state they would name different
// classes.
class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;
class TImage;
class TLabel;
class TMemo;
class TOpenDialog;
class TPageControl;
class TPaintBox;
class TPanel;
class TPrintDialog;
class TRadioButton;
class TRadioGroup;
class TSaveDialog;
class TScrollBar;
class TShape;
class TTabSheet;
class TUpDown;
class TUxSpinEdit;
class TGvPowerButton;
class TZipArchiver;
class TFileListBox;
class TDirectoryListBox;
class TXYChart;

// The members are plain pointers, so the record neither creates nor frees a control, and copying
// it copies addresses only. It has no virtual destructor, so deleting a derived window through a
// TForm1Controls pointer would be undefined behaviour.
struct TForm1Controls {
    // --- Pages ---
    TPageControl* PageControl1 = nullptr;
    // The eight page pointers stand in the same order as the page sections further down the
    // record, which is the quickest way to find the controls of a page.
    TTabSheet* testside = nullptr;          // "Test"
    TTabSheet* testsettingsside = nullptr;  // "Test settings"
    TTabSheet* grafside1 = nullptr;         // "Graphs"
    TTabSheet* analog = nullptr;            // "Analog"
    TTabSheet* remarksside = nullptr;       // "Remarks"
    TTabSheet* weatherside = nullptr;       // "Weather"
    TTabSheet* filesside = nullptr;         // "Files"
    TTabSheet* setupside = nullptr;         // "Setup"

    // --- "Test" page: rpm pick-up, test starts, brake and channels ---
    TRadioButton* norpmtestbutton = nullptr;
    TRadioButton* test720button = nullptr;
    TRadioButton* test360button = nullptr;
    TRadioButton* test180button = nullptr;
    TRadioButton* testuserdefbutton = nullptr;
    TEdit* testuserdef = nullptr;
    TRadioButton* preset_rpmtest_button = nullptr;
    TUxSpinEdit* preset_edit = nullptr;
    TButton* starttest_button = nullptr;
    TButton* prerecordrpm_button = nullptr;
    TButton* revcountercheck_button = nullptr;
    // Declared as TGvPowerButton, like update_grafpage on the Graphs page, while the neighbouring
    // buttons are TButton. Code that handles the buttons of this page as a group has to allow for
    // the two types.
    TGvPowerButton* checkadchannels_button = nullptr;
    TButton* step_test_button = nullptr;
    TButton* constant_velocity_button = nullptr;
    TButton* constant_brakeforce_button = nullptr;
    TButton* road_simulation_button = nullptr;
    TButton* injectionlink_button = nullptr;
    TCheckBox* enablebrakebox = nullptr;
    TUxSpinEdit* brakeedit = nullptr;
    TUxSpinEdit* brake_load_edit = nullptr;
    TCheckBox* use_holdn_go_check = nullptr;
    TUxSpinEdit* holdn_go_edit = nullptr;
    TUxSpinEdit* rpmlimit_edit = nullptr;
    TCheckBox* mphflagbox = nullptr;
    TRadioGroup* test_scales = nullptr;
    // ChannelButtons returns these ten boxes by name, with channel n at index n - 1:
    // channel7button is element 6. A box added or renamed here needs the same change there, and an
    // eleventh would also need a larger array.
    TCheckBox* channel1button = nullptr;
    TCheckBox* channel2button = nullptr;
    TCheckBox* channel3button = nullptr;
    TCheckBox* channel4button = nullptr;
    TCheckBox* channel5button = nullptr;
    TCheckBox* channel6button = nullptr;
    TCheckBox* channel7button = nullptr;
    TCheckBox* channel8button = nullptr;
    TCheckBox* channel9button = nullptr;
    TCheckBox* channel10button = nullptr;
    // This box has a channel number in its name but is not part of the ChannelButtons result,
    // whose last element is channel10button.
    TCheckBox* ch10_thrpos_check = nullptr;
    TEdit* thr_0_edit = nullptr;
    TEdit* thr_100_edit = nullptr;
    TButton* set0pct_button = nullptr;
    TButton* set100pct_button = nullptr;

    // --- "Test settings" page: step, sweep and switch settings, brake presets ---
    TRadioButton* rpm_step_radio = nullptr;
    TRadioButton* speed_step_radio = nullptr;
    TUxSpinEdit* start_rpm_step = nullptr;
    TUxSpinEdit* increment_rpm_step = nullptr;
    TUxSpinEdit* end_rpm_step = nullptr;
    TLabel* step_first_label = nullptr;
    TLabel* step_last_label = nullptr;
    TUxSpinEdit* number_samples = nullptr;
    TUxSpinEdit* step_release_edit = nullptr;
    TUxSpinEdit* step_brake_start = nullptr;
    TUxSpinEdit* reg_tolerance_edit = nullptr;
    TCheckBox* useauto_check = nullptr;
    // The step settings and the sweep settings have an update button each; the one for the sweep
    // is update_sweep_settings.
    TButton* update_step_settings = nullptr;
    TRadioButton* variable_radio = nullptr;
    TRadioButton* const_brake_radio = nullptr;
    TUxSpinEdit* rollresistanceedit = nullptr;
    TUxSpinEdit* airresedit = nullptr;
    TUxSpinEdit* brakeleveledit = nullptr;
    TButton* update_sweep_settings = nullptr;
    TXYChart* rpm_step_chart = nullptr;
    TUxSpinEdit* updownrpmedit = nullptr;
    TUxSpinEdit* updownkphedit = nullptr;
    TUxSpinEdit* uprpm_releaseedit = nullptr;
    TUxSpinEdit* upkph_releaseedit = nullptr;
    TUxSpinEdit* up_delayedit = nullptr;
    TUxSpinEdit* startoutedit = nullptr;
    TCheckBox* continoustest_check = nullptr;
    TEdit* hp_reg_edit = nullptr;
    TEdit* moment_edit = nullptr;
    // A TButton in spite of its name, so it has no place in code that collects TCheckBox pointers.
    TButton* vcelle_Check = nullptr;
    TEdit* wcelledit = nullptr;
    TEdit* speedo_x = nullptr;
    TEdit* speedo_y = nullptr;
    // Brake presets, panel "Eddy control settings": acceleration, deceleration,
    // over-speed and under-speed values (1 = smallest threshold).
    TEdit *acc1 = nullptr, *acc2 = nullptr, *acc3 = nullptr, *acc4 = nullptr, *acc5 = nullptr;
    // Each name in these shared declarations needs its own asterisk. Without it the member would
    // be a TEdit object instead of a pointer, which cannot compile while the class is only
    // declared.
    TEdit *acc6 = nullptr, *acc7 = nullptr, *acc8 = nullptr, *acc9 = nullptr, *acc10 = nullptr;
    TEdit *dec1 = nullptr, *dec2 = nullptr, *dec3 = nullptr, *dec4 = nullptr, *dec5 = nullptr;
    TEdit *dec6 = nullptr, *dec7 = nullptr, *dec8 = nullptr, *dec9 = nullptr, *dec10 = nullptr;
    // The speed groups have sixteen boxes each, the two groups above ten each: 10 + 10 + 16 + 16 =
    // 52, the value of state::kBrakePresets. A loop bound taken from acc or dec would leave out
    // the last six boxes here.
    TEdit *os1 = nullptr, *os2 = nullptr, *os3 = nullptr, *os4 = nullptr, *os5 = nullptr, *os6 = nullptr;
    TEdit *os7 = nullptr, *os8 = nullptr, *os9 = nullptr, *os10 = nullptr, *os11 = nullptr;
    TEdit *os12 = nullptr, *os13 = nullptr, *os14 = nullptr, *os15 = nullptr, *os16 = nullptr;
    TEdit *us1 = nullptr, *us2 = nullptr, *us3 = nullptr, *us4 = nullptr, *us5 = nullptr, *us6 = nullptr;
    TEdit *us7 = nullptr, *us8 = nullptr, *us9 = nullptr, *us10 = nullptr, *us11 = nullptr;
    TEdit *us12 = nullptr, *us13 = nullptr, *us14 = nullptr, *us15 = nullptr, *us16 = nullptr;
    TButton* loadpresetbutton = nullptr;
    TButton* savepresetbutton = nullptr;
    TOpenDialog* presetdialog = nullptr;

    // --- "Graphs" page: the result graph and its settings ---
    TPanel* Panel64 = nullptr;
    TShape* Shape1 = nullptr;
    TPaintBox* grafwin = nullptr;
    TPaintBox* lodret = nullptr;
    TPaintBox* vandret = nullptr;
    TPaintBox* data1 = nullptr;
    TEdit* remarkline1 = nullptr;
    TEdit* remarkline2 = nullptr;
    TEdit* remarkline3 = nullptr;
    TEdit* remarkline4 = nullptr;
    TGvPowerButton* update_grafpage = nullptr;
    TUxSpinEdit* maxkmt_spin = nullptr;
    TUxSpinEdit* minkmt_spin = nullptr;
    TUxSpinEdit* maxrpm_spin = nullptr;
    TUxSpinEdit* minrpm_spin = nullptr;
    TUxSpinEdit* maxhp_spin = nullptr;
    TUxSpinEdit* minhp_spin = nullptr;
    TLabel* maxhp_label = nullptr;
    TLabel* minhp_label = nullptr;
    TLabel* maxkmt_label = nullptr;
    TLabel* minkmt_label = nullptr;
    // These six start and end boxes are TEdit controls apart from the max and min spin edits
    // above. Both sets cover km/h, hp and rpm by name, so check which set a piece of code means
    // before changing it.
    TEdit* startkmhedit = nullptr;
    TEdit* endkmhedit = nullptr;
    TEdit* starthpedit = nullptr;
    TEdit* endhpedit = nullptr;
    TEdit* startrpmedit = nullptr;
    TEdit* endrpmedit = nullptr;
    // One box for each of the four test slots, numbered from 1, whereas an array of state::kSlots
    // elements starts at 0: showtest3 goes with index 2.
    TCheckBox* showtest1 = nullptr;
    TCheckBox* showtest2 = nullptr;
    TCheckBox* showtest3 = nullptr;
    TCheckBox* showtest4 = nullptr;
    // The first box of this series has no digit, and the others end in 2 to 4. Code that builds
    // names or lists from the slot number must treat the first one separately.
    TCheckBox* use_samplenr_check = nullptr;
    TCheckBox* use_samplenr_check2 = nullptr;
    TCheckBox* use_samplenr_check3 = nullptr;
    TCheckBox* use_samplenr_check4 = nullptr;
    TCheckBox* addminuscheck = nullptr;
    TCheckBox* showaircheckbox = nullptr;
    TCheckBox* bmepcheck = nullptr;
    TEdit* engineedit = nullptr;
    TCheckBox* twostrokecheck = nullptr;
    TCheckBox* kwflagbox = nullptr;
    TCheckBox* torquebox = nullptr;
    TRadioGroup* scalegroup = nullptr;
    TRadioGroup* smoothing = nullptr;
    TCheckBox* acc_comp_check = nullptr;
    // A radio group offers one choice out of several, so each slot has one group here, while
    // choices that can be combined, such as test1hp and test1tq, are separate check boxes.
    TRadioGroup* test1group = nullptr;
    TRadioGroup* test2group = nullptr;
    TRadioGroup* test3group = nullptr;
    TRadioGroup* test4group = nullptr;
    TCheckBox* reset1 = nullptr;
    TCheckBox* reset2 = nullptr;
    TCheckBox* reset3 = nullptr;
    TCheckBox* reset4 = nullptr;
    TCheckBox* test1hp = nullptr;
    TCheckBox* test2hp = nullptr;
    TCheckBox* test3hp = nullptr;
    TCheckBox* test4hp = nullptr;
    TCheckBox* test1tq = nullptr;
    TCheckBox* test2tq = nullptr;
    TCheckBox* test3tq = nullptr;
    TCheckBox* test4tq = nullptr;
    // This series has three members, not four, and its names run 12, 13, 14. A loop over the slots
    // that expects one box per slot would find none for the first.
    TCheckBox* copy12 = nullptr;
    TCheckBox* copy13 = nullptr;
    TCheckBox* copy14 = nullptr;
    TButton* showall_redbutton = nullptr;
    TButton* print_button = nullptr;
    TButton* view_astext_button = nullptr;
    TButton* race_button = nullptr;
    TEdit* vindmodstandedit = nullptr;
    TEdit* rullemodstandedit = nullptr;

    // --- "Analog" page: one run of each slot with its analog channels ---
    TPanel* analogpanel = nullptr;
    TShape* Shape2 = nullptr;
    TPaintBox* analogdisplay = nullptr;
    TPaintBox* lskala = nullptr;
    TPaintBox* hskala = nullptr;
    TRadioGroup* vskala = nullptr;
    TRadioGroup* left_scale = nullptr;
    // Ten boxes again, as many as state::kAnalogChannels, but separate from the channel buttons of
    // the Test page. ChannelButtons does not return them.
    TCheckBox *dana1 = nullptr, *dana2 = nullptr, *dana3 = nullptr, *dana4 = nullptr, *dana5 = nullptr;
    TCheckBox *dana6 = nullptr, *dana7 = nullptr, *dana8 = nullptr, *dana9 = nullptr, *dana10 = nullptr;
    TRadioGroup* pgraphsel1 = nullptr;
    TRadioGroup* pgraphsel2 = nullptr;
    TRadioGroup* pgraphsel3 = nullptr;
    TRadioGroup* pgraphsel4 = nullptr;
    TUpDown* move1 = nullptr;
    TUpDown* move2 = nullptr;
    TUpDown* move3 = nullptr;
    TUpDown* move4 = nullptr;
    // Of the same type as move1 to move4 but without a number, so it stays outside a loop over the
    // four slots.
    TUpDown* zoomupdown = nullptr;
    TScrollBar* scrollbar1 = nullptr;
    TButton* update_analogbutton = nullptr;
    TButton* reset_tester = nullptr;
    TButton* analog_print_button = nullptr;
    TButton* convertval_1_5 = nullptr;
    TButton* convertval_6_10 = nullptr;
    TButton* leftscalebutton_1 = nullptr;
    TButton* leftscalebutton_2 = nullptr;
    TButton* ad_openlink = nullptr;
    TPrintDialog* printdialog2 = nullptr;

    // --- "Remarks" page: header texts of the four slots ---
    TEdit* remarklinebox1a = nullptr;
    TEdit* remarklinebox1b = nullptr;
    TEdit* remarklinebox1c = nullptr;
    // A TComboBox for the first slot, while makebox2 to makebox4 are TEdit. The four cannot share
    // one array of TEdit pointers, so code that goes through the slots needs its own branch for
    // this one.
    TComboBox* makebox1 = nullptr;
    TEdit* modelbox1 = nullptr;
    TEdit* ownerbox1 = nullptr;
    // From here to additionalbox1 the record has nineteen boxes for the first slot only. The other
    // slots have just the make, model, owner and three remark lines, so code that copies or clears
    // header texts by slot must not expect these fields for slots 2 to 4.
    TEdit* cyl_box1 = nullptr;
    TEdit* bore_box1 = nullptr;
    TEdit* stroke_box1 = nullptr;
    TEdit* crbox1 = nullptr;
    TEdit* cylheadbox1 = nullptr;
    TEdit* maxrpmbox1 = nullptr;
    TEdit* intakebox1 = nullptr;
    TEdit* exhaustbox1 = nullptr;
    TEdit* ivdbox1 = nullptr;
    TEdit* evdbox1 = nullptr;
    TEdit* ivliftbox1 = nullptr;
    TEdit* evliftbox1 = nullptr;
    TEdit* icenterbox1 = nullptr;
    TEdit* ecenterbox1 = nullptr;
    TEdit* ivobox1 = nullptr;
    TEdit* evobox1 = nullptr;
    TEdit* ivcbox1 = nullptr;
    TEdit* evcbox1 = nullptr;
    TEdit* additionalbox1 = nullptr;
    TEdit *makebox2 = nullptr, *makebox3 = nullptr, *makebox4 = nullptr;
    TEdit *modelbox2 = nullptr, *modelbox3 = nullptr, *modelbox4 = nullptr;
    TEdit *ownerbox2 = nullptr, *ownerbox3 = nullptr, *ownerbox4 = nullptr;
    // The digit is the slot and the letter the line within it: remarklinebox3b is the second line
    // of slot 3.
    TEdit *remarklinebox2a = nullptr, *remarklinebox2b = nullptr, *remarklinebox2c = nullptr;
    TEdit *remarklinebox3a = nullptr, *remarklinebox3b = nullptr, *remarklinebox3c = nullptr;
    TEdit *remarklinebox4a = nullptr, *remarklinebox4b = nullptr, *remarklinebox4c = nullptr;
    TButton* save_from_remarks = nullptr;
    TLabel* save_kind_label = nullptr;  // the test a save writes

    // --- "Weather" page: weather, correction factor, rpm ratios by hand ---
    TRadioGroup* corrchoice = nullptr;
    TCheckBox* fahrenheitcheck = nullptr;
    TCheckBox* inchhgcheck = nullptr;
    TEdit* tempedit = nullptr;
    TEdit* baroedit = nullptr;
    TEdit* fugtedit = nullptr;
    // Three sets of such boxes exist: the single tempedit, baroedit and fugtedit above, these
    // numbered ones for the four slots, and weathertempedit, weatherbaroedit and weatherfugtedit
    // on the Setup page. They are separate controls, so writing to one set does not by itself fill
    // another.
    TEdit *tempbox1 = nullptr, *tempbox2 = nullptr, *tempbox3 = nullptr, *tempbox4 = nullptr;
    TEdit *barobox1 = nullptr, *barobox2 = nullptr, *barobox3 = nullptr, *barobox4 = nullptr;
    TEdit *fugtbox1 = nullptr, *fugtbox2 = nullptr, *fugtbox3 = nullptr, *fugtbox4 = nullptr;
    TEdit* correctionedit = nullptr;
    TButton* usecorrection_button = nullptr;
    TButton* getweatherst_button = nullptr;
    TButton* factor1_button = nullptr;
    // As with use_samplenr_check, the first of the four has no digit.
    TEdit* rpm100kmtedit = nullptr;
    TEdit* rpm100kmtedit2 = nullptr;
    TEdit* rpm100kmtedit3 = nullptr;
    TEdit* rpm100kmtedit4 = nullptr;
    // state::kSlots and state::kRunsPerSlot are both 4, so a loop over these boxes with the wrong
    // constant would go unnoticed until one of the two changed.
    TCheckBox *run1box = nullptr, *run2box = nullptr, *run3box = nullptr, *run4box = nullptr;
    TButton* userpmdata_button = nullptr;
    TButton* calculator_button = nullptr;

    // --- "Files" page: test files ---
    TFileListBox* filelistbox = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TMemo* readfilememo = nullptr;
    TEdit* readfiledate = nullptr;
    TEdit* readfiletime = nullptr;
    TCheckBox* save_eddy_check = nullptr;
    TButton* save_filebutton = nullptr;
    // The four load buttons are told apart by colour names, not numbers, so the record itself does
    // not show which slot a button fills. Look that up in its handler before relying on the order
    // here.
    TButton* load_red = nullptr;
    TButton* load_blue = nullptr;
    TButton* load_green = nullptr;
    TButton* load_lilla = nullptr;
    TSaveDialog* savedialog1 = nullptr;
    TZipArchiver* ZipArchiver1 = nullptr;

    // --- "Setup" page: settings file, bench set-up, print options ---
    TEdit* inistarthpedit = nullptr;
    // The six ini boxes repeat the start and end boxes of the Graphs page for hp, km/h and rpm.
    // They are controls of their own, and a change to the set of ranges has to be made in both
    // places.
    TEdit* iniendhpedit = nullptr;
    TEdit* inistartkmhedit = nullptr;
    TEdit* iniendkmhedit = nullptr;
    TEdit* inistartrpmedit = nullptr;
    TEdit* iniendrpmedit = nullptr;
    TEdit* firmanavnedit = nullptr;
    TEdit* tlfedit = nullptr;
    TEdit* initialdiredit = nullptr;
    TLabel* companylabel = nullptr;
    TLabel* tlflabel = nullptr;
    TCheckBox* weathercheckbox = nullptr;
    TEdit* weathertempedit = nullptr;
    TEdit* weatherbaroedit = nullptr;
    TEdit* weatherfugtedit = nullptr;
    TCheckBox* printownerbox = nullptr;
    TCheckBox* printheaderbox = nullptr;
    TEdit* printlinewidth_edit = nullptr;
    // These four are separate radio buttons, so reading the choice means testing them one by one,
    // while roller_type below is a single radio group.
    TRadioButton* stdroller = nullptr;
    TRadioButton* starterroller = nullptr;
    TRadioButton* brakeroller = nullptr;
    TRadioButton* bothroller = nullptr;
    TRadioGroup* roller_type = nullptr;
    TRadioGroup* zovi_series_group = nullptr;
    TUxSpinEdit* analogsmooth = nullptr;
    TEdit* op_system_edit = nullptr;
    TButton* saveinifile = nullptr;
    TButton* advance_button = nullptr;
    TButton* setup1024_button = nullptr;

    // --- Hidden pictures of the printouts ---
    TImage* prtimage1 = nullptr;  // logo printed in the graph frame
    TImage* prtimage2 = nullptr;  // print header "vandorprint.bmp"
};

// The main window's controls while it lives (null before and after).
extern TForm1Controls* Form1Controls;

namespace state {

// The Test page's analog channel check boxes, channel 1 first (null where not built).
std::array<TCheckBox*, 10> ChannelButtons(const TForm1Controls& c);

}  // namespace state
