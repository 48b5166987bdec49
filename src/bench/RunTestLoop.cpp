#include "bench/RunTestLoop.h"

#include <cmath>
#include <functional>

#include "bench/CardPorts.h"
#include "bench/LiveScreenView.h"
#include "bench/MainTestRules.h"
#include "bench/MainTestScreen.h"
#include "bench/TestSettings.h"
#include "bench/UnsavedRuns.h"
#include "gauges/GvAngularMeter.h"
#include "gauges/GvLevelBar.h"
#include "platform/framework/Application.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/ControlValues.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/Edit.h"
#include "platform/framework/Image.h"
#include "platform/framework/PaintBox.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Picture.h"
#include "platform/ports/PortBus.h"
#include "platform/runtime/Conversions.h"
#include "platform/runtime/Format.h"
#include "state/AnalogWindowControls.h"
#include "state/DisplaySettings.h"
#include "state/HardwareState.h"
#include "state/MainWindowControls.h"
#include "state/Settings.h"
#include "state/SharedBuffers.h"
#include "state/TestStartBoxes.h"
#include "state/TestControl.h"
#include "state/TextNumbers.h"
#include "state/WindowPointers.h"
#include "widgets/SpinEdit.h"

namespace bench {

namespace {

// The conversion controls of analog channel k (1..10), or none while its window is
// not there: TForm8 holds 1..5, TForm10 6..10.
state::ConversionSlots ConversionControls(int k) {
    static TEdit* noEdit = nullptr;
    static TRadioGroup* noGroup = nullptr;
    static TCheckBox* noBox = nullptr;
    if (k <= 5 && state::Window(Form8Controls) != nullptr) return state::ConversionSlotsOf(*Form8Controls, k);
    if (k > 5 && state::Window(Form10Controls) != nullptr) return state::ConversionSlotsOf(*Form10Controls, k);
    return {&noEdit, &noGroup, &noEdit, &noGroup, &noEdit, &noBox};
}

}  // namespace

double ConversionNumber(const TEdit* edit, const char* caption, int channel) {
    return edit != nullptr ? state::FieldNumber(fw::TextOf(edit), Format("%s of channel %d", caption, channel)) : 0.0;
}

// Every box is read before any channel's conversion changes.
void ReadChannelConversion() {
    double factors[state::kAnalogChannels], offsets[state::kAnalogChannels];
    for (int k = 1; k <= state::kAnalogChannels; ++k) {
        const state::ConversionSlots c = ConversionControls(k);
        factors[k - 1] = ConversionNumber(*c.factor, "\"* / factor\"", k);
        offsets[k - 1] = ConversionNumber(*c.offset, "\"+ - factor\"", k);
    }
    for (int k = 1; k <= state::kAnalogChannels; ++k) {
        const state::ConversionSlots c = ConversionControls(k);
        chan_factor[k - 1] = factors[k - 1];
        chan_divide[k - 1] = fw::ItemIndexOr(*c.factorUse, 0);
        chan_offset[k - 1] = offsets[k - 1];
        chan_subtract[k - 1] = fw::ItemIndexOr(*c.offsetUse, 0);
        chan_invert[k - 1] = fw::CheckedOf(*c.invert) ? 1 : 0;
    }
}

void SetDialRange(TGvAngularMeter& dial, std::int32_t min, std::int32_t max, int number) {
    state::CheckDialRange(min, max, number);
    // The dial never holds a minimum above its maximum, neither between the two.
    if (max >= dial.MinValue()) {
        dial.SetMaxValue(max);
        dial.SetMinValue(min);
    } else {
        dial.SetMinValue(min);
        dial.SetMaxValue(max);
    }
}

int LambdaLabelPosition(const TEdit* box, int row) { return state::LambdaLabelPosition(fw::TextOf(box), row); }

ChannelConversion ChannelConversionOf(int channel) {
    const int k = channel - 1;
    return {chan_factor[k], chan_divide[k] != 0, chan_offset[k], chan_subtract[k] != 0, chan_invert[k] == 1};
}

namespace {

// The lambda bars' colour switch points and the indicators' start positions.
void ResetIndicators() {
    const TForm8Controls* switches = state::Window(Form8Controls);
    lambda_yellow_switch = switches != nullptr ? state::HiResSwitchPoint(fw::TextOf(switches->yellow_sw_edit), "Yellow") : 0;
    lambda_blue_switch = switches != nullptr ? state::HiResSwitchPoint(fw::TextOf(switches->blue_sw_edit), "Blue") : 0;
    for (int k = 0; k < state::kAnalogChannels; ++k) chan_last_pos[k] = (k == 0 || k == 5) ? 120.0 : 0.0;
}

void ShowGauges(TForm12& screen, bool visible) {
    TControl* const all[] = {screen.speedometer, screen.rpmmeter,   screen.levelbar1,  screen.levelbar2,
                             screen.levelbar3,   screen.levelbar4,  screen.dialmeter1, screen.dialmeter2,
                             screen.dialmeter3,  screen.dialmeter4, screen.vandorlogo1};
    for (TControl* control : all)
        if (control != nullptr) control->SetVisible(visible);
}

// An image without a picture of its own shows the screen's black.
void GiveBlackPictureIfEmpty(TImage* image) {
    TPicture* picture = image->Picture();
    if (picture->Graphic() != nullptr && picture->Width() > 0) return;
    TBitmap* bitmap = picture->Bitmap();
    bitmap->SetSize(1024, 768);
    bitmap->Canvas()->Brush()->SetColor(clBlack);
    bitmap->Canvas()->FillRect(Rect(0, 0, 1024, 768));
}

// A picture laid over the whole screen: the image placed at 0, 0 with the screen's
// size, its picture copied onto the window's canvas, and shown.
void ShowFullScreen(TForm12& screen, TImage* image) {
    if (image == nullptr) return;
    GiveBlackPictureIfEmpty(image);
    image->SetBounds(0, 0, 1024, 768);
    const TRect all = Rect(0, 0, 1024, 768);
    screen.Canvas()->CopyRect(all, image->Canvas(), all);
    image->SetVisible(true);
}

int LowByte(std::int32_t value) { return value & 0xFF; }

// The rpm dial's first zone ends at the redline. The small dials and the level bars
// take their ranges and zones from the display settings in setup_speedo_screen.
void SetRpmZone(TForm12& screen, std::int32_t redline) {
    if (screen.rpmmeter != nullptr) screen.rpmmeter->SetPercent1(LowByte(RpmDialPercentOf(redline)));
}

bool AskStartNewTest(TForm12& screen) {
    ShowFullScreen(screen, screen.Image13);
    // A new test clears the runs of the one before: Return keeps those not saved.
    const int answer = Application->MessageBox("Start new test", "Test",
                                               MB_OKCANCEL | MB_ICONQUESTION | DefaultButtonKeeping(main_runs_unsaved));
    if (answer != IDOK) return false;
    if (screen.Image13 != nullptr) screen.Image13->SetVisible(false);
    return true;
}

// The brake outputs and Hold'n Go of the test, and the deceleration output written.
void SetUpBrake(const MainTestSettings& settings) {
    if (!settings.brakeEnabled) return;
    main_holdn_go_rpm = settings.holdnGoRpm;
    dac_write(settings.brakeDecelOutput);
}

// The checks of the analog channels and of the rev counter clear slot 0 as a test
// does, but record nothing: runs not saved are lost only when the operator agrees.
bool CheckMayClearRuns(const MainTestSettings& settings) {
    const char* check = settings.mode == 3           ? "Check A/D Channels"
                        : settings.revCounterCheck ? "Rev. Counter check"
                                                   : nullptr;
    if (check == nullptr) return true;  // a test asks "Start new test" itself
    return AgreedToDiscardRuns(main_runs_unsaved,
                               AnsiString("\"") + check + "\" clears the runs recorded and not saved.\n"
                                   "Discard them and start the check?",
                               check);
}

// Makes the bench safe after an error: the brake output 0, whatever else failed.
void ReleaseBrakeAfterError() {
    try {
        dac_write(0);
    } catch (...) {
        // The card itself failed; there is nothing more the program can do for it.
    }
}

}  // namespace

MainTestSettings GatherMainTestSettings() {
    MainTestSettings s;
    s.mode = main_test_mode;
    s.revCounterCheck = rev_counter_check == 1;
    s.rpmPickup = rpm_pickup_on;
    s.rpmScale = rpm_scale;
    s.rpmScale50 = rpm_scale50;
    s.speedNumerator = speed_count_numerator;
    s.displayedNumerator = speed_count_numerator;
    s.zoviTypeCode = zovi_type_code;
    s.holdnGoRpm = main_holdn_go_rpm;
    const TForm1Controls* c = Form1Controls;
    if (c == nullptr) return s;
    s.brakeEnabled = fw::CheckedOf(c->enablebrakebox);
    if (s.brakeEnabled) {
        s.brakeDecelOutput = BrakeOutputOfPercent(ux::SpinValueOf(c->brakeedit));
        s.brakeRunOutput = BrakeOutputOfPercent(ux::SpinValueOf(c->brake_load_edit));
        s.holdnGoRpm = ux::SpinValueOf(c->holdn_go_edit);
        s.holdnGo = fw::CheckedOf(c->use_holdn_go_check);
    }
    s.redlineRpm = RedlineOf(ux::SpinValueOf(c->rpmlimit_edit));
    if (fw::CheckedOf(c->mphflagbox)) s.displayedNumerator = speed_count_numerator * kMphPerKmh;
    const auto boxes = state::ChannelButtons(*c);
    for (int k = 0; k < 10; ++k) s.channels[k] = fw::CheckedOf(boxes[k]);
    s.throttleRecording = fw::CheckedOf(c->ch10_thrpos_check);
    s.presetRpm = ux::SpinValueOf(c->preset_edit);
    return s;
}

ports::TestAnnouncement MainTestAnnouncement(const MainTestSettings& settings) {
    ports::TestAnnouncement a;
    if (settings.mode == 1)
        a.kind = ports::TestKind::PreRecordRpm;
    else if (settings.mode == 2)
        a.kind = ports::TestKind::PresetRpm;
    else if (settings.mode == 3)
        a.kind = ports::TestKind::AnalogCheck;
    else if (settings.revCounterCheck)
        a.kind = ports::TestKind::RevCounterCheck;
    a.zoviPort = state::kZoviBases[zovi_io_index == 1 ? 1 : 0];
    a.converterPort = state::kConverterBases[io_card_index >= 0 && io_card_index <= 3 ? io_card_index : 0];
    a.zoviTypeCode = settings.zoviTypeCode;
    a.rpmPickup = settings.mode == 1 || (settings.mode != 2 && settings.mode != 3 && settings.rpmPickup == 1);
    if (a.rpmPickup && settings.rpmScale > 0)
        a.ignitionDegrees = static_cast<int>(std::lround(settings.rpmScale * 360.0 / 2'400'000.0));
    a.brakeEnabled = settings.brakeEnabled;
    a.holdnGo = settings.brakeEnabled && settings.holdnGo;
    if (settings.mode == 2) a.presetRpm = static_cast<int>(std::clamp(settings.presetRpm, 0.0, 1e6));
    return a;
}

MainTestOutcome RunTestLoop() {
    TForm12& screen = *state::Window(Form12);
    init_counter_chips();
    ShowGauges(screen, false);
    if (main_test_mode != 3 && !AskStartNewTest(screen)) return MainTestOutcome::Cancelled;
    ShowFullScreen(screen, screen.Image12);
    clear_speedo_rect();
    MainTestSettings settings = GatherMainTestSettings();
    SetUpBrake(settings);
    ResetIndicators();
    SetRpmZone(screen, settings.redlineRpm);
    ShowGauges(screen, true);
    throttle_recording = settings.throttleRecording ? 1 : 0;
    if (settings.throttleRecording) read_throttle_calibration();
    ReadChannelConversion();
    screen.Repaint();
    setup_speedo_screen();
    draw_speedo_lambda_labels();
    // Every box the test reads is read: one that holds no number has ended the test,
    // naming it, with the last test kept.
    ClearMainTestSlot();
    ResetIndicators();
    TCanvas* canvas = screen.pbox12->Canvas();
    canvas->Font()->SetName("BankGothic Md BT");
    canvas->Font()->SetSize(28);
    canvas->Font()->SetColor(clWhite);
    SetBkMode(canvas->Handle(), TRANSPARENT);
    LiveScreenView view;
    return RunMainTestSequence(settings, view);
}

void PlaceLiveScreen() {
    TForm12* screen = state::Window(Form12);
    screen->SetLeft(state::FieldWholeNumber(fw::TextOf(Form1Controls->speedo_x), "Testscr. Pos. X"));
    screen->SetTop(state::FieldWholeNumber(fw::TextOf(Form1Controls->speedo_y), "Testscr. Pos. Y"));
}

bool RunOnScreenStoppingOnError(TCustomForm* screen, const std::function<void()>& test) {
    const auto close = [screen] {
        if (screen != nullptr) screen->Close();
    };
    try {
        test();
    } catch (const Exception& error) {
        close();
        ReleaseBrakeAfterError();
        Application->MessageBox(error.Message + "\n\nThe test was stopped and the brake output set to 0.",
                                "Test stopped", MB_OK | MB_ICONSTOP);
        return false;
    } catch (...) {
        close();
        ReleaseBrakeAfterError();
        throw;
    }
    close();
    return true;
}

bool AnnounceOrRefuse(const ports::TestAnnouncement& test) {
    const std::string refusal = ports::AnnounceTest(test);
    if (refusal.empty()) return true;
    Application->MessageBox(AnsiString(refusal.c_str()), "Test", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

ScreenTestOutcome RunMainTestOnScreen() {
    const MainTestSettings settings = GatherMainTestSettings();
    if (!CheckMayClearRuns(settings)) return ScreenTestOutcome::Cancelled;
    if (!AnnounceOrRefuse(MainTestAnnouncement(settings))) return ScreenTestOutcome::Refused;
    TForm12* screen = state::Window(Form12);
    screen->Show();
    MainTestOutcome outcome = MainTestOutcome::Cancelled;
    if (!RunOnScreenStoppingOnError(screen, [&outcome] { outcome = RunTestLoop(); }))
        return ScreenTestOutcome::Failed;
    return outcome == MainTestOutcome::Cancelled ? ScreenTestOutcome::Cancelled : ScreenTestOutcome::Ended;
}

}  // namespace bench

void run_test_loop() { bench::RunTestLoop(); }

void read_channel_conversion() { bench::ReadChannelConversion(); }
