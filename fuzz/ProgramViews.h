#pragma once
// The operator's program for the test-file fuzzer: its windows built once, on the
// offscreen platform against a simulated bench whose operator does nothing, with the
// built-in settings (the fuzzer's folder holds no settings files; the program writes
// none there) and its printouts going to a scratch folder; and every view of the four test slots drawn as the
// operator asks for them: the graph page on the speed and the rpm axis, the "Analog"
// page on each of its scales, the graphic report and the analog printout to a PDF,
// the numerical table and some frames of the race. A box the views show is no part
// of drawing a loaded test: it ends the run as a fault.
#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/MainWindow.h"
#include "app/ProgramWindows.h"
#include "evaluation/AnalogPrintout.h"
#include "evaluation/GraphPageUpdate.h"
#include "evaluation/AnalogDisplay.h"
#include "evaluation/GraphicReport.h"
#include "evaluation/NumericalTableWindow.h"
#include "evaluation/RaceWindow.h"
#include "platform/framework/Application.h"
#include "platform/framework/CheckBox.h"
#include "platform/framework/Edit.h"
#include "platform/framework/ModalAnswers.h"
#include "platform/framework/RadioGroup.h"
#include "platform/graphics/Printer.h"
#include "sim/BenchConnection.h"
#include "sim/OperatorScript.h"
#include "sim/SimulatedBench.h"
#include "state/TextNumbers.h"
#include "state/WindowPointers.h"
#include "support/QtTestEnvironment.h"

namespace fuzz {

class ProgramViews {
public:
    // The program started; its "File error" boxes of missing settings files answered, so
    // that it runs on built-in defaults. The scratch folder is removed at exit.
    ProgramViews() {
        PrepareHeadlessQtEnvironment();
        static int argc = 1;
        static char name[] = "test_file_views_fuzzer";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        folder_ = std::filesystem::temp_directory_path() / ("dyno-fuzz-views-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        Application->Initialize();
        fw::SetModalMode(fw::ModalMode::Scripted);
        fw::SetUnansweredBoxReporter([](const AnsiString& description) {
            std::fprintf(stderr, "a view showed a box: %s\n", description.c_str());
            std::abort();
        });
        sim::ConnectSimulatedBench(std::make_shared<sim::SimulatedBench>(
            sim::ParseBenchConfig("", "fuzz settings"), sim::ParseOperatorScript("stop\n", "fuzz script")));
        for (int k = 0; k < 4; ++k) fw::QueueAnswer(fw::BoxAnswer::Button(IDOK, "File error"));
        app::CreateProgramWindows();
        app::FinishMainWindow();  // the pages the operator reaches after the first paint
        fw::ClearAnswers();
        // The built-in settings tick "Print header", and no header picture is at hand:
        // the printouts would warn of it each time.
        Form1->printheaderbox->SetChecked(false);
        Printer()->SetOutputFileName((folder_ / "views.pdf").string().c_str());
    }
    ~ProgramViews() {
        Application->DestroyForms();
        sim::DisconnectBench();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    // Every view of the slots, each showing its own run (slot s its run s): the roller
    // runs, or with `brake` the brake-controlled test of each slot.
    void DrawEveryView(bool brake) {
        TRadioGroup* runs[4] = {Form1->test1group, Form1->test2group, Form1->test3group, Form1->test4group};
        TRadioGroup* analogRuns[4] = {Form1->pgraphsel1, Form1->pgraphsel2, Form1->pgraphsel3, Form1->pgraphsel4};
        TCheckBox* brakeRuns[4] = {Form1->showtest1, Form1->showtest2, Form1->showtest3, Form1->showtest4};
        for (int s = 0; s < 4; ++s) {
            runs[s]->SetItemIndex(s);
            Quietly(analogRuns[s], [&] { analogRuns[s]->SetItemIndex(s + 1); });
            brakeRuns[s]->SetChecked(brake);
        }
        for (int axis : {0, 1}) {  // speed, rpm
            Quietly(Form1->scalegroup, [&] { Form1->scalegroup->SetItemIndex(axis); });
            update_graph_page();
            fw::QueueAnswer(fw::BoxAnswer::Print());
            print_graphic_report();
            fw::ClearAnswers();
        }
        for (int scale : {0, 1, 2}) {  // power, speed, rpm
            Quietly(Form1->vskala, [&] { Form1->vskala->SetItemIndex(scale); });
            redraw_graphs();
            if (scale == 2) continue;  // the printout has the power and the speed scale
            fw::QueueAnswer(fw::BoxAnswer::Form(mrOk));
            fw::QueueAnswer(fw::BoxAnswer::Print());
            print_analog_page();
            fw::ClearAnswers();
        }
        state::Window(Form3)->updateClick(nullptr);
        Race();
    }

private:
    // A choice made without the control's click handler: each choice's handler would
    // draw the whole page again, once for every choice before the one view drawn after
    // all of them are made.
    template <typename Change>
    static void Quietly(TControl* control, Change change) {
        TNotifyEvent handler = std::move(control->OnClick);
        control->OnClick = nullptr;
        change();
        control->OnClick = std::move(handler);
    }

    // The race window's start picture with its proposed end speed, then the race up to
    // it for at most a few hundred frames.
    static void Race() {
        TForm4* race = state::Window(Form4);
        race->FormPaint(nullptr);
        if (!race->StartRace(state::FieldNumber(race->racestart->Text(), "Start speed"),
                             state::FieldNumber(race->raceslut->Text(), "End speed")))
            return;
        for (int frame = 0; frame < 400 && race->RaceFrame(); ++frame) {
        }
    }

    std::unique_ptr<QApplication> app_;
    std::filesystem::path folder_;
};

}  // namespace fuzz
