/*
 * Builds the main window, runs its start-up and close, and passes buttons and function keys on to
 * the modules that do the work. The constructor makes the Test page, and BuildRemainingPages makes
 * the others, either at once or when something first needs them. FormCreate fills the shared
 * globals and keeps the access path and the main settings in members, so that pages built
 * afterwards can still show them. FormCloseQuery asks before unsaved work is lost and then
 * releases the buffers and the card; FormDestroy and the destructor release again for a window
 * that goes another way.
 */
#include "app/MainWindow.h"

#include "app/MainWindowParts.h"
#include "app/StartUp.h"
#include "platform/framework/Application.h"
#include "platform/framework/Dialogs.h"
#include "bench/AdvancedSetupWindow.h"
#include "bench/BrakePresets.h"
#include "bench/CardPorts.h"
#include "bench/DelayCalibration.h"
#include "bench/DisplaySetupWindow.h"
#include "bench/NeedleTables.h"
#include "bench/UnsavedRuns.h"
#include "bench/VersionDetection.h"
#include "bench/WeatherCorrection.h"
#include "evaluation/AnalogDisplay.h"
#include "evaluation/AnalogPrintout.h"
#include "evaluation/GraphicReport.h"
#include "platform/framework/PageControl.h"
#include "platform/framework/RadioGroup.h"
#include "platform/framework/ScrollBar.h"
#include "evaluation/GraphPageUpdate.h"
#include "evaluation/NumericalTableWindow.h"
#include "evaluation/RaceWindow.h"
#include "files/ConversionWindow.h"
#include "files/ConversionWindow2.h"
#include "files/DisplaySettingsFile.h"
#include "files/LambdaTableFile.h"
#include "serialport/SerialPort.h"
#include "widgets/Calculator.h"
#include "files/LeftScaleWindow.h"
#include "files/LeftScaleWindow2.h"
#include "files/MainSettingsFile.h"
#include "files/TestFileHandlers.h"
#include "files/TestFileSave.h"
#include "link/InjectionLinkWindow.h"
#include "bench/CardLibrary.h"
#include "state/HardwareState.h"
#include "state/SharedBuffers.h"
#include "state/Settings.h"
#include "state/WindowPointers.h"

// Form1Controls is set before the first control is made, so code that reaches the window through
// that pointer finds it during building. A control's own pointer is usable only after its page is
// built, which is why each page is built before its handlers are bound.
TForm1::TForm1(TComponent* AOwner, PageOrder order) : TForm(AOwner) {
    BeginLoading();
    Form1Controls = this;
    SetName("Form1");
    SetCaption("Vandor zovi");
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu, biMinimize});
    SetPosition(poScreenCenter);
    SetClientWidth(1016);
    SetClientHeight(741);
    // With key preview the form sees a key before the focused control does; the function keys
    // depend on this to work wherever the focus is.
    SetKeyPreview(true);
    Font()->SetName("Arial");
    Font()->SetSize(8);
    BuildPageTabs();
    BuildTestPage();
    BuildTitleAndTestHeading();
    BindTestPageHandlers();
    // This runs inside the constructor's loading bracket, so BuildRemainingPages finds the window
    // loading and opens no bracket of its own.
    if (order == PageOrder::AllAtOnce) BuildRemainingPages();
    OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
    OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
    OnDestroy = [this](TObject* Sender) { FormDestroy(Sender); };
    EndLoading();
}

// Whatever start-up acquired and the close did not release goes with the window.
TForm1::~TForm1() {
    app::CloseCardAccess();
    state::ReleaseSharedBuffers();
    // Cleared only while it still names this window: if another one has been made since, the
    // pointer is that window's and must stay.
    if (Form1Controls == this) Form1Controls = nullptr;
}

