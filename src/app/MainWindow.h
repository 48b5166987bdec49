#pragma once
// The main window TForm1: its pages "Test", "Test settings", "Graphs", "Analog",
// "Remarks", "Weather", "Files" and "Setup" with every control the program's parts
// use (declared in state/MainWindowControls.h), its creation (start-up: buffers,
// defaults, delay calibration, card, settings files, brake output 0), its close
// (buffers and card released) and its function keys.
//
// Handlers that later parts of the program bring are not bound yet; their controls
// and keys do nothing until then.
//
// The program's start builds the "Test" page first (with the page control, its eight
// tabs and the title bar), runs the start-up on what exists, shows and paints the
// window, and then builds the other seven pages (BuildRemainingPages) with the hidden
// parts only they and the function keys use (the printouts' pictures, the serial
// port, the calculator): their handlers are bound and what the start-up showed is
// shown in them too. Every
// path that may reach those pages earlier (a page tab, a function key, a test started
// from the "Test" page, the injection link) builds them first.
#include <functional>
#include <optional>

#include "app/ControlFactory.h"
#include "files/MainSettingsFile.h"
#include "platform/framework/Forms.h"
#include "platform/framework/UpDown.h"
#include "state/MainWindowControls.h"

class TSerialPort;
class TUxCalculator;

class TForm1 : public TForm, public TForm1Controls {
public:
    // All pages in the constructor, or the "Test" page alone there and the others
    // when BuildRemainingPages is called.
    enum class PageOrder { AllAtOnce, TestPageFirst };

    explicit TForm1(TComponent* AOwner, PageOrder order = PageOrder::AllAtOnce);
    ~TForm1() override;

    // Builds the pages not built yet, binds their handlers and shows in them what the
    // start-up showed (the values read at start-up, not read again); does nothing
    // once they are built.
    void BuildRemainingPages();
    bool RemainingPagesBuilt() const { return remainingPagesBuilt_; }

