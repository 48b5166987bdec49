#pragma once
// Starts the program's windows as the program does, against a free-running
// simulated bench, in a folder of the test's own (the program's folder at start-up),
// and takes everything down again afterwards.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "app/StartUp.h"
#include "bench/AdvancedSetupWindow.h"
#include "bench/BrakeTestScreen.h"
#include "bench/DisplaySetupWindow.h"
#include "bench/MainTestScreen.h"
#include "evaluation/NumericalTableWindow.h"
#include "evaluation/PrintSettingsWindow.h"
#include "evaluation/RaceWindow.h"
#include "files/ConversionWindow.h"
#include "files/ConversionWindow2.h"
#include "files/LambdaTableWindow.h"
#include "files/LeftScaleWindow.h"
#include "files/LeftScaleWindow2.h"
#include "link/InjectionLinkWindow.h"
#include "link/InjectionMapWindow.h"

#include "platform/framework/Application.h"
#include "platform/framework/BusyAnswers.h"
#include "platform/framework/Button.h"
#include "platform/framework/Dialogs.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/Version.h"
#include "platform/ports/EmulatedDrivers.h"
#include "sim/BenchConnection.h"
#include "state/HardwareState.h"
#include "state/InitialValues.h"
#include "state/LambdaTable.h"
#include "state/SharedBuffers.h"
#include "state/WindowPointers.h"
#include "support/ProgramWindowsTakeDown.h"