void TForm1::BuildPageTabs() {
    PageControl1 = make_.Make<TPageControl>(this, "PageControl1", 0, 0, 1016, 741);
    PageControl1->SetAlign(alClient);
    struct Page {
        // The address of the window's own pointer member, through which the loop below stores the
        // sheet it makes.
        TTabSheet** sheet;
        const char* name;
        const char* caption;
    };
    const Page pages[] = {
        {&testside, "testside", "Test"},         {&testsettingsside, "testsettingsside", "Test settings"},
        {&grafside1, "grafside1", "Graphs"},     {&analog, "analog", "Analog"},
        {&remarksside, "remarksside", "Remarks"}, {&weatherside, "weatherside", "Weather"},
        {&filesside, "filesside", "Files"},      {&setupside, "setupside", "Setup"},
    };
    // All eight sheets are made here, even when only the Test page gets its controls. The tabs can
    // therefore be clicked from the start, and the click is what brings the remaining pages into
    // being.
    for (const Page& page : pages) {
        *page.sheet = new TTabSheet(this);
        (*page.sheet)->SetName(page.name);
        (*page.sheet)->SetPageControl(PageControl1);
        (*page.sheet)->SetCaption(page.caption);
    }
    // Chosen before BindTestPageHandlers sets OnChanging, so this selection cannot set off the
    // building of the other pages.
    PageControl1->SetActivePage(testside);
}

// In the order of the tabs, so that the labels and boxes get the same running names
// whichever way the window is built.
void TForm1::BuildLaterPages() {
    BuildTestSettingsPage();
    BuildTestPreviewChart();
    BuildGraphsPage();
    BuildAnalogPage();
    BuildRemarksPage();
    BuildWeatherPage();
    BuildFilesPage();
    BuildSetupPage();
}

// The two pictures of the printouts, both empty until a page first prints them: the
// logo (a picture of the window's own, drawn then) and the print header (read then).
void TForm1::BuildHiddenParts() {
    prtimage1 = make_.Make<TImage>(this, "prtimage1", 0, 0, 300, 201);
    prtimage1->SetVisible(false);
    prtimage2 = make_.Make<TImage>(this, "prtimage2", 0, 0, 1600, 450);
    prtimage2->SetVisible(false);
    BuildSerialPort();
    UxCalculator1 = new TUxCalculator(this);
    UxCalculator1->SetName("UxCalculator1");
}

void TForm1::BuildSerialPort() {
    serialport = new TSerialPort(this);
    serialport->SetName("serialport");
    serialport->SetActive(false);
    serialport->SetBaudRate(br57600);
    serialport->SetDataBits(db8);
    serialport->SetDeviceName("COM1");
    serialport->FlowControl()->SetDTR(dcDisable);
    serialport->FlowControl()->SetRTS(rcDisable);
    serialport->FlowControl()->SetXOnXOff(xcDisable);
    serialport->SetParity(paNone);
    serialport->SetPriorityClass(pcHigh);
    serialport->SetStopBits(sb1);
    serialport->SetSynchronizeEvents(false);
    serialport->SetOnRx80PercFull([this](TObject* Sender) { serialportRx80PercFull(Sender); });
    serialport->SetOnRxChar([this](TObject* Sender) { serialportRxChar(Sender); });
}

void TForm1::serialportRxChar(TObject*) {}

void TForm1::serialportRx80PercFull(TObject*) {}

void TForm1::BuildRemainingPages() {
    if (remainingPagesBuilt_) return;
    // Set before the building starts, so that a call arriving while the pages are being made
    // returns at once and does not make every control a second time.
    remainingPagesBuilt_ = true;
    // Inside a loading bracket of their own when the window is built already: each
    // control takes its place and font once, when all are made.
    const bool ownBracket = !IsLoading();
    if (ownBracket) BeginLoading();
    BuildLaterPages();
    BuildHiddenParts();
    BuildLaterPagesFurniture();
    if (ownBracket) EndLoading();
    // Binding goes through the control pointers, so it has to follow the building of all the pages
    // and hidden parts.
    BindLaterPageHandlers();
    // With AllAtOnce this point is reached before FormCreate, both kept values are empty and
    // nothing is shown here. With TestPageFirst they hold whatever the start-up got as far as
    // reading.
    ShowAccessPath();
    if (startUpSettings_) files::ShowMainSettings(*startUpSettings_);
}