    void FormCreate(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void FormDestroy(TObject* Sender);

    // The actions of the function keys; an empty one does nothing. F2 the graph page,
    // F3 the main test, F5 the test file, F6 the race, F7 the numerical table, F8 the
    // analog page, F9 the graphic report. F4 and F10 to F12 have none.
    struct FunctionKeys {
        std::function<void()> graphPage, startTest, saveTestFile, race, numericalTable, redrawGraphs, print;
    };
    FunctionKeys functionKeys;

    // Handlers of this window bound now (the test-file buttons and the file list are
    // bound by files::BindTestFileHandlers).
    void loadpresetbuttonClick(TObject* Sender);
    void savepresetbuttonClick(TObject* Sender);
    void saveinifileClick(TObject* Sender);
    void race_buttonClick(TObject* Sender);
    void view_astext_buttonClick(TObject* Sender);
    void advance_buttonClick(TObject* Sender);
    void setup1024_buttonClick(TObject* Sender);
    void ad_openlinkClick(TObject* Sender);
    void injectionlink_buttonClick(TObject* Sender);
    void convertval_1_5Click(TObject* Sender);
    void convertval_6_10Click(TObject* Sender);
    void leftscalebutton_1Click(TObject* Sender);
    void leftscalebutton_2Click(TObject* Sender);

    // The serial port the window carries, configured and never opened by the program;
    // its two line events do nothing.
    TSerialPort* serialport = nullptr;
    void serialportRxChar(TObject* Sender);
    void serialportRx80PercFull(TObject* Sender);

    // The pocket calculator of the Remarks page's "Calculator" button; its result is
    // not used.
    TUxCalculator* UxCalculator1 = nullptr;
    void calculator_buttonClick(TObject* Sender);

    // The main tests of the "Test" page (app/MainWindowTestStart.cpp).
    void starttest_buttonClick(TObject* Sender);
    void prerecordrpm_buttonClick(TObject* Sender);
    void revcountercheck_buttonClick(TObject* Sender);
    void checkadchannels_buttonClick(TObject* Sender);
    void set0pct_buttonClick(TObject* Sender);
    void set100pct_buttonClick(TObject* Sender);
    // The brake-controlled tests of the "Test" page (app/MainWindowTestStart.cpp).
    void step_test_buttonClick(TObject* Sender);
    void constant_velocity_buttonClick(TObject* Sender);
    void road_simulation_buttonClick(TObject* Sender);
    void constant_brakeforce_buttonClick(TObject* Sender);
    // The rpm radios: which main-test buttons apply and the start button's caption.
    void rpmRadioClick(TObject* Sender);
    void FollowRpmChoice();
    void getweatherst_buttonClick(TObject* Sender);
    void update_grafpageClick(TObject* Sender);
    void print_buttonClick(TObject* Sender);
    void analog_print_buttonClick(TObject* Sender);
    void zoomupdownClick(TObject* Sender, TUDBtnType Button);
    void scrollbar1Change(TObject* Sender);
    void analogEnter(TObject* Sender);
    void reset_testerClick(TObject* Sender);
    void BindAnalogPageHandlers();
    // The mouse on the result graph and the analog display, the axis spin edits and
    // the Graphs page's options (app/MainWindowGraphHandlers.cpp).
    void grafwinMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void grafwinMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void grafwinMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void analogdisplayMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void analogdisplayMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void analogdisplayMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void maxkmt_spinChange(TObject* Sender);
    void minkmt_spinChange(TObject* Sender);
    void maxrpm_spinChange(TObject* Sender);
    void minrpm_spinChange(TObject* Sender);
    void maxhp_spinChange(TObject* Sender);
    void minhp_spinChange(TObject* Sender);
    void grafside1Enter(TObject* Sender);
    void showall_redbuttonClick(TObject* Sender);
    void test1groupClick(TObject* Sender);
    void BindGraphPageHandlers();
    // The factor and rpm ratios typed for test 1, the load-cell check
    // (app/MainWindowDataHandlers.cpp).
    void usecorrection_buttonClick(TObject* Sender);
    void factor1_buttonClick(TObject* Sender);
    void userpmdata_buttonClick(TObject* Sender);
    void vcelle_CheckClick(TObject* Sender);
    void BindDataPageHandlers();
    // The step and sweep previews of the "Test settings" page (app/MainWindowTestPreviews.cpp).
    void rpm_step_radioClick(TObject* Sender);
    void speed_step_radioClick(TObject* Sender);
    void update_step_settingsClick(TObject* Sender);
    void update_sweep_settingsClick(TObject* Sender);

private:
    void BuildPageTabs();
    void BuildLaterPages();
    void BuildTestPage();
    void BuildTestSettingsPage();
    void BuildPresetPanel(TWinControl* page);
    void BuildGraphsPage();
    void BuildAnalogPage();
    void BuildRemarksPage();
    void BuildWeatherPage();
    void BuildFilesPage();
    void BuildSetupPage();
    void BuildHiddenParts();
    void BuildSerialPort();
    void BuildTitleAndTestHeading();
    void BuildLaterPagesFurniture();
    void BindTestPageHandlers();
    void BindLaterPageHandlers();
    void BindTestStartHandlers();
    // The system's access path in its box of the "Setup" page, when both are there.
    void ShowAccessPath();
    void BuildTestPreviewChart();
    void BindTestPreviewHandlers();
    void SetStepEdits(const char* first, const char* last, double increment, double a, double b, double c);
    // Steps shared by the start and pre-record buttons: the live screen placed, the
    // brake presets and needle tables read, the test run, then the brake, the
    // correction factor and the remarks page.
    void RunMainTestAndConclude();
    // A brake-controlled test of a mode: the brake settings read, the test run on
    // its live screen, then the remarks page.
    void RunBrakeTest(int mode);
    // A close of any of the program's windows asked for while a test or check ran was
    // held until its end; it is the close of the program, asked as every close is.
    void AskCloseHeldDuringTest();

    app::ControlFactory make_{this};
    bool remainingPagesBuilt_ = false;
    // The close under way was asked for during a test (its question says so).
    bool closeHeldDuringTest_ = false;
    // What the start-up showed in the controls, for the pages built after it.
    std::optional<AnsiString> accessPathText_;
    std::optional<files::ShownMainSettings> startUpSettings_;
};