namespace apptest {

namespace fs = std::filesystem;

// For a test's while, `hook` runs at the program's waits before the layer's own hook
// (which draws and answers the window system); the layer's hook alone comes back at
// the end of the scope, for the tests that follow in the process.
class AtTheProgramsWaits {
public:
    explicit AtTheProgramsWaits(std::function<void()> hook)
        : layers_(kernel::SetWaitHook([this, hook = std::move(hook)] {
              hook();
              if (layers_) layers_();
          })) {}
    ~AtTheProgramsWaits() { kernel::SetWaitHook(std::move(layers_)); }
    AtTheProgramsWaits(const AtTheProgramsWaits&) = delete;
    AtTheProgramsWaits& operator=(const AtTheProgramsWaits&) = delete;

private:
    std::function<void()> layers_;
};

// The window manager's close of `window`, asked at the program's first wait while the
// test's screen shows and held there as the layer holds it during the test.
class CloseDuringTheTest {
public:
    CloseDuringTheTest(TCustomForm* window, TCustomForm* screen)
        : waits_([this, window, screen] {
              if (asked_ || !screen->Showing()) return;
              fw::HoldClose(window);
              asked_ = true;
          }) {}
    bool Asked() const { return asked_; }

private:
    bool asked_ = false;
    AtTheProgramsWaits waits_;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        folder_ = fs::temp_directory_path() / ("dyno-start-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(folder_);
        previous_ = fs::current_path();
        fs::current_path(folder_);
        kernel::ResetReportedVersion();
        state::RestoreInitialValues();  // the shared state as a fresh process has it
        app::SetProgramExit([this](int code) { exitCode_ = code; });
    }
    void TearDown() override {
        Stop();
        sim::DisconnectBench();
        kernel::ResetReportedVersion();
        app::SetProgramExit({});
        fs::current_path(previous_);
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    // A simulated bench whose operator does nothing.
    sim::SimulatedBench& ConnectBench() {
        bench_ = std::make_shared<sim::SimulatedBench>(sim::ParseBenchConfig("", "test settings"),
                                                       sim::ParseOperatorScript("stop\n", "test script"));
        sim::ConnectSimulatedBench(bench_);
        ports::Drivers()->log.Enable(true);
        return *bench_;
    }

    // The program shown, started as the operator starts it, on a free-running bench
    // that follows each test with its shipped scenario (a main test when asked), or
    // whose operator rides the given script.
    void StartProgram(const std::string& script = "") {
        if (script.empty()) StartProgramRiding(sim::LoadScenario("main-test", "/nonexistent"), true);
        else StartProgramRiding(sim::ParseOperatorScript(script, "test script"));
    }
    // The same with the operator riding `scenario` in every test, or following each
    // test with its shipped scenario.
    void StartProgramRiding(sim::OperatorScript scenario, bool followTests = false) {
        bench_ = std::make_shared<sim::SimulatedBench>(sim::ParseBenchConfig("", "test settings"), std::move(scenario),
                                                       pacing_);
        if (followTests)
            bench_->FollowTests([](const std::string& name) { return sim::LoadScenario(name, "/nonexistent"); });
        bench_->RecordDacWrites(true);  // for DacWritesOfTest
        sim::ConnectSimulatedBench(bench_);
        CopyShippedDefaults();
        Start();
        Form1->Show();
        dacWritesAtStart_ = bench_->DacHistory().size();
    }
    // The brake outputs the program wrote since StartProgram.
    std::vector<unsigned> DacWritesOfTest() const {
        std::vector<unsigned> written;
        const auto& history = bench_->DacHistory();
        for (std::size_t k = dacWritesAtStart_; k < history.size(); ++k) written.push_back(history[k].value);
        return written;
    }
    // F3, answering "Start new test".
    static void RunMainTest() {
        fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "Test"));
        QTest::keyClick(Form1->Widget(), Qt::Key_F3);
    }
    // `open` opens the modal window of `caption`: `work` acts in it, then the window's
    // own close button (the button `closer` gives) closes it.
    template <class Window>
    static void InModalWindow(const std::function<void()>& open, const char* caption,
                              std::function<void(Window*)> work, TButton* (*closer)(Window*)) {
        fw::QueueAnswer(fw::BoxAnswer::Form(
            mrCancel,
            [work, closer](TCustomForm* form) {
                auto* window = static_cast<Window*>(form);
                work(window);
                closer(window)->Click();
            },
            caption));
        open();
        ASSERT_EQ(fw::PendingAnswers(), 0);
    }
    // The same with `key` on the main window opening it.
    template <class Window>
    static void InModalWindow(Qt::Key key, const char* caption, std::function<void(Window*)> work,
                              TButton* (*closer)(Window*)) {
        InModalWindow<Window>([key] { QTest::keyClick(Form1->Widget(), key); }, caption, std::move(work), closer);
    }
    // The shipped settings files into the test's folder, but for those named in
    // leftOut_ (a folder from before a file was shipped).
    void CopyShippedDefaults() {
        for (const auto& entry : fs::directory_iterator(DYNO_SHIPPED_DEFAULTS)) {
            const fs::path name = entry.path().filename();
            if (std::find(leftOut_.begin(), leftOut_.end(), name.string()) != leftOut_.end()) continue;
            if (entry.path().extension() == ".ini" || entry.path().extension() == ".ana")
                fs::copy_file(entry.path(), folder_ / name, fs::copy_options::overwrite_existing);
        }
    }
    // The answers of the four "File error" boxes of a start without settings files.
    static void AnswerMissingSettingsFiles() {
        for (int k = 0; k < 4; ++k) fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
    }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(folder_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> Read(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The program's start up to the operator's first input: the main window, its
    // "Test" page first and then the others (the other windows are built on first use).
    void Start() {
        app::CreateProgramWindows();
        app::FinishMainWindow();
    }
    // Closes the main window as the user does (its close query), then takes the
    // windows down.
    static void Stop() { TakeDownProgramWindows(); }

    fs::path folder_;
    fs::path previous_;
    std::shared_ptr<sim::SimulatedBench> bench_;
    // How the bench started by StartProgram keeps time: free running unless a test
    // paces it to the wall clock.
    sim::Pacing pacing_ = sim::Pacing::FreeRunning;
    std::size_t dacWritesAtStart_ = 0;
    std::vector<std::string> leftOut_;
    std::optional<int> exitCode_;
};

// A swept brake run in a slot of the brake tests (the slot emptied first): 40 km/h up
// to `top`, the load rising with the speed.
inline void SweptBrakeRun(int slot, double top) {
    std::fill(brake_speed_raw[slot], brake_speed_raw[slot] + state::kBrakeSamples, 0.0);
    std::fill(brake_torque_raw[slot], brake_torque_raw[slot] + state::kBrakeSamples, 0.0);
    brake_speed_raw[slot][0] = 40.0;
    for (int i = 2; 38.0 + i <= top; ++i) {
        brake_speed_raw[slot][i] = 38.0 + i;
        brake_torque_raw[slot][i] = 200.0 + 2 * i;
    }
    brake_header_words[slot][0] = 0;
}

}  // namespace apptest