// The handlers of the "Test" page and of the window itself. The function keys reach
// every page: the window builds the rest first (FormKeyDown), as a change of page does.
void TForm1::BindTestPageHandlers() {
    // The event comes before the page changes, so the new page has its controls by the time it
    // appears. The flag that could forbid the change is left as it came.
    PageControl1->OnChanging = [this](TObject*, bool&) { BuildRemainingPages(); };
    injectionlink_button->OnClick = [this](TObject* Sender) { injectionlink_buttonClick(Sender); };
    ch10_thrpos_check->OnClick = [this](TObject*) { channel10button->SetChecked(ch10_thrpos_check->Checked()); };
    BindTestStartHandlers();
    // FormKeyDown builds the remaining pages before it runs any of these, so they may use controls
    // of every page. The action for F3, startTest, is not set among these lines.
    functionKeys.saveTestFile = [] { save_testfile(); };
    functionKeys.graphPage = [this] { update_grafpageClick(this); };
    functionKeys.redrawGraphs = [] { redraw_graphs(); };
    functionKeys.print = [this] { print_buttonClick(this); };
    functionKeys.race = [this] { race_buttonClick(this); };
    functionKeys.numericalTable = [this] { view_astext_buttonClick(this); };
}

// Called from BuildRemainingPages alone, and so once per window. Nearly every line goes through a
// control made by BuildLaterPages; a new button of a later page is bound here and not in
// BindTestPageHandlers.
void TForm1::BindLaterPageHandlers() {
    loadpresetbutton->OnClick = [this](TObject* Sender) { loadpresetbuttonClick(Sender); };
    savepresetbutton->OnClick = [this](TObject* Sender) { savepresetbuttonClick(Sender); };
    saveinifile->OnClick = [this](TObject* Sender) { saveinifileClick(Sender); };
    race_button->OnClick = [this](TObject* Sender) { race_buttonClick(Sender); };
    calculator_button->OnClick = [this](TObject* Sender) { calculator_buttonClick(Sender); };
    view_astext_button->OnClick = [this](TObject* Sender) { view_astext_buttonClick(Sender); };
    advance_button->OnClick = [this](TObject* Sender) { advance_buttonClick(Sender); };
    setup1024_button->OnClick = [this](TObject* Sender) { setup1024_buttonClick(Sender); };
    ad_openlink->OnClick = [this](TObject* Sender) { ad_openlinkClick(Sender); };
    convertval_1_5->OnClick = [this](TObject* Sender) { convertval_1_5Click(Sender); };
    convertval_6_10->OnClick = [this](TObject* Sender) { convertval_6_10Click(Sender); };
    leftscalebutton_1->OnClick = [this](TObject* Sender) { leftscalebutton_1Click(Sender); };
    leftscalebutton_2->OnClick = [this](TObject* Sender) { leftscalebutton_2Click(Sender); };
    getweatherst_button->OnClick = [this](TObject* Sender) { getweatherst_buttonClick(Sender); };
    update_grafpage->OnClick = [this](TObject* Sender) { update_grafpageClick(Sender); };
    files::BindTestFileHandlers(*this);
    BindTestPreviewHandlers();
    update_analogbutton->OnClick = [](TObject*) { redraw_graphs(); };
    BindAnalogPageHandlers();
    BindGraphPageHandlers();
    BindDataPageHandlers();
    print_button->OnClick = [this](TObject* Sender) { print_buttonClick(Sender); };
}

// Called from FormCreate and from BuildRemainingPages, because either the text or the box may come
// first. Whichever call finds both present fills the box; the other does nothing.
void TForm1::ShowAccessPath() {
    if (!accessPathText_ || op_system_edit == nullptr) return;
    op_system_edit->SetText(*accessPathText_);
    op_system_edit->SetSelStart(0);  // a text longer than the box shows its start
}

// Each early return leaves the rest undone. Without a program directory no access path is
// detected; without card access no settings are read, no needle tables are built and the brake
// output is not written. startUpSettings_ then stays empty, and BuildRemainingPages skips showing
// it.
void TForm1::FormCreate(TObject*) {
    state::AllocateSharedBuffers();
    state::SetStartupDefaults();
    state::FillDefaultAnalogSamples();
    const bench::DelayCounts counts = bench::CalibrateDelayLoops();
    // Follows SetStartupDefaults, so the measured counts are not overwritten by defaults. The
    // count in use and its "auto" twin start out equal.
    delay_100us = delay_100us_auto = counts.delay100us;
    delay_17us = delay_17us_auto = counts.delay17us;
    if (!app::RecordProgramDir()) return;
    const bench::AccessPathChoice path = bench::DetectAccessPath();
    // FormCloseQuery tests this same flag to decide whether there is a card handle to close.
    use_driver_toolkit = path.useDriverToolkit ? 1 : 0;
    accessPathText_ = path.text;
    ShowAccessPath();
    if (!app::OpenCardAccess()) return;
    startUpSettings_ = files::ReadMainSettings();
    read_display_file();
    build_speedo_needle_tables();
    build_eddy_needle_tables();
    dac_write(0);
    read_lookup_file();
}

// With runs recorded and not saved, every close of the program asks whether to lose
// them, and No keeps the program open with its runs; so does a fuel map corrected or
// typed in the injection link and not saved (the link window closes with the program
// without being asked). A window that closes takes the buffers and the card with it;
// the brake output is left as it is.
void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
    const AnsiString question =
        AnsiString(closeHeldDuringTest_ ? "The program was asked to close during the test.\n" : "") +
        "Quit and discard the runs recorded and not saved?";
    // Cleared as soon as the question has been worded: if the operator answers No, a later
    // ordinary close is asked without the sentence about the test.
    closeHeldDuringTest_ = false;
    // The recorded runs are asked about first, and a refusal there ends the matter without the
    // second question. The link window is asked only if it exists.
    if (!bench::AgreedToDiscardRuns(bench::AnyRunsUnsaved(), question, "Quit") ||
        (Form15 != nullptr && !Form15->AgreedToLoseChanges("Quit"))) {
        CanClose = false;
        return;
    }
    // Reached only when nothing was refused, since the program cannot go on without its buffers.
    // The destructor calls this again, so the function has to bear a second call.
    state::ReleaseSharedBuffers();
    if (use_driver_toolkit == 1) {
        card_close(card_handle);
        // The handle no longer names a closed card when CloseCardAccess runs later, from
        // FormDestroy or the destructor.
        card_handle = nullptr;
    }
}

void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState) {
    // Done for any key, not just those listed below; once the pages exist the call returns
    // immediately.
    BuildRemainingPages();
    const std::function<void()>* action = nullptr;
    switch (Key) {
        case VK_F2: action = &functionKeys.graphPage; break;
        case VK_F3: action = &functionKeys.startTest; break;
        case VK_F5: action = &functionKeys.saveTestFile; break;
        case VK_F6: action = &functionKeys.race; break;
        case VK_F7: action = &functionKeys.numericalTable; break;
        case VK_F8: action = &functionKeys.redrawGraphs; break;
        case VK_F9: action = &functionKeys.print; break;
        default: break;
    }
    // Two cases are kept out here. A key without an action, such as F4, leaves the pointer null; a
    // key whose action was not set points to an empty function, and calling that would throw.
    if (action != nullptr && *action) (*action)();
}

void TForm1::FormDestroy(TObject*) { app::CloseCardAccess(); }

void TForm1::loadpresetbuttonClick(TObject*) { load_preset_file(); }
void TForm1::savepresetbuttonClick(TObject*) { save_preset_file(); }
void TForm1::saveinifileClick(TObject*) { save_ini_file(); }
void TForm1::race_buttonClick(TObject*) { state::Window(Form4)->ShowModal(); }
void TForm1::calculator_buttonClick(TObject*) { UxCalculator1->Execute(); }
void TForm1::view_astext_buttonClick(TObject*) { state::Window(Form3)->ShowModal(); }
void TForm1::advance_buttonClick(TObject*) { state::Window(Form9)->ShowModal(); }
void TForm1::setup1024_buttonClick(TObject*) { state::Window(Form13)->ShowModal(); }
// Shown without ShowModal, so the main window stays usable beside the link window.
void TForm1::ad_openlinkClick(TObject*) { state::Window(Form15)->Show(); }
void TForm1::injectionlink_buttonClick(TObject*) {
    // This button is on the Test page and can be pressed before the other pages exist.
    // ad_openlinkClick needs no such step, as its button is bound only after they are built.
    BuildRemainingPages();
    state::Window(Form15)->Show();
}
// The conversion and left-scale windows change what the analog page shows: the page
// is drawn again as soon as the window closes.
namespace {
// ShowModal returns when the window has closed, so the redraw sees its final values. The result is
// ignored: the page is redrawn however the window was left.
void ShowThenRedrawAnalogPage(TCustomForm* window) {
    window->ShowModal();
    redraw_graphs();
}
}  // namespace
void TForm1::convertval_1_5Click(TObject*) { ShowThenRedrawAnalogPage(state::Window(Form8)); }
void TForm1::convertval_6_10Click(TObject*) { ShowThenRedrawAnalogPage(state::Window(Form10)); }
void TForm1::leftscalebutton_1Click(TObject*) { ShowThenRedrawAnalogPage(state::Window(Form6)); }
void TForm1::leftscalebutton_2Click(TObject*) { ShowThenRedrawAnalogPage(state::Window(Form11)); }
void TForm1::getweatherst_buttonClick(TObject*) { corr_factor[0] = weather_correction(); }
void TForm1::update_grafpageClick(TObject*) { update_graph_page(); }
// The printed report is of the main tests' sessions whatever the Graphs page shows:
// where it shows a brake test, the operator is told so first, and No prints nothing.
void TForm1::print_buttonClick(TObject*) {
    // No is the default button, so pressing Enter prints nothing, and any answer other than Yes
    // returns. When no brake test is shown the box is skipped and the report is printed directly.
    if (evaluation::BrakeTestsShown() &&
        Application->MessageBox("The Graphs page shows a brake test, which the printed report does not hold: the "
                                "report is of the main tests' sessions (their runs and power).\n"
                                "Print the main tests' report?",
                                "Print", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    print_graph_report();
}
void TForm1::analog_print_buttonClick(TObject*) { print_analog_page(); }

void TForm1::zoomupdownClick(TObject*, TUDBtnType) {
    // A higher zoom position gives a shorter page: 1 gives 600, 2 gives 300 and 7 gives 85, the
    // fraction being dropped. The lower limit of 1 keeps a position of 0 from dividing by zero.
    scrollbar1->SetPageSize(600 / std::max(1, zoomupdown->Position()));
    redraw_graphs();
}

void TForm1::scrollbar1Change(TObject*) {
    // The shared position is cast to 16 bits, so the bar's range has to stay within 32767 for the
    // value to survive.
    analog_scroll_pos = static_cast<std::int16_t>(scrollbar1->Position());
    redraw_graphs();
}

void TForm1::analogEnter(TObject*) {
    // The same page size that zoomupdownClick sets for zoom position 2 (600 / 2).
    scrollbar1->SetPageSize(300);
    analog_scroll_pos = 0;
}

void TForm1::reset_testerClick(TObject*) {
    // All four shifts are set back before the single redraw that follows.
    for (TUpDown* shift : {move1, move2, move3, move4}) shift->SetPosition(0);
    redraw_graphs();
}

// Zoom and scroll go through member handlers because they first update the page size or the shared
// position. The shifts and radio groups have nothing to store, so their clicks call redraw_graphs
// directly.
void TForm1::BindAnalogPageHandlers() {
    analog_print_button->OnClick = [this](TObject* Sender) { analog_print_buttonClick(Sender); };
    reset_tester->OnClick = [this](TObject* Sender) { reset_testerClick(Sender); };
    zoomupdown->OnClick = [this](TObject* Sender, TUDBtnType button) { zoomupdownClick(Sender, button); };
    scrollbar1->OnChange = [this](TObject* Sender) { scrollbar1Change(Sender); };
    analog->OnShow = [this](TObject* Sender) { analogEnter(Sender); };
    for (TUpDown* shift : {move1, move2, move3, move4}) shift->OnClick = [](TObject*, TUDBtnType) { redraw_graphs(); };
    for (TRadioGroup* group : {left_scale, vskala, pgraphsel1, pgraphsel2, pgraphsel3, pgraphsel4})
        group->OnClick = [](TObject*) { redraw_graphs(); };
}
